#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include "Pruefen.h"
#include "core/daten/KassenDaten.h"

// The byte layout of both record layouts, written out once more independently of the codec,
// so that a fuzz target can hold a decoded record against the very bytes it came from.
struct Satzbild {
    size_t tasten, preis, bedPreis, texte;
    static constexpr size_t kopf = 0, zahlen = 21, zahlenEnde = 29, textBreite = 13;

    size_t preisOffset(size_t k) const { return preis + 4 * k; }
    size_t bedPreisOffset(size_t k) const { return bedPreis + 4 * k; }
    size_t textOffset(size_t t, size_t k) const { return texte + textBreite * (tasten * t + k); }
};
inline constexpr Satzbild langesBild{32, 29, 157, 285};
inline constexpr Satzbild kurzesBild{20, 29, 109, 189};

// The meaningful bytes of `quelle` (laid out after `bild`) and of the long-layout `ziel` agree:
// the four 16-bit fields, the prices of the keys that the source has, and each string's
// length (held to its capacity) with its used characters; `ziel` has 0 in the unused ones.
inline void gleicheBytes(const std::string& quelle, const Satzbild& bild, const std::string& ziel) {
    auto gleich = [&](size_t von, size_t nach, size_t n) { return quelle.compare(von, n, ziel, nach, n) == 0; };
    auto string = [&](size_t von, size_t nach, size_t kapazitaet) {
        const size_t n = std::min<size_t>(uint8_t(quelle[von]), kapazitaet);
        pruefen(uint8_t(ziel[nach]) == n, "a string's length byte, held to its capacity");
        pruefen(gleich(von + 1, nach + 1, n), "a string's used characters");
        const auto ungenutzt = ziel.begin() + std::ptrdiff_t(nach + 1);
        pruefen(std::all_of(ungenutzt + std::ptrdiff_t(n), ungenutzt + std::ptrdiff_t(kapazitaet),
                            [](char c) { return c == 0; }),
                "unused characters written as 0");
    };
    string(Satzbild::kopf, Satzbild::kopf, KassenDaten::kopfKapazitaet);
    pruefen(gleich(Satzbild::zahlen, Satzbild::zahlen, Satzbild::zahlenEnde - Satzbild::zahlen),
            "the four 16-bit fields");
    for (size_t k = 0; k < bild.tasten; ++k) {
        pruefen(gleich(bild.preisOffset(k), langesBild.preisOffset(k), 4), "a price");
        pruefen(gleich(bild.bedPreisOffset(k), langesBild.bedPreisOffset(k), 4), "a Bed. price");
        for (size_t t = 0; t < KassenDaten::textZeilen; ++t)
            string(bild.textOffset(t, k), langesBild.textOffset(t, k), KassenDaten::textKapazitaet);
    }
}
