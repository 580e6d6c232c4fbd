/*
 * Builds the frame sent to the register. It starts with a type byte and a header text. Preset mode
 * follows with the key texts and a filler byte. Otherwise come a null block, two price rows as
 * 32-bit big-endian hundredths and five rows of key texts. A one-byte sum and the terminator close
 * it.
 */
#include "core/uebertragung/Sendedaten.h"
#include <cmath>
#include <cstddef>
#include "core/preise/Preis.h"

namespace {

void textAnhaengen(std::vector<uint8_t>& ziel, const std::string& text, size_t laenge) {
    // Truncates longer text and pads shorter text with spaces to exactly laenge bytes.
    for (size_t i = 0; i < laenge; ++i) ziel.push_back(i < text.size() ? uint8_t(text[i]) : Sendeformat::leerzeichen);
}

void preisAnhaengen(std::vector<uint8_t>& ziel, int32_t wert) {
    // Two's complement, most significant byte first: 1250 gives 00 00 04 E2, -1 gives FF FF FF FF.
    uint32_t w = uint32_t(wert);
    for (int s = 24; s >= 0; s -= 8) ziel.push_back(uint8_t(w >> s));
}

}  // namespace

int32_t sendePreis(const std::string& preisText) {
    std::string t = preisText;
    // Index 5 becomes the decimal point whatever it held, so "1234,56" reads as "1234.56".
    if (t.size() >= 6) t[5] = '.';
    const GeleseneZahl zahl = zahlErkennen(t);
    // Text that is not wholly a number sends 0.
    if (!zahl.ganzerText) return 0;
    double wert = double(zahl.wert);
    long double hundertstel = std::nearbyint((long double)wert * 100.0L);  // to nearest, ties to even
    // Out of int32 range, or NaN, which fails both comparisons, sends 0.
    if (!(hundertstel >= INT32_MIN && hundertstel <= INT32_MAX)) return 0;
    return int32_t(hundertstel);
}

std::vector<uint8_t> sendedatenZusammenstellen(const FeldTexte& felder, int tastenzahl, bool vorgabeModus) {
    using namespace Sendeformat;
    const Aufbau aufbau{{Kassentyp::ausTastenzahl(tastenzahl), vorgabeModus}};
    const int tasten = aufbau.art.typ.tastenZahl();
    std::vector<uint8_t> d;
    d.reserve(aufbau.terminatorStelle() + 1);
    d.push_back(typByte(aufbau.art));
    textAnhaengen(d, felder[1], kopfLaenge);
    if (vorgabeModus) {
        for (int k = 1; k <= tasten; ++k) textAnhaengen(d, felder[size_t(textFeld(1, k))], textLaenge);
        d.push_back(vorgabeFueller);
    } else {
        d.insert(d.end(), nullblockLaenge, nullblockByte);
        for (int k = 1; k <= tasten; ++k) preisAnhaengen(d, sendePreis(felder[size_t(preisFeld(k))]));
        for (int k = 1; k <= tasten; ++k) preisAnhaengen(d, sendePreis(felder[size_t(bedPreisFeld(k))]));
        for (int t = 1; t <= 5; ++t)
            for (int k = 1; k <= tasten; ++k) textAnhaengen(d, felder[size_t(textFeld(t, k))], textLaenge);
    }
    uint8_t summe = 0;
    // Sums from index 1, leaving out the type byte, modulo 256; the terminator comes after the
    // sum.
    for (size_t i = 1; i < d.size(); ++i) summe = uint8_t(summe + d[i]);
    d.push_back(summe);
    d.push_back(terminator);
    return d;
}
