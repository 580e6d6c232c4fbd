/*
 * Reads and writes Orvex.INI, a file of alternating key and value lines. A read starts from
 * defaults, applies the pairs in order through paarAnwenden, and notes whether a setting shown in
 * the window changed. A write always produces the same twelve lines, each ending in CR LF.
 * Einstellungsstand links the two: einstellungenNeuLesen raises its changed flag, and
 * einstellungenSichern writes only while the flag is set, then clears it.
 */
#include "core/einstellungen/EinstellungenDatei.h"
#include <QDir>
#include <algorithm>
#include <vector>
#include "core/dateien/Programmdatei.h"
#include "core/daten/Cp1252.h"

namespace {

constexpr char dateiName[] = "Orvex.INI";
constexpr const char* zeilenende = "\r\n";

// A line ends at LF; one CR before it goes too, so files with either ending read the same.
std::vector<std::string> zeilenTrennen(const std::string& bytes) {
    std::vector<std::string> zeilen;
    size_t anfang = 0;
    // A last line without LF still counts, and a trailing LF adds no empty line; e.g. "a\r\nb"
    // gives "a" and "b".
    while (anfang < bytes.size()) {
        size_t ende = bytes.find('\n', anfang);
        const size_t naechste = ende == std::string::npos ? bytes.size() : ende + 1;
        if (ende == std::string::npos)
            ende = bytes.size();
        else if (ende > anfang && bytes[ende - 1] == '\r')
            --ende;
        zeilen.push_back(bytes.substr(anfang, ende - anfang));
        anfang = naechste;
    }
    return zeilen;
}

// Only ASCII letters change, so keys match in any case; values are compared as written.
std::string gross(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

int ziffernWert(char c, int basis) {
    int w = basis;
    if (c >= '0' && c <= '9') w = c - '0';
    if (c >= 'a' && c <= 'f') w = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') w = c - 'A' + 10;
    // A character outside the base gives -1: 'a' in base 10 yields 10, which is not below 10.
    return w < basis ? w : -1;
}

// One pair of lines applied to the settings.
void paarAnwenden(Einstellungswerte& e, const std::string& schluessel, const std::string& wert,
                  const QString& standardPfad) {
    const std::string s = gross(schluessel);
    if (s == "[COM]") {
        // Only these exact upper-case values count: COM2 to COM4 give 2 to 4, COM5 to COM8 give 1.
        // Anything else keeps the value from before.
        if (wert == "COM2" || wert == "COM3" || wert == "COM4") e.comNummer = wert[3] - '0';
        if (wert == "COM5" || wert == "COM6" || wert == "COM7" || wert == "COM8") e.comNummer = 1;
    } else if (s == "[VERZ]") {
        e.verzoegerung = std::clamp(iniZahl(wert), 1, 9999);
    } else if (s == "[RABATT]") {
        const int z = iniZahl(wert);
        // "-1", as einstellungenText writes it, reads as 65535 through iniZahl and means the
        // percentage comes from the data file.
        if (z == 65535) {
            e.prozentAusDatei = true;
            e.prozentsatz = 0;
        } else {
            e.prozentsatz = std::clamp(z, 0, 100);
        }
    } else if (s == "[5_TASTEN]") {
        if (wert == "True") e.fuenfTexte = true;
    } else if (s == "[DATENPFAD]") {
        // The raw line is kept so that datenPfadZeile can write it back unchanged when the path
        // does not fit Windows-1252.
        e.gespeicherterDatenPfad = wert;
        e.datenPfad = wert.empty() ? standardPfad : cp1252ZuText(wert);
    }
}

// Whether a setting that the window shows, and so marks as changed, differs.
bool angezeigteGeaendert(const Einstellungswerte& a, const Einstellungswerte& b) {
    // The data path and prozentAusDatei are left out, so changing only these never marks the
    // settings as changed.
    return a.comNummer != b.comNummer || a.verzoegerung != b.verzoegerung || a.prozentsatz != b.prozentsatz ||
           a.fuenfTexte != b.fuenfTexte;
}

}  // namespace

QString einstellungenDateiPfad(const QString& verzeichnis) { return QDir(verzeichnis).filePath(dateiName); }

QString standardDatenPfad(const QString& verzeichnis) { return QDir(verzeichnis).filePath("Daten") + "/"; }

int iniZahl(const std::string& zeile) {
    size_t i = 0;
    while (i < zeile.size() && zeile[i] == ' ') ++i;
    bool negativ = false;
    if (i < zeile.size() && (zeile[i] == '+' || zeile[i] == '-')) negativ = zeile[i++] == '-';
    int basis = 10;
    if (zeile.compare(i, 1, "$") == 0) {
        basis = 16;
        i += 1;
    } else if (zeile.compare(i, 2, "0x") == 0 || zeile.compare(i, 2, "0X") == 0) {
        basis = 16;
        i += 2;
    }
    // Only the value modulo 65536 counts, so the digits may wrap.
    unsigned wert = 0;
    for (; i < zeile.size(); ++i) {
        const int z = ziffernWert(zeile[i], basis);
        // Returns the digits read so far without the sign: "12x" gives 12 and "-5x" gives 5.
        if (z < 0) return int(wert);
        // Masking at each step keeps wert below 65536, so wert times 16 cannot overflow; "0x10000"
        // gives 0.
        wert = (wert * unsigned(basis) + unsigned(z)) & 0xFFFFu;
    }
    // A negative value wraps: "-1" gives 0x10000 - 1 = 65535, and "-0" gives 0.
    return int((negativ ? 0x10000u - wert : wert) & 0xFFFFu);
}

EinstellungenGelesen einstellungenLesen(const std::optional<std::string>& datei, const Einstellungswerte& bisher,
                                        const QString& standardPfad) {
    EinstellungenGelesen g;
    g.werte.datenPfad = standardPfad;
    // Defaults that differ from `bisher` already count as a change before any line is read.
    g.geaendert = angezeigteGeaendert(g.werte, bisher);
    if (!datei) {
        g.geaendert = true;
        return g;
    }
    const std::vector<std::string> zeilen = zeilenTrennen(*datei);
    for (size_t i = 0; i < zeilen.size(); i += 2) {
        const Einstellungswerte vorher = g.werte;
        // An odd last key line is applied with an empty value.
        paarAnwenden(g.werte, zeilen[i], i + 1 < zeilen.size() ? zeilen[i + 1] : std::string(), standardPfad);
        // The check runs pair by pair, so a value that one pair changes and a later pair changes
        // back still counts.
        if (angezeigteGeaendert(g.werte, vorher)) g.geaendert = true;
    }
    return g;
}

std::string einstellungenText(const Einstellungswerte& e) {
    // PRBEDTEXT is always written as "False"; paarAnwenden ignores it on reading.
    const std::string zeilen[12] = {"[Com]",       "COM" + std::to_string(e.comNummer),
                                    "[Verz]",      std::to_string(e.verzoegerung),
                                    "[Rabatt]",    e.prozentAusDatei ? "-1" : std::to_string(e.prozentsatz),
                                    "[5_Tasten]",  e.fuenfTexte ? "True" : "False",
                                    "[PRBEDTEXT]", "False",
                                    "[DatenPfad]", datenPfadZeile(e)};
    std::string text;
    for (const std::string& z : zeilen) text += z + zeilenende;
    return text;
}

std::string datenPfadZeile(const Einstellungswerte& e) {
    return inCp1252Darstellbar(e.datenPfad) ? textZuCp1252(e.datenPfad) : e.gespeicherterDatenPfad;
}

EinstellungenGelesen einstellungenLaden(const QString& verzeichnis, const Einstellungswerte& bisher) {
    std::optional<std::string> inhalt;
    if (const auto b = programmdateiLesen(einstellungenDateiPfad(verzeichnis))) inhalt = b->toStdString();
    return einstellungenLesen(inhalt, bisher, standardDatenPfad(verzeichnis));
}

SchreibErgebnis einstellungenSchreiben(const QString& verzeichnis, const Einstellungswerte& e) {
    return programmdateiSchreiben(einstellungenDateiPfad(verzeichnis), QByteArray::fromStdString(einstellungenText(e)));
}

QString einstellungenSpeichern(const QString& verzeichnis, const Einstellungswerte& e) {
    const SchreibErgebnis r = einstellungenSchreiben(verzeichnis, e);
    return r.status == SchreibErgebnis::Ok ? QString() : r.fehlertext;
}

void einstellungenNeuLesen(const QString& verzeichnis, Einstellungsstand& stand) {
    const EinstellungenGelesen gelesen = einstellungenLaden(verzeichnis, stand.werte);
    stand.werte = gelesen.werte;
    // The flag is only ever raised here, so a change not yet written stays marked after a re-read.
    if (gelesen.geaendert) stand.geaendert = true;
}

SchreibErgebnis einstellungenSichern(const QString& verzeichnis, Einstellungsstand& stand) {
    // Nothing changed: the default result is returned as success and the file is not touched.
    if (!stand.geaendert) return {};
    const SchreibErgebnis r = einstellungenSchreiben(verzeichnis, stand.werte);
    if (r.status != SchreibErgebnis::Ok) return r;
    stand.geaendert = false;
    // The line just written becomes the fallback for a later path that Windows-1252 cannot hold.
    stand.werte.gespeicherterDatenPfad = datenPfadZeile(stand.werte);
    return {};
}
