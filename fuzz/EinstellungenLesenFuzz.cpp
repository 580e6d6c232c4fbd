// Any bytes as the settings file: every value read stays in its range, a change against the
// settings in force is reported, and what the program then writes reads back the same.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Pruefen.h"
#include "core/einstellungen/EinstellungenDatei.h"

namespace {

const QString StandardPfad = QStringLiteral("/home/kasse/.local/share/bonomat/Daten/");

bool AngezeigtAnders(const Einstellungswerte& a, const Einstellungswerte& b) {
    return a.ComNummer != b.ComNummer || a.Verzoegerung != b.Verzoegerung || a.Prozentsatz != b.Prozentsatz ||
           a.FuenfTexte != b.FuenfTexte;
}

void ZahlenPruefen(const std::string& datei) {
    for (size_t anfang = 0; anfang <= datei.size();) {
        const size_t ende = std::min(datei.find('\n', anfang), datei.size());
        const int z = IniZahl(datei.substr(anfang, ende - anfang));
        Pruefen(z >= 0 && z <= 0xFFFF, "a number line reads as 0..65535");
        anfang = ende + 1;
    }
}

void LesenPruefen(const std::string& datei, const Einstellungswerte& bisher) {
    const EinstellungenGelesen g = EinstellungenLesen(datei, bisher, StandardPfad);
    const Einstellungswerte& w = g.werte;
    Pruefen(w.ComNummer >= 1 && w.ComNummer <= 4, "port 1..4");
    Pruefen(w.Verzoegerung >= 1 && w.Verzoegerung <= 9999, "delay 1..9999");
    Pruefen(w.Prozentsatz >= 0 && w.Prozentsatz <= 100, "percentage 0..100");
    Pruefen(!w.DatenPfad.contains(u'\n'), "a path is one line");
    Pruefen(!w.DatenPfad.isEmpty(), "an empty path means the default");
    Pruefen(g.geaendert || !AngezeigtAnders(w, bisher), "a shown setting that differs counts as changed");

    const std::string text = EinstellungenText(w);
    size_t zeilen = 0;
    for (size_t i = text.find("\r\n"); i != std::string::npos; i = text.find("\r\n", i + 2)) ++zeilen;
    Pruefen(zeilen == 12 && text.ends_with("\r\n"), "twelve lines, each ending with CR LF");

    // The file keeps "percentage from the data file", not the percentage last taken from one.
    Einstellungswerte erwartet = w;
    if (w.ProzentAusDatei) erwartet.Prozentsatz = 0;
    erwartet.GespeicherterDatenPfad = DatenPfadZeile(w);
    const EinstellungenGelesen wieder = EinstellungenLesen(text, w, QStringLiteral("/anderswo/"));
    Pruefen(wieder.werte == erwartet, "written settings read back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const std::string datei(reinterpret_cast<const char*>(daten), groesse);
    ZahlenPruefen(datei);
    Einstellungswerte vorgaben;
    vorgaben.DatenPfad = StandardPfad;
    LesenPruefen(datei, vorgaben);
    LesenPruefen(datei, Einstellungswerte{3, 250, 10, true, true, QStringLiteral("/srv/kassen/"), "/srv/kassen/"});
    return 0;
}
