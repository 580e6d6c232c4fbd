#pragma once
// Field texts for transfer tests and what the register must receive of them.
#include <algorithm>
#include <string>
#include <vector>
#include "core/uebertragung/Sendedaten.h"
#include "support/Verketten.h"

// Every key filled: prices 1,50 and -0,05 in turn, Bed. prices 12,34, texts naming text and key.
inline FeldTexte sendeFelder(const std::string& kopf) {
    FeldTexte f;
    f[1] = kopf;
    for (int k = 1; k <= 32; ++k) {
        f[size_t(preisFeld(k))] = k % 2 ? "    1,50" : "   -0,05";
        f[size_t(bedPreisFeld(k))] = "   12,34";
        for (int t = 1; t <= 5; ++t)
            f[size_t(textFeld(t, k))] = verketten("T", std::to_string(t), " TASTE ", std::to_string(k));
    }
    return f;
}

// The data block after the type byte, for the 20-key register with the pad byte.
inline std::vector<uint8_t> erwarteterBlock(const FeldTexte& felder, int tasten, bool vorgabe) {
    auto d = sendedatenZusammenstellen(felder, tasten, vorgabe);
    d.erase(d.begin());
    if (tasten == 20) d.push_back(0x00);
    return d;
}

inline std::string gepolstert(const std::string& s, size_t n) {
    return s.substr(0, n) + std::string(n - std::min(n, s.size()), ' ');
}

// Fields `f` as the register holds what it took of them in a layout: the fields the layout
// carries, padded as the block carries them; the others blank.
inline FeldTexte empfangeneFelder(const FeldTexte& f, int tasten, bool vorgabe) {
    FeldTexte e;
    e[1] = gepolstert(f[1], 20);
    for (int k = 1; k <= 32; ++k) {
        const bool da = k <= tasten;
        e[size_t(preisFeld(k))] = da && !vorgabe ? f[size_t(preisFeld(k))] : "    0,00";
        e[size_t(bedPreisFeld(k))] = da && !vorgabe ? f[size_t(bedPreisFeld(k))] : "    0,00";
        for (int t = 1; t <= 5; ++t)
            e[size_t(textFeld(t, k))] =
                da && (t == 1 || !vorgabe) ? gepolstert(f[size_t(textFeld(t, k))], 12) : std::string(12, ' ');
    }
    return e;
}

// sendeFelder() as the register holds what it took of them.
inline FeldTexte empfangen(const std::string& kopf, int tasten, bool vorgabe) {
    return empfangeneFelder(sendeFelder(kopf), tasten, vorgabe);
}
