/*
 * Builds test fixtures without the program's codec: record bytes from fixed offsets, price texts
 * by snprintf, a sample record, and the field texts a load of it should show. satzBytes and kurz
 * belong together for the short layout, and felderVon builds on preisText for what a load
 * displays.
 */
#include "support/Testdaten.h"
#include <cstdio>
#include <cstdlib>

std::string satzBytes(const KassenDaten& d, int tasten, char fuell) {
    // Any key count other than 32 gives the short layout. Prices take 4 bytes and texts 13-byte
    // slots, so short prices end at 29+4·20=109 and long ones at 29+4·32=157. Texts start 80 or
    // 128 bytes later, at 189 or 285, and five rows of 260 or 416 bytes end at 1489 or 2365.
    const bool lang = tasten == 32;
    std::string b(lang ? langeSatzLaenge : kurzeSatzLaenge, fuell);
    // Little-endian: 0x1234 over width 2 gives 0x34 then 0x12. Negative prices go in as their
    // two's complement through the uint32_t conversion.
    auto zahl = [&b](size_t o, uint32_t v, int breite) {
        for (int i = 0; i < breite; ++i) b[o + size_t(i)] = char(v >> (8 * i));
    };
    // Writes a length byte, then the kept characters; the rest of the slot keeps the fill
    // character.
    auto text = [&b](size_t o, const std::string& s, size_t kapazitaet) {
        const std::string gehalten = s.substr(0, kapazitaet);
        b[o] = char(gehalten.size());
        b.replace(o + 1, gehalten.size(), gehalten);
    };
    text(0, d.kopf, KassenDaten::kopfKapazitaet);
    zahl(21, uint16_t(d.reserve1), 2);
    zahl(23, uint16_t(d.reserve2), 2);
    zahl(25, d.bedProzent, 2);
    zahl(27, uint16_t(d.reserve3), 2);
    for (size_t k = 0; k < size_t(tasten); ++k) {
        zahl(29 + 4 * k, uint32_t(d.preis[k]), 4);
        zahl((lang ? 157 : 109) + 4 * k, uint32_t(d.bedPreis[k]), 4);
        for (size_t t = 0; t < 5; ++t)
            text((lang ? 285 + 416 * t : 189 + 260 * t) + 13 * k, d.texte[t][k], KassenDaten::textKapazitaet);
    }
    return b;
}

KassenDaten kurz(KassenDaten d) {
    for (size_t k = 20; k < 32; ++k) {
        d.preis[k] = d.bedPreis[k] = 0;
        for (size_t t = 0; t < 5; ++t) d.texte[t][k] = std::string(12, ' ');
    }
    return d;
}

std::string preisText(int32_t hundertstel) {
    // Widening to long long first lets the most negative int32 be negated. For example, -5 gives
    // "-0,05", padded to "   -0,05".
    const long long betrag = std::llabs(hundertstel);
    char b[32];
    std::snprintf(b, sizeof b, "%s%lld,%02lld", hundertstel < 0 ? "-" : "", betrag / 100, betrag % 100);
    const std::string t = b;
    // Texts of 8 characters or more get no padding.
    return std::string(t.size() < 8 ? 8 - t.size() : 0, ' ') + t;
}

KassenDaten beispielDaten(uint16_t prozent) {
    KassenDaten d;
    d.kopf = "KOPF \xC4\xD6\xDC \x80 ZEILE";
    d.bedProzent = prozent;
    for (int k = 1; k <= 32; ++k) {
        // preis is negative for keys divisible by 3 and bedPreis for keys divisible by 4. For k=1
        // the price is 20011+1=20012, shown as 200,12.
        d.preis[size_t(k - 1)] = (k % 3 ? 1 : -1) * (k * 20011 % 999999 + k);
        d.bedPreis[size_t(k - 1)] = (k % 4 ? 1 : -1) * k * 1013;
        for (int t = 1; t <= 5; ++t)
            d.texte[size_t(t - 1)][size_t(k - 1)] =
                std::string("T").append(std::to_string(t)).append("K").append(std::to_string(k)).append("\xE9");
    }
    return d;
}

FeldTexte felderVon(const KassenDaten& d) {
    FeldTexte f;
    f[1] = d.kopf;
    for (int k = 1; k <= 32; ++k) {
        f[size_t(preisFeld(k))] = preisText(d.preis[size_t(k - 1)]);
        f[size_t(bedPreisFeld(k))] = preisText(d.bedPreis[size_t(k - 1)]);
        for (int t = 1; t <= 5; ++t) f[size_t(textFeld(t, k))] = d.texte[size_t(t - 1)][size_t(k - 1)];
    }
    return f;
}

FeldTexte leereFelder() {
    FeldTexte f;
    f[1] = std::string(20, ' ');
    // The 64 price fields (two per key for 32 keys) and the 160 text fields (five per key) follow
    // the header at field 1.
    for (int n = 2; n <= 65; ++n) f[size_t(n)] = "    0,00";
    for (int n = 66; n <= 225; ++n) f[size_t(n)] = std::string(12, ' ');
    return f;
}
