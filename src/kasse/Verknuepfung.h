#pragma once
#include <string>

// The symbolic link to the device for as long as the register runs. It replaces only a
// symbolic link (one left by an earlier run, say), and on the way out removes only itself.
// POSIX only: on Windows the program opens the COM port by its own name.
class Verknuepfung {
public:
    Verknuepfung() = default;
    Verknuepfung(const Verknuepfung&) = delete;
    Verknuepfung& operator=(const Verknuepfung&) = delete;
    ~Verknuepfung();

    // False with the reason in German in `fehler`.
    bool anlegen(const std::string& link, const std::string& geraet, std::string& fehler);

private:
    std::string m_pfad;
    std::string m_ziel;
};
