// Any bytes as the start of a data file: decoding never reads outside them, and what it
// decodes is exactly what the bytes say and survives a write and a read unchanged.
#include <cstdint>
#include <string>
#include "core/daten/KassenDaten.h"
#include "Pruefen.h"
#include "Satzbild.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const std::string bytes(reinterpret_cast<const char*>(daten), groesse);
    const auto d = KassenDatenDekodieren(bytes);
    Pruefen(d.has_value() == (groesse >= KurzeSatzLaenge), "a record from 1489 bytes on, none below");
    if (!d) return 0;

    Pruefen(d->Kopf.size() <= KassenDaten::KopfKapazitaet, "header within its capacity");
    for (const auto& zeile : d->Texte)
        for (const std::string& text : zeile)
            Pruefen(text.size() <= KassenDaten::TextKapazitaet, "text within its capacity");

    const bool kurz = groesse < LangeSatzLaenge;
    if (kurz) {
        const std::string leer(KassenDaten::TextKapazitaet, ' ');
        for (size_t k = KurzesBild.tasten; k < KassenDaten::Tasten; ++k) {
            Pruefen(d->Preis[k] == 0 && d->BedPreis[k] == 0, "keys 21..32 of a short record cost nothing");
            for (size_t t = 0; t < KassenDaten::TextZeilen; ++t)
                Pruefen(d->Texte[t][k] == leer, "keys 21..32 of a short record are blank");
        }
    }

    const std::string neu = KassenDatenKodieren(*d);
    Pruefen(neu.size() == LangeSatzLaenge, "a record is written in 2365 bytes");
    GleicheBytes(bytes, kurz ? KurzesBild : LangesBild, neu);
    Pruefen(KassenDatenDekodieren(neu) == d, "a written record reads back to the same value");
    return 0;
}
