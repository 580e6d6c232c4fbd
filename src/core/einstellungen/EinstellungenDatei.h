#pragma once
#include <QString>
#include <optional>
#include <string>
#include "core/dateien/SicheresSchreiben.h"

// The program-wide settings as the settings window holds them.
struct Einstellungswerte {
    int comNummer = 1;     // 1..4
    int verzoegerung = 1;  // 1..9999
    int prozentsatz = 0;   // 0..100
    bool prozentAusDatei = false;
    bool fuenfTexte = false;
    QString datenPfad;  // with a trailing '/'
    // The data path line as the file holds it: kept there when DatenPfad has characters that
    // the file's Windows-1252 cannot hold.
    std::string gespeicherterDatenPfad;
    bool operator==(const Einstellungswerte&) const = default;
};

// "Orvex.INI" in the program's directory `verzeichnis`, and its subdirectory "Daten" with a
// trailing '/', the data directory by default.
QString einstellungenDateiPfad(const QString& verzeichnis);
QString standardDatenPfad(const QString& verzeichnis);

// The value of a number line, reduced modulo 65536 to 0..65535: leading blanks, a sign, "$" or
// "0x" for hexadecimal; at an unexpected character the digits before it, unsigned.
int iniZahl(const std::string& zeile);

struct EinstellungenGelesen {
    Einstellungswerte werte;
    bool geaendert = false;  // port, delay, percentage or five texts changed on the way
};
// Reads the settings from a file's bytes (nullopt: the file could not be opened): first the
// defaults with `standardPfad`, then the pairs of lines in order. Changes are counted against
// `bisher`, the settings in force before, one step at a time. An empty data path means
// `standardPfad`.
EinstellungenGelesen einstellungenLesen(const std::optional<std::string>& datei, const Einstellungswerte& bisher,
                                        const QString& standardPfad);

// The twelve lines of the settings file, each ending with CR LF.
std::string einstellungenText(const Einstellungswerte& e);
// Line 12: the data path, or where the file cannot hold it, the line stored before.
std::string datenPfadZeile(const Einstellungswerte& e);

// Reads the settings file of the program's directory through ProgrammdateiLesen: one that is no
// regular file or is too large counts as absent.
EinstellungenGelesen einstellungenLaden(const QString& verzeichnis, const Einstellungswerte& bisher);
// Writes it through programmdateiSchreiben; the error text, empty on success.
QString einstellungenSpeichern(const QString& verzeichnis, const Einstellungswerte& e);
// The same with the system's error number, for a box that names the reason.
SchreibErgebnis einstellungenSchreiben(const QString& verzeichnis, const Einstellungswerte& e);

// The settings in force, as the program holds them.
struct Einstellungsstand {
    Einstellungswerte werte;
    // Set while the settings may differ from the file; nothing has been written in this run yet.
    bool geaendert = true;
};
// Re-reads the file of the program's directory into `stand` (the defaults where it is absent).
void einstellungenNeuLesen(const QString& verzeichnis, Einstellungsstand& stand);
// Writes the file when a setting changed; Ok also when nothing needed writing.
SchreibErgebnis einstellungenSichern(const QString& verzeichnis, Einstellungsstand& stand);
