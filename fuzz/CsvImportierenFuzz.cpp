// Any bytes as a key table in CSV, read with each kind of options: the reader never fails on
// them; a table it takes gives fields in the form the editor holds them; exporting those
// fields and reading the export again gives the same fields and percentage.
#include <QByteArray>
#include <cstdint>
#include <string>
#include "Pruefen.h"
#include "core/daten/FeldTexte.h"
#include "core/preise/Preis.h"
#include "core/preise/Tastenregeln.h"
#include "core/tabelle/CsvTabelle.h"
#include "core/tabelle/Sichtbar.h"

namespace {

// A price text as leaving a price field leaves it. "-0,00" is the Bed. price of a negative
// price rounded to zero, as the editor computes it.
bool HatPreisForm(const std::string& t) {
    if (t.size() != 8 || t[5] != ',') return false;
    if (t == "   -0,00") return true;
    const int32_t h = TextZuPreis(t);
    return h >= -999999 && h <= 9999900 && PreisZuText(h) == t;
}

// The bytes of control characters: below 0x20, DEL and the five codes the set leaves undefined.
bool IstSteuerzeichen(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Every character as typing it would leave it: capitals, umlauts spelled out, no controls.
bool HatTippForm(const std::string& t) {
    for (unsigned char c : t)
        if (IstSteuerzeichen(c) || TextZeichen(c) != std::string(1, char(c))) return false;
    return true;
}

void FelderPruefen(const CsvImport& r, const CsvImportOptionen& o) {
    Pruefen(r.prozent >= 0 && r.prozent <= 100, "the percentage within 0..100");
    if (o.rabatt) Pruefen(r.prozent == *o.rabatt, "the percentage given by the caller wins");
    Pruefen(r.felder[1].size() <= 20, "the header within 20 characters");
    Pruefen(o.unveraendert || HatTippForm(r.felder[1]), "the header as typed");
    for (int n = 2; n <= 225; ++n) {
        const std::string& f = r.felder[size_t(n)];
        if (IstPreisFeld(n)) {
            Pruefen(HatPreisForm(f), "a price field holds a price text");
        } else {
            Pruefen(f.size() <= 12, "a text within 12 characters");
            Pruefen(o.unveraendert || HatTippForm(f), "a text as typed");
        }
    }
    for (int k = o.tastenzahl + 1; k <= 32; ++k)
        for (int n : TastenFelder(k))
            Pruefen(r.felder[size_t(n)] == (IstPreisFeld(n) ? NullPreisText : std::string(12, ' ')),
                    "keys beyond the register's are cleared");
}

void ZurueckPruefen(const CsvImport& r, const CsvImportOptionen& o) {
    const CsvImport z = CsvImportieren(CsvExportieren(r.felder, o.tastenzahl, r.prozent), {o.tastenzahl, std::nullopt, o.unveraendert});
    Pruefen(z.ok, "an export of imported fields imports again");
    Pruefen(z.prozent == r.prozent, "the percentage comes back");
    for (int n = 1; n <= 225; ++n) {
        const std::string &vorher = r.felder[size_t(n)], &nachher = z.felder[size_t(n)];
        if (IstPreisFeld(n))
            Pruefen(TextZuPreis(vorher) == TextZuPreis(nachher), "a price comes back as the same amount");
        else
            Pruefen(OhneEndBlanks(vorher) == OhneEndBlanks(nachher), "a text comes back up to trailing blanks");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const QByteArray bytes(reinterpret_cast<const char*>(daten), qsizetype(groesse));
    for (const CsvImportOptionen& o : {CsvImportOptionen{32, std::nullopt, false}, CsvImportOptionen{20, std::nullopt, true},
                                       CsvImportOptionen{32, std::nullopt, true}, CsvImportOptionen{20, 37, false}}) {
        const CsvImport r = CsvImportieren(bytes, o);
        if (!r.ok) {
            Pruefen(!r.fehler.isEmpty() && r.zeile >= 0 && r.spalte >= 0, "an error names its reason and place");
            Pruefen(r.zeile > 0 || r.spalte == 0, "a cell only on a line");
            Pruefen(r.felder == FeldTexte{}, "nothing comes back with an error");
            continue;
        }
        FelderPruefen(r, o);
        ZurueckPruefen(r, o);
    }
    return 0;
}
