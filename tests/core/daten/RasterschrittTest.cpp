/*
 * Tests the step the editor takes when a text field or the header line is left.
 * rasterschrittNachTextfeld and rasterschrittNachKopf return a Rasterschritt whose ziel is the
 * next field, or 0 for none, with a scroll position and an optional column setting. The cases
 * cover both register types and the gescrollt, fuenf and vorgabe flags.
 */
#include <gtest/gtest.h>
#include "core/daten/FeldTexte.h"
#include "core/daten/Rasterschritt.h"

namespace {

constexpr Kassentyp k20 = Kassentyp::zwanzigTasten(), k32 = Kassentyp::zweiunddreissigTasten();

struct Fall {
    const char* name;
    int feld;  // the field left; 1: the header line
    Rasterstand stand;
    int ziel;  // 0: no step
    int position;
    // std::nullopt means the step leaves the column setting unset; 1 and 0 occur only on the wraps
    // from text 4 and text 5.
    std::optional<int> spalten;
};

// By default gescrollt and vorgabe are false and fuenf is true, so a case passes only the flags it
// changes.
Rasterstand stand(Kassentyp typ, int position, bool gescrollt = false, bool fuenf = true, bool vorgabe = false) {
    return {typ, position, gescrollt, fuenf, vorgabe};
}

// Example: text 1 of key 15 at position 15 steps to the price field of key 16 at position 16; at
// position 16, or with gescrollt set, it stays. From key 32 each text row wraps to position 15 and
// the next row of key 1; after the last row it goes to price 1.
const Fall faelle[] = {
    {"Text1UntersteZeileScrollt", textFeld(1, 15), stand(k32, 15), preisFeld(16), 16, {}},
    {"Text1NachDemScrollbalkenSteht", textFeld(1, 15), stand(k32, 15, true), 0, 0, {}},
    {"Text1NichtUnten", textFeld(1, 15), stand(k32, 16), 0, 0, {}},
    {"Text1Ueber20ScrolltTrotzBalken", textFeld(1, 21), stand(k32, 21, true), preisFeld(22), 22, {}},
    {"Text1Taste20Von32MitBalkenSteht", textFeld(1, 20), stand(k32, 20, true), 0, 0, {}},
    {"Text2ScrolltTrotzBalken", textFeld(2, 15), stand(k32, 15, true), textFeld(2, 16), 16, {}},
    {"Taste14Nie", textFeld(1, 14), stand(k32, 15), 0, 0, {}},
    {"Text1Taste32FuenfTexte", textFeld(1, 32), stand(k32, 32), textFeld(2, 1), 15, {}},
    {"Text1Taste32EinText", textFeld(1, 32), stand(k32, 32, false, false), preisFeld(1), 15, {}},
    {"Taste32NurGanzUnten", textFeld(1, 32), stand(k32, 31), 0, 0, {}},
    {"Text2Taste32", textFeld(2, 32), stand(k32, 32), textFeld(3, 1), 15, {}},
    {"Text3Taste32", textFeld(3, 32), stand(k32, 32), textFeld(4, 1), 15, {}},
    {"Text4Taste32SpaltenRechts", textFeld(4, 32), stand(k32, 32), textFeld(5, 1), 15, 1},
    {"Text5Taste32SpaltenLinks", textFeld(5, 32), stand(k32, 32, true), preisFeld(1), 15, 0},
    {"Text3Taste20", textFeld(3, 20), stand(k20, 20), textFeld(4, 1), 15, {}},
    {"Text3Taste20OhnePositionstest", textFeld(3, 20), stand(k20, 17, true), textFeld(4, 1), 15, {}},
    {"Text1Taste20MitBalkenSteht", textFeld(1, 20), stand(k20, 20, true), 0, 0, {}},
    {"Text1Taste20EinText", textFeld(1, 20), stand(k20, 20, false, false), preisFeld(1), 15, {}},
    {"Text1Taste19Bei20Tasten", textFeld(1, 19), stand(k20, 19), preisFeld(20), 20, {}},
    {"Taste21GibtEsBei20TastenNicht", textFeld(1, 21), stand(k20, 20), 0, 0, {}},
    {"VorgabeZurNaechstenErstenZeile", textFeld(1, 15), stand(k32, 15, false, true, true), textFeld(1, 16), 16, {}},
    {"VorgabeUmbruchAufText1", textFeld(1, 32), stand(k32, 32, false, true, true), textFeld(1, 1), 15, {}},
    {"PreisfeldScrolltNie", preisFeld(15), stand(k32, 15), 0, 0, {}},
    {"BedPreisfeldScrolltNie", bedPreisFeld(32), stand(k32, 32), 0, 0, {}},
};

class TextfeldSchritt : public ::testing::TestWithParam<Fall> {};

void vergleichen(const Rasterschritt& s, const Fall& f) {
    EXPECT_EQ(s.ziel, f.ziel);
    // Without a step, position and column setting carry no meaning, so only ziel is compared.
    if (!f.ziel) return;
    EXPECT_EQ(s.position, f.position);
    EXPECT_EQ(s.spalten, f.spalten);
}

}  // namespace

TEST_P(TextfeldSchritt, ZielUndPosition) {
    vergleichen(rasterschrittNachTextfeld(GetParam().feld, GetParam().stand), GetParam());
}

// Each instance is named after its case, so a failure reports its case name; gtest needs these
// names to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Rasterschritt, TextfeldSchritt, ::testing::ValuesIn(faelle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rasterschritt, KopfZurueckNachOben) {
    // From the header at position 20 the step goes back to price 1 at position 15; at position 15
    // nothing happens; with vorgabe set the target is text 1 of key 1.
    const Fall faelle[] = {
        {"gescrollt", 1, stand(k32, 20), preisFeld(1), 15, {}},
        {"oben", 1, stand(k32, 15), 0, 0, {}},
        {"mitBalken", 1, stand(k20, 20, true), 0, 0, {}},
        {"vorgabe", 1, stand(k32, 20, false, true, true), textFeld(1, 1), 15, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        vergleichen(rasterschrittNachKopf(f.stand), f);
    }
}

TEST(Rasterschritt, FeldZuTasteUndText) {
    for (int k = 1; k <= 32; ++k) {
        for (int n : {preisFeld(k), bedPreisFeld(k)}) EXPECT_EQ(tasteVonFeld(n), k) << n;
        EXPECT_TRUE(istNormalpreisFeld(preisFeld(k)));
        EXPECT_FALSE(istNormalpreisFeld(bedPreisFeld(k)));
        for (int t = 1; t <= 5; ++t) {
            EXPECT_EQ(tasteVonFeld(textFeld(t, k)), k);
            EXPECT_EQ(textVonFeld(textFeld(t, k)), t);
        }
    }
}
