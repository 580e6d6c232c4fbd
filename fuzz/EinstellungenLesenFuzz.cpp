// Any bytes as the settings file: every value read stays in its range, a change against the
// settings in force is reported, and what the program then writes reads back the same.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Pruefen.h"
#include "core/einstellungen/EinstellungenDatei.h"

namespace {

// Default data path handed to the first read of each input; the read-back at 367 uses a different
// one.
const QString standardPfad = QStringLiteral("/home/kasse/.local/share/bonomat/Daten/");

// Compares only port, delay, percentage and the five-texts flag, so a differing path alone never
// requires the changed flag at 356.
bool angezeigtAnders(const Einstellungswerte& a, const Einstellungswerte& b) {
    return a.comNummer != b.comNummer || a.verzoegerung != b.verzoegerung || a.prozentsatz != b.prozentsatz ||
           a.fuenfTexte != b.fuenfTexte;
}

void zahlenPruefen(const std::string& datei) {
    // Looping while anfang <= size also checks the piece after a final newline: "5\n" gives "5"
    // and then "", and an empty file gives one empty piece.
    for (size_t anfang = 0; anfang <= datei.size();) {
        // min clamps npos to the end, so ende - anfang never wraps.
        const size_t ende = std::min(datei.find('\n', anfang), datei.size());
        const int z = iniZahl(datei.substr(anfang, ende - anfang));
        pruefen(z >= 0 && z <= 0xFFFF, "a number line reads as 0..65535");
        anfang = ende + 1;
    }
}

void lesenPruefen(const std::string& datei, const Einstellungswerte& bisher) {
    const EinstellungenGelesen g = einstellungenLesen(datei, bisher, standardPfad);
    const Einstellungswerte& w = g.werte;
    pruefen(w.comNummer >= 1 && w.comNummer <= 4, "port 1..4");
    pruefen(w.verzoegerung >= 1 && w.verzoegerung <= 9999, "delay 1..9999");
    pruefen(w.prozentsatz >= 0 && w.prozentsatz <= 100, "percentage 0..100");
    pruefen(!w.datenPfad.contains(u'\n'), "a path is one line");
    pruefen(!w.datenPfad.isEmpty(), "an empty path means the default");
    pruefen(g.geaendert || !angezeigtAnders(w, bisher), "a shown setting that differs counts as changed");

    const std::string text = einstellungenText(w);
    size_t zeilen = 0;
    // Stepping i + 2 past each match counts "\r\n\r\n" as two lines.
    for (size_t i = text.find("\r\n"); i != std::string::npos; i = text.find("\r\n", i + 2)) ++zeilen;
    pruefen(zeilen == 12 && text.ends_with("\r\n"), "twelve lines, each ending with CR LF");

    // The file keeps "percentage from the data file", not the percentage last taken from one.
    Einstellungswerte erwartet = w;
    // With prozentAusDatei set, the written file holds 0, so 0 is what reading back yields.
    if (w.prozentAusDatei) erwartet.prozentsatz = 0;
    erwartet.gespeicherterDatenPfad = datenPfadZeile(w);
    // Reading back against w itself means any value that differs from it comes from the written
    // text.
    const EinstellungenGelesen wieder = einstellungenLesen(text, w, QStringLiteral("/anderswo/"));
    pruefen(wieder.werte == erwartet, "written settings read back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const std::string datei(reinterpret_cast<const char*>(daten), groesse);
    zahlenPruefen(datei);
    Einstellungswerte vorgaben;
    vorgaben.datenPfad = standardPfad;
    lesenPruefen(datei, vorgaben);
    // A second prior state with non-default values checks change reporting against a state other
    // than the defaults.
    lesenPruefen(datei, Einstellungswerte{3, 250, 10, true, true, QStringLiteral("/srv/kassen/"), "/srv/kassen/"});
    return 0;
}
