#include "core/uebertragung/Sendedaten.h"
#include <cmath>
#include <cstddef>
#include "core/preise/Preis.h"

namespace {

constexpr uint8_t Terminator = 0x1B;

void TextAnhaengen(std::vector<uint8_t>& ziel, const std::string& text, size_t laenge) {
    for (size_t i = 0; i < laenge; ++i) ziel.push_back(i < text.size() ? uint8_t(text[i]) : 0x20);
}

void PreisAnhaengen(std::vector<uint8_t>& ziel, int32_t wert) {
    uint32_t w = uint32_t(wert);
    for (int s = 24; s >= 0; s -= 8) ziel.push_back(uint8_t(w >> s));
}

}  // namespace

uint8_t TypByte(int keyCount, bool vorgabeModus) {
    if (keyCount == 20) return vorgabeModus ? 0x05 : 0x06;
    return vorgabeModus ? 0x07 : 0x08;
}

bool IstKassenAntwort(uint8_t byte, int keyCount) {
    return byte == 0x1B || (byte == 0x1C && keyCount == 32);
}

int32_t SendePreis(const std::string& preisText) {
    std::string t = preisText;
    if (t.size() >= 6) t[5] = '.';
    const GeleseneZahl zahl = ZahlErkennen(t);
    if (!zahl.ganzerText) return 0;
    double wert = double(zahl.wert);
    long double hundertstel = std::nearbyint((long double)wert * 100.0L);  // to nearest, ties to even
    if (!(hundertstel >= INT32_MIN && hundertstel <= INT32_MAX)) return 0;
    return int32_t(hundertstel);
}

std::vector<uint8_t> SendedatenZusammenstellen(const FeldTexte& felder, int keyCount, bool vorgabeModus) {
    std::vector<uint8_t> d;
    d.push_back(TypByte(keyCount, vorgabeModus));
    TextAnhaengen(d, felder[1], 20);
    if (vorgabeModus) {
        for (int k = 1; k <= keyCount; ++k) TextAnhaengen(d, felder[size_t(TextFeld(1, k))], 12);
        d.push_back(0x20);
    } else {
        d.insert(d.end(), 7, 0x00);
        for (int k = 1; k <= keyCount; ++k) PreisAnhaengen(d, SendePreis(felder[size_t(PreisFeld(k))]));
        for (int k = 1; k <= keyCount; ++k) PreisAnhaengen(d, SendePreis(felder[size_t(BedPreisFeld(k))]));
        for (int t = 1; t <= 5; ++t)
            for (int k = 1; k <= keyCount; ++k) TextAnhaengen(d, felder[size_t(TextFeld(t, k))], 12);
    }
    uint8_t summe = 0;
    for (size_t i = 1; i < d.size(); ++i) summe = uint8_t(summe + d[i]);
    d.push_back(summe);
    d.push_back(Terminator);
    return d;
}
