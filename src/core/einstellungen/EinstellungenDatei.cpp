#include "core/einstellungen/EinstellungenDatei.h"
#include <QDir>
#include <algorithm>
#include <vector>
#include "core/daten/Cp1252.h"
#include "core/dateien/Programmdatei.h"

namespace {

constexpr char DateiName[] = "Orvex.INI";
constexpr const char* Zeilenende = "\r\n";

// A line ends at LF; one CR before it goes too, so files with either ending read the same.
std::vector<std::string> Zeilen(const std::string& bytes) {
    std::vector<std::string> zeilen;
    size_t anfang = 0;
    while (anfang < bytes.size()) {
        size_t ende = bytes.find('\n', anfang);
        const size_t naechste = ende == std::string::npos ? bytes.size() : ende + 1;
        if (ende == std::string::npos) ende = bytes.size();
        else if (ende > anfang && bytes[ende - 1] == '\r') --ende;
        zeilen.push_back(bytes.substr(anfang, ende - anfang));
        anfang = naechste;
    }
    return zeilen;
}

std::string Gross(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

int ZiffernWert(char c, int basis) {
    int w = basis;
    if (c >= '0' && c <= '9') w = c - '0';
    if (c >= 'a' && c <= 'f') w = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') w = c - 'A' + 10;
    return w < basis ? w : -1;
}

// One pair of lines applied to the settings.
void PaarAnwenden(Einstellungswerte& e, const std::string& schluessel, const std::string& wert,
                  const QString& standardPfad) {
    const std::string s = Gross(schluessel);
    if (s == "[COM]") {
        if (wert == "COM2" || wert == "COM3" || wert == "COM4") e.ComNummer = wert[3] - '0';
        if (wert == "COM5" || wert == "COM6" || wert == "COM7" || wert == "COM8") e.ComNummer = 1;
    } else if (s == "[VERZ]") {
        e.Verzoegerung = std::clamp(IniZahl(wert), 1, 9999);
    } else if (s == "[RABATT]") {
        const int z = IniZahl(wert);
        if (z == 65535) {
            e.ProzentAusDatei = true;
            e.Prozentsatz = 0;
        } else {
            e.Prozentsatz = std::clamp(z, 0, 100);
        }
    } else if (s == "[5_TASTEN]") {
        if (wert == "True") e.FuenfTexte = true;
    } else if (s == "[DATENPFAD]") {
        e.GespeicherterDatenPfad = wert;
        e.DatenPfad = wert.empty() ? standardPfad : Cp1252ZuText(wert);
    }
}

// Whether a setting that the window shows, and so marks as changed, differs.
bool AngezeigteGeaendert(const Einstellungswerte& a, const Einstellungswerte& b) {
    return a.ComNummer != b.ComNummer || a.Verzoegerung != b.Verzoegerung ||
           a.Prozentsatz != b.Prozentsatz || a.FuenfTexte != b.FuenfTexte;
}

}  // namespace

QString EinstellungenDateiPfad(const QString& verzeichnis) { return QDir(verzeichnis).filePath(DateiName); }

QString StandardDatenPfad(const QString& verzeichnis) { return QDir(verzeichnis).filePath("Daten") + "/"; }

int IniZahl(const std::string& zeile) {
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
        const int z = ZiffernWert(zeile[i], basis);
        if (z < 0) return int(wert);
        wert = (wert * unsigned(basis) + unsigned(z)) & 0xFFFFu;
    }
    return int((negativ ? 0x10000u - wert : wert) & 0xFFFFu);
}

EinstellungenGelesen EinstellungenLesen(const std::optional<std::string>& datei,
                                        const Einstellungswerte& bisher,
                                        const QString& standardPfad) {
    EinstellungenGelesen g;
    g.werte.DatenPfad = standardPfad;
    g.geaendert = AngezeigteGeaendert(g.werte, bisher);
    if (!datei) {
        g.geaendert = true;
        return g;
    }
    const std::vector<std::string> zeilen = Zeilen(*datei);
    for (size_t i = 0; i < zeilen.size(); i += 2) {
        const Einstellungswerte vorher = g.werte;
        PaarAnwenden(g.werte, zeilen[i], i + 1 < zeilen.size() ? zeilen[i + 1] : std::string(), standardPfad);
        if (AngezeigteGeaendert(g.werte, vorher)) g.geaendert = true;
    }
    return g;
}

std::string EinstellungenText(const Einstellungswerte& e) {
    const std::string zeilen[12] = {
        "[Com]",      "COM" + std::to_string(e.ComNummer),
        "[Verz]",     std::to_string(e.Verzoegerung),
        "[Rabatt]",   e.ProzentAusDatei ? "-1" : std::to_string(e.Prozentsatz),
        "[5_Tasten]", e.FuenfTexte ? "True" : "False",
        "[PRBEDTEXT]", "False",
        "[DatenPfad]", DatenPfadZeile(e)};
    std::string text;
    for (const std::string& z : zeilen) text += z + Zeilenende;
    return text;
}

std::string DatenPfadZeile(const Einstellungswerte& e) {
    return InCp1252Darstellbar(e.DatenPfad) ? TextZuCp1252(e.DatenPfad) : e.GespeicherterDatenPfad;
}

EinstellungenGelesen EinstellungenLaden(const QString& verzeichnis, const Einstellungswerte& bisher) {
    std::optional<std::string> inhalt;
    if (const auto b = ProgrammdateiLesen(EinstellungenDateiPfad(verzeichnis))) inhalt = b->toStdString();
    return EinstellungenLesen(inhalt, bisher, StandardDatenPfad(verzeichnis));
}

SchreibErgebnis EinstellungenSchreiben(const QString& verzeichnis, const Einstellungswerte& e) {
    return ProgrammdateiSchreiben(EinstellungenDateiPfad(verzeichnis), QByteArray::fromStdString(EinstellungenText(e)));
}

QString EinstellungenSpeichern(const QString& verzeichnis, const Einstellungswerte& e) {
    const SchreibErgebnis r = EinstellungenSchreiben(verzeichnis, e);
    return r.status == SchreibErgebnis::Ok ? QString() : r.fehlertext;
}

void EinstellungenNeuLesen(const QString& verzeichnis, Einstellungsstand& stand) {
    const EinstellungenGelesen gelesen = EinstellungenLaden(verzeichnis, stand.werte);
    stand.werte = gelesen.werte;
    if (gelesen.geaendert) stand.geaendert = true;
}

SchreibErgebnis EinstellungenSichern(const QString& verzeichnis, Einstellungsstand& stand) {
    if (!stand.geaendert) return {};
    const SchreibErgebnis r = EinstellungenSchreiben(verzeichnis, stand.werte);
    if (r.status != SchreibErgebnis::Ok) return r;
    stand.geaendert = false;
    stand.werte.GespeicherterDatenPfad = DatenPfadZeile(stand.werte);
    return {};
}
