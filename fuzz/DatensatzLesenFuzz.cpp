// Any bytes as a data file, loaded the way the editor loads it: by its path through the file
// reader into the 225 field texts. The load yields the record that the bytes hold, and saving
// those fields gives that record back, apart from prices that no field can show.
#include <QString>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include "Pruefen.h"
#include "core/daten/Datendatei.h"
#include "core/daten/KassenDaten.h"
#include "core/preise/Preis.h"

namespace {

// One file in memory, rewritten for every input and opened by its path like any file; a
// file on disk would have every rewrite flushed, and the fuzzer would mostly wait.
class Ablage {
public:
    Ablage() : fd(memfd_create("DATEN.KAS", MFD_CLOEXEC)) {
        Pruefen(fd >= 0, "a file in memory for the data");
        pfad = QStringLiteral("/proc/self/fd/%1").arg(fd);
    }
    ~Ablage() { close(fd); }
    const QString& schreiben(const uint8_t* daten, size_t groesse) const {
        Pruefen(ftruncate(fd, 0) == 0, "the data file can be emptied");
        for (size_t geschrieben = 0; geschrieben < groesse;) {
            const ssize_t n = pwrite(fd, daten + geschrieben, groesse - geschrieben, off_t(geschrieben));
            Pruefen(n > 0, "the data file can be written");
            geschrieben += size_t(n);
        }
        return pfad;
    }

private:
    int fd;
    QString pfad;
};

// The amounts whose price text fits the 8-character field.
bool Zeigbar(int32_t hundertstel) { return hundertstel >= -999999 && hundertstel <= 9999999; }

void FelderPruefen(const KassenDaten& d) {
    bool zuGross = false;
    const FeldTexte f = FelderAusDatensatz(d, zuGross);
    bool nichtZeigbar = false;
    for (size_t k = 0; k < KassenDaten::Tasten; ++k) {
        for (const auto& [feld, betrag] : {std::pair{PreisFeld(int(k) + 1), d.Preis[k]},
                                           std::pair{BedPreisFeld(int(k) + 1), d.BedPreis[k]}}) {
            const std::string& text = f[size_t(feld)];
            Pruefen(text.size() == NullPreisText.size() && text[5] == ',', "a price text fills its field, comma sixth");
            Pruefen(Zeigbar(betrag) || text == NullPreisText, "a price that no field can show becomes zero");
            nichtZeigbar = nichtZeigbar || !Zeigbar(betrag);
        }
    }
    Pruefen(zuGross == nichtZeigbar, "the beep exactly for a price that no field can show");

    const KassenDaten gespeichert = DatensatzAusFeldern(f, d.BedProzent);
    Pruefen(gespeichert.Kopf == d.Kopf && gespeichert.Texte == d.Texte, "header and texts go back unchanged");
    Pruefen(gespeichert.BedProzent == d.BedProzent, "the percentage goes back unchanged");
    for (size_t k = 0; k < KassenDaten::Tasten; ++k) {
        Pruefen(gespeichert.Preis[k] == (Zeigbar(d.Preis[k]) ? d.Preis[k] : 0), "a shown price saves as the amount loaded");
        Pruefen(gespeichert.BedPreis[k] == (Zeigbar(d.BedPreis[k]) ? d.BedPreis[k] : 0),
                "a shown Bed. price saves as the amount loaded");
    }
    Pruefen(KassenDatenDekodieren(KassenDatenKodieren(gespeichert)) == gespeichert, "a saved record reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    static const Ablage ablage;
    const DateiLesenErgebnis r = DatensatzLesen(ablage.schreiben(daten, groesse));
    if (groesse < KurzeSatzLaenge) {
        Pruefen(r.status == DateiLesenErgebnis::ZuKurz && r.fehlertext == DateiendeFehler,
                "a file below 1489 bytes stops the load with the end-of-file error");
        return 0;
    }
    Pruefen(r.status == DateiLesenErgebnis::Ok, "a file from 1489 bytes on loads");
    const auto erwartet = KassenDatenDekodieren(std::string(reinterpret_cast<const char*>(daten), groesse));
    Pruefen(r.daten == *erwartet, "the load yields the record of the file's first bytes");
    FelderPruefen(r.daten);
    return 0;
}
