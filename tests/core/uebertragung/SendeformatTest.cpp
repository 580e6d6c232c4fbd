/*
 * Compares the composed bytes with hand-written golden transmissions. It also checks Sendeformat's
 * description of each of the four kinds against those transmissions: type byte, block length,
 * terminator position, bytes per tick, pad byte and the reverse lookup from a type byte. Further
 * cases fix which register bytes count as an answer, and the tick intervals.
 */
#include <gtest/gtest.h>
#include "core/uebertragung/Sendedaten.h"
#include "core/uebertragung/Sendeformat.h"
#include "support/Goldsendungen.h"

namespace {

using std::chrono::milliseconds;

class GoldsendungFall : public ::testing::TestWithParam<Goldsendung> {};

}  // namespace

// The sender's bytes against the hand-written transmission; the pad byte is the sender's buffer's.
TEST_P(GoldsendungFall, SenderSchreibtDieGoldsendung) {
    const Goldsendung g = GetParam();
    std::vector<uint8_t> d = sendedatenZusammenstellen(goldFelder(), g.tasten, g.vorgabe);
    // For 20 keys the golden bytes end with a 0x00 pad after the terminator, which the composed
    // block does not contain.
    if (g.tasten == 20) d.push_back(0x00);
    EXPECT_EQ(d, g.bytes);
}

TEST_P(GoldsendungFall, AufbauUndTaktDerArt) {
    const Goldsendung g = GetParam();
    const Sendeformat::Art art{Kassentyp::ausTastenzahl(g.tasten), g.vorgabe};
    const Sendeformat::Aufbau a{art};
    EXPECT_EQ(Sendeformat::typByte(art), g.bytes[0]);
    // The block length counts everything after the type byte, the 20-key pad included.
    EXPECT_EQ(a.datenblockLaenge(), g.bytes.size() - 1);
    // With the pad last, the 20-key terminator is the second-to-last byte.
    EXPECT_EQ(a.terminatorStelle(), g.tasten == 20 ? g.bytes.size() - 2 : g.bytes.size() - 1);
    EXPECT_EQ(size_t(Sendeformat::bytesJeTakt(art.typ)), g.jeTakt);
    EXPECT_EQ(Sendeformat::hatFuellbyte(art.typ), g.tasten == 20);
    const std::optional<Sendeformat::Art> zurueck = Sendeformat::artVonTypByte(g.bytes[0]);
    ASSERT_TRUE(zurueck);
    EXPECT_EQ(zurueck->typ.tastenZahl(), g.tasten);
    EXPECT_EQ(zurueck->vorgabe, g.vorgabe);
}

INSTANTIATE_TEST_SUITE_P(AlleVier, GoldsendungFall, ::testing::ValuesIn(goldsendungen()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sendeformat, NurTypbytesKuendigenEinenBlockAn) {
    for (const uint8_t b : {0x00, 0x04, 0x09, 0x1B, 0x1C, 0xFF}) EXPECT_FALSE(Sendeformat::artVonTypByte(b)) << int(b);
}

TEST(Sendeformat, Kassenantwort) {
    struct Fall {
        uint8_t byte;
        int tasten;
        bool antwort;
    };
    // 0x1B answers either register type; 0x1C counts only from a 32-key register.
    for (const Fall f : {Fall{0x1B, 20, true},
                         {0x1C, 20, false},
                         {0x1B, 32, true},
                         {0x1C, 32, true},
                         {0x00, 32, false},
                         {0x06, 20, false},
                         {0x1D, 32, false}})
        EXPECT_EQ(Sendeformat::istKassenAntwort(f.byte, Kassentyp::ausTastenzahl(f.tasten)), f.antwort)
            << int(f.byte) << " " << f.tasten;
}

TEST(Sendeformat, Takt) {
    EXPECT_EQ(Sendeformat::ersterTakt, milliseconds(330));
    struct Fall {
        int verzoegerung;
        milliseconds abstand;
    };
    // The cases follow 10 ms per delay step plus 20 ms: delay 1 gives 30 ms, delay 9999 gives
    // 100010 ms.
    for (const Fall f : {Fall{1, milliseconds(30)},
                         {3, milliseconds(50)},
                         {5, milliseconds(70)},
                         {7, milliseconds(90)},
                         {9999, milliseconds(100010)}})
        EXPECT_EQ(Sendeformat::taktabstand(f.verzoegerung), f.abstand) << f.verzoegerung;
}
