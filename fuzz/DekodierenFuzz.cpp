// Any bytes as the start of a data file: decoding never reads outside them, and what it
// decodes is exactly what the bytes say and survives a write and a read unchanged.
#include <cstdint>
#include <string>
#include "Pruefen.h"
#include "Satzbild.h"
#include "core/daten/KassenDaten.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const std::string bytes(reinterpret_cast<const char*>(daten), groesse);
    const auto d = kassenDatenDekodieren(bytes);
    pruefen(d.has_value() == (groesse >= kurzeSatzLaenge), "a record from 1489 bytes on, none below");
    if (!d) return 0;

    pruefen(d->kopf.size() <= KassenDaten::kopfKapazitaet, "header within its capacity");
    for (const auto& zeile : d->texte)
        for (const std::string& text : zeile)
            pruefen(text.size() <= KassenDaten::textKapazitaet, "text within its capacity");

    const bool kurz = groesse < langeSatzLaenge;
    if (kurz) {
        const std::string leer(KassenDaten::textKapazitaet, ' ');
        for (size_t k = kurzesBild.tasten; k < KassenDaten::tasten; ++k) {
            pruefen(d->preis[k] == 0 && d->bedPreis[k] == 0, "keys 21..32 of a short record cost nothing");
            for (size_t t = 0; t < KassenDaten::textZeilen; ++t)
                pruefen(d->texte[t][k] == leer, "keys 21..32 of a short record are blank");
        }
    }

    const std::string neu = kassenDatenKodieren(*d);
    pruefen(neu.size() == langeSatzLaenge, "a record is written in 2365 bytes");
    gleicheBytes(bytes, kurz ? kurzesBild : langesBild, neu);
    pruefen(kassenDatenDekodieren(neu) == d, "a written record reads back to the same value");
    return 0;
}
