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
bool hatPreisForm(const std::string& t) {
    if (t.size() != 8 || t[5] != ',') return false;
    if (t == "   -0,00") return true;
    const int32_t h = textZuPreis(t);
    return h >= -999999 && h <= 9999900 && preisZuText(h) == t;
}

// The bytes of control characters: below 0x20, DEL and the five codes the set leaves undefined.
bool istSteuerzeichen(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Every character as typing it would leave it: capitals, umlauts spelled out, no controls.
bool hatTippForm(const std::string& t) {
    for (unsigned char c : t)
        if (istSteuerzeichen(c) || textZeichen(c) != std::string(1, char(c))) return false;
    return true;
}

void felderPruefen(const CsvImport& r, const CsvImportOptionen& o) {
    pruefen(r.prozent >= 0 && r.prozent <= 100, "the percentage within 0..100");
    if (o.rabatt) pruefen(r.prozent == *o.rabatt, "the percentage given by the caller wins");
    pruefen(r.felder[1].size() <= 20, "the header within 20 characters");
    pruefen(o.unveraendert || hatTippForm(r.felder[1]), "the header as typed");
    for (int n = 2; n <= 225; ++n) {
        const std::string& f = r.felder[size_t(n)];
        if (istPreisFeld(n)) {
            pruefen(hatPreisForm(f), "a price field holds a price text");
        } else {
            pruefen(f.size() <= 12, "a text within 12 characters");
            pruefen(o.unveraendert || hatTippForm(f), "a text as typed");
        }
    }
    for (int k = o.tastenzahl + 1; k <= 32; ++k)
        for (int n : tastenFelder(k))
            pruefen(r.felder[size_t(n)] == (istPreisFeld(n) ? nullPreisText : std::string(12, ' ')),
                    "keys beyond the register's are cleared");
}

void zurueckPruefen(const CsvImport& r, const CsvImportOptionen& o) {
    const CsvImport z =
        csvImportieren(csvExportieren(r.felder, o.tastenzahl, r.prozent), {o.tastenzahl, std::nullopt, o.unveraendert});
    pruefen(z.ok, "an export of imported fields imports again");
    pruefen(z.prozent == r.prozent, "the percentage comes back");
    for (int n = 1; n <= 225; ++n) {
        const std::string &vorher = r.felder[size_t(n)], &nachher = z.felder[size_t(n)];
        if (istPreisFeld(n))
            pruefen(textZuPreis(vorher) == textZuPreis(nachher), "a price comes back as the same amount");
        else
            pruefen(ohneEndBlanks(vorher) == ohneEndBlanks(nachher), "a text comes back up to trailing blanks");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const QByteArray bytes(reinterpret_cast<const char*>(daten), qsizetype(groesse));
    for (const CsvImportOptionen& o :
         {CsvImportOptionen{32, std::nullopt, false}, CsvImportOptionen{20, std::nullopt, true},
          CsvImportOptionen{32, std::nullopt, true}, CsvImportOptionen{20, 37, false}}) {
        const CsvImport r = csvImportieren(bytes, o);
        if (!r.ok) {
            pruefen(!r.fehler.isEmpty() && r.zeile >= 0 && r.spalte >= 0, "an error names its reason and place");
            pruefen(r.zeile > 0 || r.spalte == 0, "a cell only on a line");
            pruefen(r.felder == FeldTexte{}, "nothing comes back with an error");
            continue;
        }
        felderPruefen(r, o);
        zurueckPruefen(r, o);
    }
    return 0;
}
