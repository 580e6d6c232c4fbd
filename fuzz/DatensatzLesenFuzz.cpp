// Any bytes as a data file, loaded the way the editor loads it: by its path through the file
// reader into the 225 field texts. The load yields the record that the bytes hold, and saving
// those fields gives that record back, apart from prices that no field can show.
#include <sys/mman.h>
#include <unistd.h>
#include <QString>
#include <cstdint>
#include <string>
#include "Pruefen.h"
#include "core/daten/Datendatei.h"
#include "core/daten/KassenDaten.h"
#include "core/preise/Preis.h"

namespace {

// One file in memory, rewritten for every input and opened by its path like any file; a
// file on disk would have every rewrite flushed, and the fuzzer would mostly wait.
class Ablage {
public:
    Ablage() : m_fd(memfd_create("DATEN.KAS", MFD_CLOEXEC)) {
        pruefen(m_fd >= 0, "a file in memory for the data");
        m_pfad = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    }
    ~Ablage() { close(m_fd); }
    const QString& schreiben(const uint8_t* daten, size_t groesse) const {
        pruefen(ftruncate(m_fd, 0) == 0, "the data file can be emptied");
        for (size_t geschrieben = 0; geschrieben < groesse;) {
            const ssize_t n = pwrite(m_fd, daten + geschrieben, groesse - geschrieben, off_t(geschrieben));
            pruefen(n > 0, "the data file can be written");
            geschrieben += size_t(n);
        }
        return m_pfad;
    }

private:
    int m_fd;
    QString m_pfad;
};

// The amounts whose price text fits the 8-character field.
bool zeigbar(int32_t hundertstel) { return hundertstel >= -999999 && hundertstel <= 9999999; }

void felderPruefen(const KassenDaten& d) {
    bool zuGross = false;
    const FeldTexte f = felderAusDatensatz(d, zuGross);
    bool nichtZeigbar = false;
    for (size_t k = 0; k < KassenDaten::tasten; ++k) {
        for (const auto& [feld, betrag] :
             {std::pair{preisFeld(int(k) + 1), d.preis[k]}, std::pair{bedPreisFeld(int(k) + 1), d.bedPreis[k]}}) {
            const std::string& text = f[size_t(feld)];
            pruefen(text.size() == nullPreisText.size() && text[5] == ',', "a price text fills its field, comma sixth");
            pruefen(zeigbar(betrag) || text == nullPreisText, "a price that no field can show becomes zero");
            nichtZeigbar = nichtZeigbar || !zeigbar(betrag);
        }
    }
    pruefen(zuGross == nichtZeigbar, "the beep exactly for a price that no field can show");

    const KassenDaten gespeichert = datensatzAusFeldern(f, d.bedProzent);
    pruefen(gespeichert.kopf == d.kopf && gespeichert.texte == d.texte, "header and texts go back unchanged");
    pruefen(gespeichert.bedProzent == d.bedProzent, "the percentage goes back unchanged");
    for (size_t k = 0; k < KassenDaten::tasten; ++k) {
        pruefen(gespeichert.preis[k] == (zeigbar(d.preis[k]) ? d.preis[k] : 0),
                "a shown price saves as the amount loaded");
        pruefen(gespeichert.bedPreis[k] == (zeigbar(d.bedPreis[k]) ? d.bedPreis[k] : 0),
                "a shown Bed. price saves as the amount loaded");
    }
    pruefen(kassenDatenDekodieren(kassenDatenKodieren(gespeichert)) == gespeichert, "a saved record reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    static const Ablage ablage;
    const DateiLesenErgebnis r = datensatzLesen(ablage.schreiben(daten, groesse));
    if (groesse < kurzeSatzLaenge) {
        pruefen(r.status == DateiLesenErgebnis::ZuKurz && r.fehlertext == dateiendeFehler,
                "a file below 1489 bytes stops the load with the end-of-file error");
        return 0;
    }
    pruefen(r.status == DateiLesenErgebnis::Ok, "a file from 1489 bytes on loads");
    const auto erwartet = kassenDatenDekodieren(std::string(reinterpret_cast<const char*>(daten), groesse));
    pruefen(r.daten == *erwartet, "the load yields the record of the file's first bytes");
    felderPruefen(r.daten);
    return 0;
}
