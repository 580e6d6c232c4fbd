/*
 * Checks the byte layout of a register data record and the Windows-1252 conversion its texts use.
 * Each test builds a record with muster and compares it with satzBytes from the test support. The
 * encoder's output is checked against those bytes, and the decoder's result against the record,
 * for the 32-key layout of 2365 bytes and the 20-key layout. Offsets follow from the sizes: a
 * 21-byte header, four 2-byte values, two tables of 32 four-byte prices ending at 285, then five
 * texts of 32 slots of 13 bytes.
 */
#include <gtest/gtest.h>
#include "core/daten/Cp1252.h"
#include "core/daten/KassenDaten.h"
#include "support/Testdaten.h"
#include "support/Verketten.h"

namespace {

// A record in which every field differs from every other, so that a field read from or written
// to the wrong offset shows. Texts vary in length and use bytes of the whole set.
KassenDaten muster(int tasten) {
    KassenDaten d;
    d.kopf = "Kopf\x80\xE4\xFF-0123456789AB";  // 20 characters
    d.reserve1 = 0x1234;
    d.reserve2 = -2;
    d.bedProzent = 0xBEEF;
    d.reserve3 = 0x7F01;
    for (int k = 0; k < 32; ++k) {
        const bool da = k < tasten;
        // Prices alternate in sign, from 0x01020304 for key 1 to -(0x01020304 + 977) for key 2, so
        // a sign or byte-order slip in any slot shows.
        d.preis[size_t(k)] = da ? (k % 2 ? -1 : 1) * (0x01020304 + 977 * k) : 0;
        d.bedPreis[size_t(k)] = da ? -0x00F0E0D0 - 131 * k : 0;
        for (int t = 0; t < 5; ++t) {
            std::string s =
                da ? verketten("t", std::to_string(t + 1), "k", std::to_string(k + 1)) : std::string(12, ' ');
            if (da) {
                s += char(0x80 + 5 * t + k);
                // Example: k 3, t 2 gives "t3k4" plus one byte, five characters kept at length 5;
                // k 10, t 1 gives six characters padded with 'B' to 11.
                s.resize(size_t((k + t) % 13), char('A' + t));  // lengths 0..12
            }
            d.texte[size_t(t)][size_t(k)] = s;
        }
    }
    return d;
}

}  // namespace

TEST(Cp1252, RoundTripAllBytes) {
    std::string alle;
    for (int b = 0; b < 256; ++b) alle.push_back(char(b));
    EXPECT_EQ(textZuCp1252(cp1252ZuText(alle)), alle);
    EXPECT_EQ(cp1252ZuText("\x80\x8A\x9F"), QString::fromUtf8("€ŠŸ"));
    EXPECT_EQ(textZuCp1252(QString::fromUtf8("Ä€Ω")), std::string("\xC4\x80?"));
    EXPECT_EQ(nurCp1252(QString::fromUtf8("AΩB")), QString("AB"));
}

TEST(KassenDaten, WritesEveryFieldAtItsOffset) {
    const KassenDaten d = muster(32);
    const std::string erwartet = satzBytes(d, 32, '\0');
    const std::string b = kassenDatenKodieren(d);
    ASSERT_EQ(b.size(), 2365u);
    for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(int(uint8_t(b[i])), int(uint8_t(erwartet[i]))) << "offset " << i;
}

TEST(KassenDaten, ReadsBothLayoutsIgnoringUnusedBytes) {
    for (int tasten : {32, 20}) {
        SCOPED_TRACE(tasten);
        const KassenDaten d = muster(tasten);
        // The short case carries only 20 keys, so the match with muster(20) also shows that keys
        // 21 to 32 come back as zero prices and twelve blanks; the 0xEE filler must reach no
        // field.
        const auto gelesen = kassenDatenDekodieren(satzBytes(d, tasten, '\xEE'));
        ASSERT_TRUE(gelesen);
        EXPECT_EQ(gelesen->kopf, d.kopf);
        EXPECT_EQ(gelesen->reserve1, d.reserve1);
        EXPECT_EQ(gelesen->reserve2, d.reserve2);
        EXPECT_EQ(gelesen->bedProzent, d.bedProzent);
        EXPECT_EQ(gelesen->reserve3, d.reserve3);
        for (size_t k = 0; k < 32; ++k) {
            EXPECT_EQ(gelesen->preis[k], d.preis[k]) << "key " << k + 1;
            EXPECT_EQ(gelesen->bedPreis[k], d.bedPreis[k]) << "key " << k + 1;
            for (size_t t = 0; t < 5; ++t)
                EXPECT_EQ(gelesen->texte[t][k], d.texte[t][k]) << "text " << t + 1 << " key " << k + 1;
        }
    }
}

TEST(KassenDaten, RoundTrip) {
    const KassenDaten d = muster(32);
    EXPECT_EQ(kassenDatenDekodieren(kassenDatenKodieren(d)), d);
}

// The length alone picks the layout; bytes beyond the chosen layout are ignored.
TEST(KassenDaten, LayoutByLength) {
    const std::string lang = satzBytes(muster(32), 32, '\0');
    const std::string kurz = satzBytes(muster(20), 20, '\0');
    struct Fall {
        size_t laenge;
        const std::string* quelle;  // nullptr: not readable
    } faelle[] = {{0, nullptr},  {1488, nullptr}, {1489, &kurz}, {2000, &kurz},
                  {2364, &kurz}, {2365, &lang},   {3000, &lang}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.laenge);
        std::string bytes = f.quelle ? *f.quelle : lang;
        bytes.resize(f.laenge, '\x5A');
        const auto gelesen = kassenDatenDekodieren(bytes);
        if (!f.quelle) {
            EXPECT_FALSE(gelesen);
            continue;
        }
        ASSERT_TRUE(gelesen);
        EXPECT_EQ(*gelesen, muster(f.quelle == &lang ? 32 : 20));
    }
}

TEST(KassenDaten, LengthBytesAboveCapacityReadAsCapacity) {
    std::string b = satzBytes(muster(32), 32, 'x');
    for (auto [laenge, kopf] : {std::pair{21, 20u}, {255, 20u}}) {
        b[0] = char(laenge);
        EXPECT_EQ(kassenDatenDekodieren(b)->kopf.size(), kopf);
    }
    // 285 skips the header, the four small values and both price tables; 416 skips the 32 slots of
    // text 1; 13·2 skips keys 1 and 2.
    const size_t text2Taste3 = 285 + 416 + 13 * 2;
    for (int laenge : {13, 200, 255}) {
        b[text2Taste3] = char(laenge);
        const auto d = kassenDatenDekodieren(b);
        EXPECT_EQ(d->texte[1][2], b.substr(text2Taste3 + 1, 12));
        EXPECT_EQ(d->texte[1][3], muster(32).texte[1][3]);  // the neighbour is not disturbed
    }
}

TEST(KassenDaten, WriterCutsLongStrings) {
    KassenDaten d;
    d.kopf = std::string(25, 'K');
    d.texte[4][31] = std::string(15, 'T');
    const std::string b = kassenDatenKodieren(d);
    EXPECT_EQ(b.size(), 2365u);
    EXPECT_EQ(b.substr(0, 21), verketten("\x14", std::string(20, 'K')));
    EXPECT_EQ(b.substr(2352, 13), verketten("\x0C", std::string(12, 'T')));
    EXPECT_EQ(b[21], '\0');  // Reserve1 not overrun
}
