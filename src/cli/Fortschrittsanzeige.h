#pragma once
#include <QString>
#include <cstdio>

// How a transfer shows on standard error: on a terminal a bar with percentage and time left,
// redrawn in place; otherwise (a log file, a pipe) one line per phase and no bar.
class Fortschrittsanzeige {
public:
    Fortschrittsanzeige(std::FILE* ziel, bool terminal, int tastenzahl, int verzoegerung);

    void phase(const QString& text);
    void stand(int position, int maximum);
    // Ends a bar line, so that the next message starts on a line of its own.
    void zeilenende();

    // "[#####-----]  45 %  noch 0:12": the time left from the ticks still to come.
    static QString balken(int position, int maximum, int tastenzahl, int verzoegerung, int breite = 30);

private:
    void schreiben(const QString& text);

    std::FILE* m_ziel;
    bool m_terminal;
    int m_tastenzahl;
    int m_verzoegerung;
    bool m_balkenOffen = false;
    QString m_letzterBalken;
};
