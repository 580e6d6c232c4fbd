#include "support/Testdaten.h"
#include <cstdio>
#include <cstdlib>

std::string SatzBytes(const KassenDaten& d, int tasten, char fuell) {
    const bool lang = tasten == 32;
    std::string b(lang ? LangeSatzLaenge : KurzeSatzLaenge, fuell);
    auto zahl = [&b](size_t o, uint32_t v, int breite) {
        for (int i = 0; i < breite; ++i) b[o + size_t(i)] = char(v >> (8 * i));
    };
    auto text = [&b](size_t o, const std::string& s, size_t kapazitaet) {
        const std::string gehalten = s.substr(0, kapazitaet);
        b[o] = char(gehalten.size());
        b.replace(o + 1, gehalten.size(), gehalten);
    };
    text(0, d.Kopf, KassenDaten::KopfKapazitaet);
    zahl(21, uint16_t(d.Reserve1), 2);
    zahl(23, uint16_t(d.Reserve2), 2);
    zahl(25, d.BedProzent, 2);
    zahl(27, uint16_t(d.Reserve3), 2);
    for (size_t k = 0; k < size_t(tasten); ++k) {
        zahl(29 + 4 * k, uint32_t(d.Preis[k]), 4);
        zahl((lang ? 157 : 109) + 4 * k, uint32_t(d.BedPreis[k]), 4);
        for (size_t t = 0; t < 5; ++t)
            text((lang ? 285 + 416 * t : 189 + 260 * t) + 13 * k, d.Texte[t][k], KassenDaten::TextKapazitaet);
    }
    return b;
}

KassenDaten Kurz(KassenDaten d) {
    for (size_t k = 20; k < 32; ++k) {
        d.Preis[k] = d.BedPreis[k] = 0;
        for (size_t t = 0; t < 5; ++t) d.Texte[t][k] = std::string(12, ' ');
    }
    return d;
}

std::string PreisText(int32_t hundertstel) {
    const long long betrag = std::llabs(hundertstel);
    char b[32];
    std::snprintf(b, sizeof b, "%s%lld,%02lld", hundertstel < 0 ? "-" : "", betrag / 100, betrag % 100);
    const std::string t = b;
    return std::string(t.size() < 8 ? 8 - t.size() : 0, ' ') + t;
}

KassenDaten BeispielDaten(uint16_t prozent) {
    KassenDaten d;
    d.Kopf = "KOPF \xC4\xD6\xDC \x80 ZEILE";
    d.BedProzent = prozent;
    for (int k = 1; k <= 32; ++k) {
        d.Preis[size_t(k - 1)] = (k % 3 ? 1 : -1) * (k * 20011 % 999999 + k);
        d.BedPreis[size_t(k - 1)] = (k % 4 ? 1 : -1) * k * 1013;
        for (int t = 1; t <= 5; ++t)
            d.Texte[size_t(t - 1)][size_t(k - 1)] = std::string("T").append(std::to_string(t)).append("K").append(std::to_string(k)).append("\xE9");
    }
    return d;
}

FeldTexte FelderVon(const KassenDaten& d) {
    FeldTexte f;
    f[1] = d.Kopf;
    for (int k = 1; k <= 32; ++k) {
        f[size_t(PreisFeld(k))] = PreisText(d.Preis[size_t(k - 1)]);
        f[size_t(BedPreisFeld(k))] = PreisText(d.BedPreis[size_t(k - 1)]);
        for (int t = 1; t <= 5; ++t) f[size_t(TextFeld(t, k))] = d.Texte[size_t(t - 1)][size_t(k - 1)];
    }
    return f;
}

FeldTexte LeereFelder() {
    FeldTexte f;
    f[1] = std::string(20, ' ');
    for (int n = 2; n <= 65; ++n) f[size_t(n)] = "    0,00";
    for (int n = 66; n <= 225; ++n) f[size_t(n)] = std::string(12, ' ');
    return f;
}
