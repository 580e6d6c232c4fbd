/*
 * Checks the byte layout that sendedatenZusammenstellen produces. A parameterized test fills every
 * field with a distinct value and walks each of the four layouts (20 or 32 keys, normal or default
 * texts) byte by byte. It checks the type byte and the 20-byte header, then either the per-key
 * default texts and a filler blank, or seven zero bytes, big-endian prices, Bed. prices and five
 * 12-byte text columns. It ends with the checksum and the 0x1B terminator. Further tests cover
 * empty and overlong texts, the checksum arithmetic and sendePreis parsing.
 */
#include <gtest/gtest.h>
#include <numeric>
#include "core/uebertragung/Sendedaten.h"
#include "support/Testdaten.h"

namespace {

// Every third key gets a negative price so the sign bytes are exercised: key 1 gives 12345, key 3
// gives -303.
int32_t preisVon(int k) { return k % 3 == 0 ? -(k * 101) : k * 12345; }
// Small keys come out negative and larger ones positive: key 1 gives -43, key 8 gives 6.
int32_t bedPreisVon(int k) { return k * 7 - 50; }
std::string textVon(int t, int k) { return "T" + std::to_string(t) + "K" + std::to_string(k); }

// Every field different, so that a byte in the wrong place shows.
FeldTexte fixture() {
    FeldTexte f;
    f[1] = "KOPF \xC4\x80 ZEILE";  // Windows-1252 bytes go out as they stand
    for (int k = 1; k <= 32; ++k) {
        f[size_t(preisFeld(k))] = preisText(preisVon(k));
        f[size_t(bedPreisFeld(k))] = preisText(bedPreisVon(k));
        for (int t = 1; t <= 5; ++t) f[size_t(textFeld(t, k))] = textVon(t, k);
    }
    return f;
}

// Cuts to n bytes, then pads with blanks to exactly n: "T1K1" at 12 becomes "T1K1" followed by
// eight blanks.
std::string gepolstert(const std::string& s, size_t n) {
    std::string r = s.substr(0, n);
    return r + std::string(n - r.size(), ' ');
}

std::string bytes(const std::vector<uint8_t>& d, size_t ab, size_t n) {
    return std::string(d.begin() + long(ab), d.begin() + long(ab + n));
}

// Reads four bytes, most significant first, as a signed value; FF FF FF 9C gives -100.
int32_t grossEndian(const std::vector<uint8_t>& d, size_t ab) {
    return int32_t(uint32_t(d[ab]) << 24 | uint32_t(d[ab + 1]) << 16 | uint32_t(d[ab + 2]) << 8 | d[ab + 3]);
}

// One of the four layouts: the key count, the default-text mode, its type byte and the index of
// the 0x1B terminator, which is also the last byte.
struct Layout {
    int keys;
    bool vorgabe;
    uint8_t typ;
    size_t terminator;  // N
};

class SendedatenLayout : public ::testing::TestWithParam<Layout> {};

}  // namespace

TEST_P(SendedatenLayout, JedesFeldAnSeinerStelle) {
    const Layout l = GetParam();
    const FeldTexte f = fixture();
    const std::vector<uint8_t> d = sendedatenZusammenstellen(f, l.keys, l.vorgabe);
    const size_t anzahl = size_t(l.keys);
    ASSERT_EQ(d.size(), l.terminator + 1);
    EXPECT_EQ(d[0], l.typ);
    EXPECT_EQ(bytes(d, 1, 20), gepolstert(f[1], 20));
    size_t ende;  // first byte after the fields
    if (l.vorgabe) {
        for (size_t k = 1; k <= anzahl; ++k)
            EXPECT_EQ(bytes(d, 21 + 12 * (k - 1), 12), gepolstert(textVon(1, int(k)), 12)) << "key " << k;
        EXPECT_EQ(d[21 + 12 * anzahl], 0x20) << "filler";
        // Header and default texts end with one filler blank: at 20 keys, 22 + 240 = 262 is the
        // checksum and 263 the terminator.
        ende = 22 + 12 * anzahl;
    } else {
        // In the normal layout, seven zero bytes follow the header, then all prices, then all Bed.
        // prices, then the five text columns, each ordered by key.
        EXPECT_EQ(bytes(d, 21, 7), std::string(7, '\0'));
        for (size_t k = 1; k <= anzahl; ++k) {
            EXPECT_EQ(grossEndian(d, 28 + 4 * (k - 1)), preisVon(int(k))) << "price " << k;
            EXPECT_EQ(grossEndian(d, 28 + 4 * anzahl + 4 * (k - 1)), bedPreisVon(int(k))) << "Bed. " << k;
            for (size_t t = 1; t <= 5; ++t)
                EXPECT_EQ(bytes(d, 28 + 8 * anzahl + 12 * anzahl * (t - 1) + 12 * (k - 1), 12),
                          gepolstert(textVon(int(t), int(k)), 12))
                    << "text " << t << " key " << k;
        }
        // Each key takes 4 + 4 + 5·12 = 68 bytes, so the checksum sits at 1388 for 20 keys and at
        // 2204 for 32 keys.
        ende = 28 + 8 * anzahl + 60 * anzahl;
    }
    ASSERT_EQ(ende, l.terminator - 1) << "the checksum follows the fields";
    // The sum starts after the type byte and stops before the checksum byte itself.
    const unsigned summe = std::accumulate(d.begin() + 1, d.begin() + long(ende), 0u);
    EXPECT_EQ(d[ende], uint8_t(summe % 256));
    EXPECT_EQ(d[l.terminator], 0x1B);
}

INSTANTIATE_TEST_SUITE_P(AlleVier, SendedatenLayout,
                         ::testing::Values(Layout{20, false, 0x06, 1389}, Layout{32, false, 0x08, 2205},
                                           Layout{20, true, 0x05, 263}, Layout{32, true, 0x07, 407}));

TEST(Sendedaten, TexteLeerUndZuLang) {
    FeldTexte f;  // every field empty
    f[textFeld(1, 3)] = "ABCDEFGHIJKLMNOPQ";
    f[textFeld(5, 32)] = "\x80\xDF";
    auto d = sendedatenZusammenstellen(f, 32, false);
    EXPECT_EQ(bytes(d, 1, 20), std::string(20, ' '));
    // 32 prices and 32 Bed. prices fill 256 bytes from offset 28, so the texts start at 28 + 8·32
    // = 284.
    EXPECT_EQ(bytes(d, 28, 256), std::string(256, '\0')) << "empty prices read as 0";
    EXPECT_EQ(bytes(d, 284, 12), std::string(12, ' '));
    EXPECT_EQ(bytes(d, 284 + 24, 12), "ABCDEFGHIJKL");
    // Text 5 of key 32 sits at 284 + 4·384 + 31·12 = 2192; bytes above 0x7F pass through
    // unchanged.
    EXPECT_EQ(bytes(d, 2192, 12), "\x80\xDF" + std::string(10, ' '));
    f[1] = "EINE KOPFZEILE DIE ZU LANG IST";
    d = sendedatenZusammenstellen(f, 20, true);
    // An overlong header is cut at 20 bytes, and the first default text follows directly.
    EXPECT_EQ(bytes(d, 1, 20), "EINE KOPFZEILE DIE Z");
    EXPECT_EQ(d[21], ' ');
}

TEST(Sendedaten, Pruefsumme) {
    // 20 keys, default texts, all blank: 261 blanks from the header through the filler.
    FeldTexte f;
    auto d = sendedatenZusammenstellen(f, 20, true);
    // 20 header blanks + 240 text blanks + 1 filler = 261; 261·0x20 = 0x20A0, whose low byte 0xA0
    // is the checksum.
    EXPECT_EQ(d[262], uint8_t(261 * 0x20 % 256));  // 0x20A0
    f[1] = "!";                                    // 0x21 instead of a blank
    d = sendedatenZusammenstellen(f, 20, true);
    // One blank raised by one moves the sum to 0xA1.
    EXPECT_EQ(d[262], 0xA1);
    // Modulo 256, without the type byte.
    f[1] = "";
    f[textFeld(1, 1)] = std::string(12, '\xFF');
    d = sendedatenZusammenstellen(f, 20, true);
    // Twelve blanks replaced by 0xFF bytes leave 249 blanks in the sum.
    EXPECT_EQ(d[262], uint8_t((249 * 0x20 + 12 * 0xFF) % 256));
}

TEST(Sendedaten, Preise) {
    struct {
        const char* text;
        int32_t hundertstel;
    } faelle[] = {
        {"    0,00", 0},
        {"    1,00", 100},
        {"   12,34", 1234},
        {"   -1,00", -100},
        {"   -0,00", 0},
        {"99999,99", 9999999},
        {"-9999,99", -999999},
        {"    0,05", 5},
        {"  123,45", 12345},
        // Not read as a number as a whole: 0, not the leading digits.
        {"", 0},
        {"-", 0},
        {"   1x,00", 0},
        {"  12,3x", 0},
        {"   - 1,00", 0},
        {"12,34   ", 0},
        // Texts shorter than six characters are read as they stand.
        {"15", 1500},
        {"-7", -700},
        {"1,5", 0},
        // A third decimal: the hundredths round to nearest, ties to even.
        {"    0,125", 12},
        {"    0,375", 38},
        {"    1,505", 150},
        // An amount beyond 32 bits is not a price.
        {"123451E10", 0},
    };
    for (auto f : faelle) EXPECT_EQ(sendePreis(f.text), f.hundertstel) << '"' << f.text << '"';

    FeldTexte felder;
    felder[preisFeld(1)] = "   -1,00";
    felder[preisFeld(2)] = "    0,00";
    felder[bedPreisFeld(20)] = "   12,34";
    felder[preisFeld(3)] = "    A,BC";
    auto d = sendedatenZusammenstellen(felder, 20, false);
    // -1,00 is -100 hundredths, sent as big-endian two's complement FF FF FF 9C.
    EXPECT_EQ(bytes(d, 28, 4), "\xFF\xFF\xFF\x9C");
    EXPECT_EQ(bytes(d, 32, 4), std::string(4, '\0'));
    // Key 3's price text holds letters, so it goes out as 0.
    EXPECT_EQ(bytes(d, 36, 4), std::string(4, '\0'));
    // Bed. prices start at 28 + 4·20 = 108; key 20 sits at 108 + 76, and 1234 is 0x04D2.
    EXPECT_EQ(bytes(d, 108 + 4 * 19, 4), std::string("\0\0\x04\xD2", 4));
}
