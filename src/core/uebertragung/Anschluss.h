#pragma once
#include <QString>
#include <optional>
#include <string>

// Which device COM n means, the device the user chose for it, and why a device cannot be used.
// Paths are bytes as the system spells them.

// Where opening a device for the transfer stopped.
struct Oeffnungsfehler {
    enum Stufe { Keiner, Oeffnen, KeinTerminal, Gesperrt } stufe = Keiner;
    int fehler = 0;  // errno of the step that failed; on Windows GetLastError()'s code
};

// The user's choices are kept in the file `wahlDatei` (wahlDateiPfad); an empty name keeps none.

// The device of COM n: the environment variable BONOMAT_COM<n> when set and not empty (kept for
// tests and scripts), else the device the user chose for n, else standardGeraet(n).
std::string geraetePfad(int comNummer, const std::string& wahlDatei);
// The device chosen for COM n, "" when none is; BONOMAT_COM<n> does not count here.
std::string gewaehltesGeraet(int comNummer, const std::string& wahlDatei);
// The chosen device when it is the one COM n means (no BONOMAT_COM<n> in the way), else "".
std::string genanntesGeraet(int comNummer, const std::string& wahlDatei);

// Keeps `pfad` as the device of COM n (an empty path forgets the choice). A device that has a
// stable name under `stabileNamen` is kept by that name, so that an adapter is found again on
// another USB socket. The message naming the file when it could not be written
// (programmdateiSchreiben), empty on success.
std::string geraetWaehlen(int comNummer, const std::string& pfad, const std::string& wahlDatei,
                          const std::string& stabileNamen = "/dev/serial/by-id");
// "Anschluesse.txt" in the program's directory, which the caller knows: one line
// "COM<n>=<device>" per chosen device. Read through ProgrammdateiLesen: one that is no regular
// file or too large chooses nothing.
std::string wahlDateiPfad(const QString& programmverzeichnis);

// Implemented once per platform from here on.

// What COM n means without a choice: /dev/ttyS<n-1> on Linux, COMn on Windows.
std::string standardGeraet(int comNummer);
// The name under `verzeichnis` that leads to the same device as `pfad`, else `pfad` itself.
// Windows has no such names: there it is always `pfad`.
std::string stabilerName(const std::string& pfad, const std::string& verzeichnis = "/dev/serial/by-id");

// What the user reads when opening `pfad` failed: one line, or for a missing permission a second
// line with the remedy (joined by '\n'); "" when nothing failed.
std::string ursachentext(const std::string& pfad, const Oeffnungsfehler& fehler);
// Opens and closes the device: "Anschluss bereit." or the cause. A device that this program
// itself holds counts as ready.
std::string anschlussPruefen(const std::string& pfad);

#ifndef _WIN32
// Opens a device as the transfer needs it: read-write, non-blocking, not as controlling
// terminal, exclusively (an flock that a second copy of the program honours, and TIOCEXCL
// against other unprivileged openers). The descriptor, or -1 with the reason in `fehler`.
int geraetOeffnen(const std::string& pfad, Oeffnungsfehler& fehler);

// The process that holds the flock on a device, from /proc/locks and the device's inode.
struct Sperrinhaber {
    int pid = 0;
    std::string name;  // the process's command name
};
std::optional<Sperrinhaber> sperrinhaberSuchen(const std::string& pfad);
#endif
