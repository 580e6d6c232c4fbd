/*
 * Tests what leaving a price field yields. `preisfeldVerlassen` reads the field's text and, for
 * the normal price column only, computes the new reduced price. It also reports whether that price
 * replaced a different earlier one. `klickLiestPreisNeu` decides whether a click re-reads a price.
 */
#include <gtest/gtest.h>
#include "core/preise/Preisfeld.h"

namespace {

struct Verlassen {
    const char* name;
    Preisspalte spalte;
    std::string feldText;
    int prozent;
    std::string bedPreisBisher;
    std::string text;  // the left field's new text
    bool zuGross;
    // Empty for the reduced-price column, which derives nothing.
    std::optional<std::string> bedPreis;  // none for a Bed. price field
    // True only where the earlier reduced price was not "    0,00" and differs from the new one,
    // including a too-large entry that resets it to zero.
    bool ueberschrieben;
};

const Verlassen faelle[] = {
    {"ZiffernSindHundertstel", Preisspalte::Normalpreis, "150", 10, "    0,00", "    1,50", false, "    1,35", false},
    {"AbgerundetUnterDerHaelfte", Preisspalte::Normalpreis, "115", 10, "    0,00", "    1,15", false, "    1,03",
     false},
    {"Aufgerundet", Preisspalte::Normalpreis, "285", 10, "    0,00", "    2,85", false, "    2,56", false},
    {"Zehn", Preisspalte::Normalpreis, "1005", 10, "    0,00", "   10,05", false, "    9,04", false},
    {"Negativ", Preisspalte::Normalpreis, "-115", 10, "    0,00", "   -1,15", false, "   -1,03", false},
    {"HalbeHundertstelAufwaerts", Preisspalte::Normalpreis, "5", 50, "    0,00", "    0,05", false, "    0,03", false},
    {"EinHundertstel", Preisspalte::Normalpreis, "1", 50, "    0,00", "    0,01", false, "    0,01", false},
    {"BinaerKnappUnterDerHaelfte", Preisspalte::Normalpreis, "50", 1, "    0,00", "    0,50", false, "    0,50", false},
    {"Drittel", Preisspalte::Normalpreis, "100", 33, "    0,00", "    1,00", false, "    0,67", false},
    {"OhneRabatt", Preisspalte::Normalpreis, "150", 0, "    0,00", "    1,50", false, "    1,50", false},
    {"VollerRabattNegativ", Preisspalte::Normalpreis, "-150", 100, "    0,00", "   -1,50", false, "   -0,00", false},
    {"FormatierterText", Preisspalte::Normalpreis, "    1,50", 10, "    0,00", "    1,50", false, "    1,35", false},
    {"GleicherBedPreisOhnePiep", Preisspalte::Normalpreis, "150", 10, "    1,35", "    1,50", false, "    1,35", false},
    {"AndererBedPreisMitPiep", Preisspalte::Normalpreis, "150", 10, "    9,99", "    1,50", false, "    1,35", true},
    {"ZuGrossWirdNull", Preisspalte::Normalpreis, "9999901", 10, "    0,00", "    0,00", true, "    0,00", false},
    {"ZuGrossUndUeberschrieben", Preisspalte::Normalpreis, "9999901", 10, "    1,35", "    0,00", true, "    0,00",
     true},
    {"BedPreisFolgtNichts", Preisspalte::BedPreis, "150", 10, "    9,99", "    1,50", false, std::nullopt, false},
    {"BedPreisZuGross", Preisspalte::BedPreis, "99999999", 10, "    0,00", "    0,00", true, std::nullopt, false},
};

class PreisfeldVerlassen : public ::testing::TestWithParam<Verlassen> {};

}  // namespace

TEST_P(PreisfeldVerlassen, TextBedPreisUndPiep) {
    const Verlassen& f = GetParam();
    // The earlier reduced price is compared with the one derived from the new text and percent.
    const PreisfeldAbschluss a = preisfeldVerlassen(f.spalte, f.feldText, f.prozent, f.bedPreisBisher);
    EXPECT_EQ(a.eingabe.text, f.text);
    EXPECT_EQ(a.eingabe.zuGross, f.zuGross);
    EXPECT_EQ(a.bedPreis, f.bedPreis);
    EXPECT_EQ(a.bedPreisUeberschrieben, f.ueberschrieben);
}

INSTANTIATE_TEST_SUITE_P(Preisfeld, PreisfeldVerlassen, ::testing::ValuesIn(faelle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Preisfeld, NurDerNormalpreisVonTaste22LiestBeimKlickNeu) {
    struct Fall {
        int taste;
        Preisspalte spalte;
        bool neu;
    };
    // Only key 22 in the normal price column re-reads on a click; the neighbouring keys 21 and 23
    // do not.
    for (const Fall f : {Fall{22, Preisspalte::Normalpreis, true},
                         {22, Preisspalte::BedPreis, false},
                         {21, Preisspalte::Normalpreis, false},
                         {23, Preisspalte::Normalpreis, false},
                         {1, Preisspalte::Normalpreis, false}})
        EXPECT_EQ(klickLiestPreisNeu(f.taste, f.spalte), f.neu) << f.taste;
}
