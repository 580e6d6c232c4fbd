#pragma once
#include <QString>
#include "core/dateien/SicheresSchreiben.h"
#include <optional>
#include <string>

// The program-wide settings as the settings window holds them.
struct Einstellungswerte {
    int ComNummer = 1;        // 1..4
    int Verzoegerung = 1;     // 1..9999
    int Prozentsatz = 0;      // 0..100
    bool ProzentAusDatei = false;
    bool FuenfTexte = false;
    QString DatenPfad;        // with a trailing '/'
    // The data path line as the file holds it: kept there when DatenPfad has characters that
    // the file's Windows-1252 cannot hold.
    std::string GespeicherterDatenPfad;
    bool operator==(const Einstellungswerte&) const = default;
};

// "Orvex.INI" in the program's directory `verzeichnis`, and its subdirectory "Daten" with a
// trailing '/', the data directory by default.
QString EinstellungenDateiPfad(const QString& verzeichnis);
QString StandardDatenPfad(const QString& verzeichnis);

// The value of a number line, reduced modulo 65536 to 0..65535: leading blanks, a sign, "$" or
// "0x" for hexadecimal; at an unexpected character the digits before it, unsigned.
int IniZahl(const std::string& zeile);

struct EinstellungenGelesen {
    Einstellungswerte werte;
    bool geaendert = false;  // port, delay, percentage or five texts changed on the way
};
// Reads the settings from a file's bytes (nullopt: the file could not be opened): first the
// defaults with `standardPfad`, then the pairs of lines in order. Changes are counted against
// `bisher`, the settings in force before, one step at a time. An empty data path means
// `standardPfad`.
EinstellungenGelesen EinstellungenLesen(const std::optional<std::string>& datei,
                                        const Einstellungswerte& bisher,
                                        const QString& standardPfad);

// The twelve lines of the settings file, each ending with CR LF.
std::string EinstellungenText(const Einstellungswerte& e);
// Line 12: the data path, or where the file cannot hold it, the line stored before.
std::string DatenPfadZeile(const Einstellungswerte& e);

// Reads the settings file of the program's directory through ProgrammdateiLesen: one that is no
// regular file or is too large counts as absent.
EinstellungenGelesen EinstellungenLaden(const QString& verzeichnis, const Einstellungswerte& bisher);
// Writes it through ProgrammdateiSchreiben; the error text, empty on success.
QString EinstellungenSpeichern(const QString& verzeichnis, const Einstellungswerte& e);
// The same with the system's error number, for a box that names the reason.
SchreibErgebnis EinstellungenSchreiben(const QString& verzeichnis, const Einstellungswerte& e);

// The settings in force, as the program holds them.
struct Einstellungsstand {
    Einstellungswerte werte;
    // Set while the settings may differ from the file; nothing has been written in this run yet.
    bool geaendert = true;
};
// Re-reads the file of the program's directory into `stand` (the defaults where it is absent).
void EinstellungenNeuLesen(const QString& verzeichnis, Einstellungsstand& stand);
// Writes the file when a setting changed; Ok also when nothing needed writing.
SchreibErgebnis EinstellungenSichern(const QString& verzeichnis, Einstellungsstand& stand);
