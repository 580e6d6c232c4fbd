#include <gtest/gtest.h>
#include "core/daten/FeldTexte.h"
#include "core/daten/Rasterschritt.h"

namespace {

constexpr Kassentyp K20 = Kassentyp::zwanzigTasten(), K32 = Kassentyp::zweiunddreissigTasten();

struct Fall {
    const char* name;
    int feld;  // the field left; 1: the header line
    Rasterstand stand;
    int ziel;  // 0: no step
    int position;
    std::optional<int> spalten;
};

Rasterstand Stand(Kassentyp typ, int position, bool gescrollt = false, bool fuenf = true, bool vorgabe = false) {
    return {typ, position, gescrollt, fuenf, vorgabe};
}

const Fall Faelle[] = {
    {"Text1UntersteZeileScrollt", TextFeld(1, 15), Stand(K32, 15), PreisFeld(16), 16, {}},
    {"Text1NachDemScrollbalkenSteht", TextFeld(1, 15), Stand(K32, 15, true), 0, 0, {}},
    {"Text1NichtUnten", TextFeld(1, 15), Stand(K32, 16), 0, 0, {}},
    {"Text1Ueber20ScrolltTrotzBalken", TextFeld(1, 21), Stand(K32, 21, true), PreisFeld(22), 22, {}},
    {"Text1Taste20Von32MitBalkenSteht", TextFeld(1, 20), Stand(K32, 20, true), 0, 0, {}},
    {"Text2ScrolltTrotzBalken", TextFeld(2, 15), Stand(K32, 15, true), TextFeld(2, 16), 16, {}},
    {"Taste14Nie", TextFeld(1, 14), Stand(K32, 15), 0, 0, {}},
    {"Text1Taste32FuenfTexte", TextFeld(1, 32), Stand(K32, 32), TextFeld(2, 1), 15, {}},
    {"Text1Taste32EinText", TextFeld(1, 32), Stand(K32, 32, false, false), PreisFeld(1), 15, {}},
    {"Taste32NurGanzUnten", TextFeld(1, 32), Stand(K32, 31), 0, 0, {}},
    {"Text2Taste32", TextFeld(2, 32), Stand(K32, 32), TextFeld(3, 1), 15, {}},
    {"Text3Taste32", TextFeld(3, 32), Stand(K32, 32), TextFeld(4, 1), 15, {}},
    {"Text4Taste32SpaltenRechts", TextFeld(4, 32), Stand(K32, 32), TextFeld(5, 1), 15, 1},
    {"Text5Taste32SpaltenLinks", TextFeld(5, 32), Stand(K32, 32, true), PreisFeld(1), 15, 0},
    {"Text3Taste20", TextFeld(3, 20), Stand(K20, 20), TextFeld(4, 1), 15, {}},
    {"Text3Taste20OhnePositionstest", TextFeld(3, 20), Stand(K20, 17, true), TextFeld(4, 1), 15, {}},
    {"Text1Taste20MitBalkenSteht", TextFeld(1, 20), Stand(K20, 20, true), 0, 0, {}},
    {"Text1Taste20EinText", TextFeld(1, 20), Stand(K20, 20, false, false), PreisFeld(1), 15, {}},
    {"Text1Taste19Bei20Tasten", TextFeld(1, 19), Stand(K20, 19), PreisFeld(20), 20, {}},
    {"Taste21GibtEsBei20TastenNicht", TextFeld(1, 21), Stand(K20, 20), 0, 0, {}},
    {"VorgabeZurNaechstenErstenZeile", TextFeld(1, 15), Stand(K32, 15, false, true, true), TextFeld(1, 16), 16, {}},
    {"VorgabeUmbruchAufText1", TextFeld(1, 32), Stand(K32, 32, false, true, true), TextFeld(1, 1), 15, {}},
    {"PreisfeldScrolltNie", PreisFeld(15), Stand(K32, 15), 0, 0, {}},
    {"BedPreisfeldScrolltNie", BedPreisFeld(32), Stand(K32, 32), 0, 0, {}},
};

class TextfeldSchritt : public ::testing::TestWithParam<Fall> {};

void Vergleichen(const Rasterschritt& s, const Fall& f) {
    EXPECT_EQ(s.ziel, f.ziel);
    if (!f.ziel) return;
    EXPECT_EQ(s.position, f.position);
    EXPECT_EQ(s.spalten, f.spalten);
}

}  // namespace

TEST_P(TextfeldSchritt, ZielUndPosition) {
    Vergleichen(rasterschrittNachTextfeld(GetParam().feld, GetParam().stand), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rasterschritt, TextfeldSchritt, ::testing::ValuesIn(Faelle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rasterschritt, KopfZurueckNachOben) {
    const Fall faelle[] = {
        {"gescrollt", 1, Stand(K32, 20), PreisFeld(1), 15, {}},
        {"oben", 1, Stand(K32, 15), 0, 0, {}},
        {"mitBalken", 1, Stand(K20, 20, true), 0, 0, {}},
        {"vorgabe", 1, Stand(K32, 20, false, true, true), TextFeld(1, 1), 15, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Vergleichen(rasterschrittNachKopf(f.stand), f);
    }
}

TEST(Rasterschritt, FeldZuTasteUndText) {
    for (int k = 1; k <= 32; ++k) {
        for (int n : {PreisFeld(k), BedPreisFeld(k)}) EXPECT_EQ(tasteVonFeld(n), k) << n;
        EXPECT_TRUE(istNormalpreisFeld(PreisFeld(k)));
        EXPECT_FALSE(istNormalpreisFeld(BedPreisFeld(k)));
        for (int t = 1; t <= 5; ++t) {
            EXPECT_EQ(tasteVonFeld(TextFeld(t, k)), k);
            EXPECT_EQ(textVonFeld(TextFeld(t, k)), t);
        }
    }
}
