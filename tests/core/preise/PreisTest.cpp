/*
 * Tests the price rules of the till. `preisEingabeLesen` reads a field's text into an amount, the
 * text shown afterwards and a too-large flag, and `bedPreisText` derives the reduced price from
 * that amount and a percent. `preisFormat` rounds a double into the eight-character "nnnnn,nn"
 * form. `preisZuText` and `textZuPreis` convert between hundredths and that text, and `zahlLesen`
 * is the lenient number reader. Exhaustive loops check the whole allowed range both ways.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "core/preise/Preis.h"
#include "support/Verketten.h"

namespace {

// The amount of a normal price field as leaving it computes it.
double betrag(const std::string& feldText) { return preisEingabeLesen(feldText).betrag; }

struct BedFall {
    const char* preis;
    int prozent;
    const char* bed;
};

class BedPreis : public testing::TestWithParam<BedFall> {};

TEST_P(BedPreis, FolgtDemNormalpreis) {
    const BedFall& f = GetParam();
    // The normal price goes through the field reader first, so formatted texts and raw digits give
    // the same amount. The cases fix edge roundings: 1,15 at 10 % (1,035) shows 1,03, while 0,05
    // at 50 % (0,025) shows 0,03. A full reduction of a negative price keeps its minus, "-0,00".
    EXPECT_EQ(bedPreisText(betrag(f.preis), f.prozent), f.bed) << "price " << f.preis << " at " << f.prozent << "%";
}

INSTANTIATE_TEST_SUITE_P(Rundung, BedPreis,
                         testing::Values(BedFall{"    1,50", 10, "    1,35"}, BedFall{"    1,15", 10, "    1,03"},
                                         BedFall{"    2,85", 10, "    2,56"}, BedFall{"   10,05", 10, "    9,04"},
                                         BedFall{"   -1,15", 10, "   -1,03"}, BedFall{"    9,95", 50, "    4,97"},
                                         BedFall{"    0,05", 50, "    0,03"}, BedFall{"    0,03", 50, "    0,02"},
                                         BedFall{"    0,01", 50, "    0,01"}, BedFall{"    0,50", 1, "    0,50"},
                                         BedFall{"    2,50", 5, "    2,38"}, BedFall{"    1,00", 33, "    0,67"},
                                         BedFall{"  123,45", 0, "  123,45"}, BedFall{"-9999,99", 0, "-9999,99"},
                                         BedFall{"99999,00", 0, "99999,00"}, BedFall{"    1,50", 100, "    0,00"},
                                         BedFall{"   -1,50", 100, "   -0,00"}, BedFall{"99999,00", 10, "89999,10"},
                                         BedFall{"-9999,99", 15, "-8499,99"}));

struct FormatFall {
    double wert;
    const char* text;
};

class Format : public testing::TestWithParam<FormatFall> {};

// Taken to 17 significant places first, then rounded half away from zero: 0,495 and 0,015 lie
// just below the half and still round up, 1,035 lies further below and does not.
TEST_P(Format, RundetWieDieKasse) { EXPECT_EQ(preisFormat(GetParam().wert), GetParam().text) << GetParam().wert; }

// The text is always eight characters, right aligned with a comma at index 5. 99,995 grows to "
// 100,00", and −0,0 keeps its minus as "   -0,00".
INSTANTIATE_TEST_SUITE_P(Werte, Format,
                         testing::Values(FormatFall{1.03499999999999992006, "    1,03"}, FormatFall{0.495, "    0,50"},
                                         FormatFall{0.015, "    0,02"}, FormatFall{1.005, "    1,00"},
                                         FormatFall{2.675, "    2,67"}, FormatFall{12.345, "   12,35"},
                                         FormatFall{1234.565, " 1234,57"}, FormatFall{15.999, "   16,00"},
                                         FormatFall{99.995, "  100,00"}, FormatFall{-0.005, "   -0,01"},
                                         FormatFall{-0.0, "   -0,00"}, FormatFall{99999.0, "99999,00"},
                                         FormatFall{9.999, "   10,00"}));

struct EingabeFall {
    const char* feld;  // the field's text when it is left
    const char* text;  // shown afterwards
    bool piep;
};

class PreisVerlassen : public testing::TestWithParam<EingabeFall> {};

// The round trip through `textZuPreis` ensures the shown text holds the same hundredths as the
// amount, so what is saved equals what is shown.
TEST_P(PreisVerlassen, ZeigtDenPreistext) {
    const EingabeFall& f = GetParam();
    const PreisEingabe e = preisEingabeLesen(f.feld);
    EXPECT_EQ(e.text, f.text) << "field text \"" << f.feld << "\"";
    EXPECT_EQ(e.zuGross, f.piep) << "field text \"" << f.feld << "\"";
    EXPECT_EQ(textZuPreis(e.text), std::lround(e.betrag * 100)) << "saves another amount";
}

// Plain digits are hundredths ("150" gives 1,50). Positives go up to 9999900 and negatives down to
// −999999. Beyond either limit the field shows 0,00 and `zuGross` asks for a beep, while "-
// 1,5" also shows 0,00 but without a beep.
INSTANTIATE_TEST_SUITE_P(
    Eingaben, PreisVerlassen,
    testing::Values(EingabeFall{"150", "    1,50", false}, EingabeFall{"5", "    0,05", false},
                    EingabeFall{"1,5", "    0,15", false}, EingabeFall{"1,50", "    1,50", false},
                    EingabeFall{"1,505", "    1,50", false}, EingabeFall{"12,", "    0,12", false},
                    EingabeFall{"0150", "    1,50", false}, EingabeFall{"", "    0,00", false},
                    EingabeFall{"9999900", "99999,00", false}, EingabeFall{"9999901", "    0,00", true},
                    EingabeFall{"99999999", "    0,00", true}, EingabeFall{"-150", "   -1,50", false},
                    EingabeFall{"-0", "   -0,00", false}, EingabeFall{"-    1,5", "    0,00", false},
                    EingabeFall{"-999999", "-9999,99", false}, EingabeFall{"-1000000", "    0,00", true},
                    EingabeFall{"-1234567", "    0,00", true}, EingabeFall{"-9999999", "    0,00", true},
                    // Leaving a field unchanged keeps its text.
                    EingabeFall{"    1,50", "    1,50", false}, EingabeFall{"   -1,50", "   -1,50", false},
                    EingabeFall{"99999,00", "99999,00", false}, EingabeFall{"-9999,99", "-9999,99", false},
                    EingabeFall{"   -0,00", "   -0,00", false},
                    // Pasted texts: a point reads as a decimal point, so -9999,996 would need nine places.
                    EingabeFall{"-999999.6", "    0,00", true}, EingabeFall{"1e9", "    0,00", true},
                    EingabeFall{"-1e9999", "    0,00", true}, EingabeFall{"0e99999", "    0,00", false},
                    EingabeFall{"12abc", "    0,12", false}));

TEST(PreisVerlassen, MinusNachSiebenZiffernZeigtNieEinenAnderenBetrag) {
    int fehler = 0;
    // Runs every "-n" up to seven digits and stops after five failures to keep the output short.
    for (int n = 0; n <= 9999999 && fehler < 5; ++n) {
        const PreisEingabe e = preisEingabeLesen(verketten("-", std::to_string(n)));
        const int32_t gezeigt = e.zuGross ? 0 : -n;
        // Up to n = 999999 the text must show exactly −n hundredths. From 1000000 on it must flag
        // too large and show 0.
        if (e.text.size() != 8 || e.text[5] != ',' || textZuPreis(e.text) != gezeigt || e.zuGross != (n >= 1000000)) {
            ADD_FAILURE() << "-" << n << " shows \"" << e.text << "\"";
            ++fehler;
        }
    }
}

TEST(PreisText, HinUndZurueckUeberDenGanzenBereich) {
    int fehler = 0;
    // Every hundredths value in the range must format to eight characters and parse back to
    // itself. Reading the formatted text as a field must also leave it unchanged.
    for (int32_t h = -999999; h <= 9999900 && fehler < 5; ++h) {
        const std::string t = preisZuText(h);
        if (t.size() != 8 || t[5] != ',' || textZuPreis(t) != h || preisEingabeLesen(t).text != t) {
            ADD_FAILURE() << h << " -> \"" << t << "\" -> " << textZuPreis(t);
            ++fehler;
        }
    }
}

TEST(PreisText, Beispiele) {
    EXPECT_EQ(preisZuText(0), nullPreisText);
    EXPECT_EQ(preisZuText(150), "    1,50");
    EXPECT_EQ(preisZuText(-150), "   -1,50");
    EXPECT_EQ(preisZuText(12345), "  123,45");
    EXPECT_EQ(preisZuText(9999900), "99999,00");
    EXPECT_EQ(preisZuText(-999999), "-9999,99");
    EXPECT_EQ(textZuPreis("    1,50"), 150);
    EXPECT_EQ(textZuPreis("-9999,99"), -999999);
    EXPECT_EQ(textZuPreis("99999,00"), 9999900);
    EXPECT_EQ(textZuPreis("   -0,00"), 0);
    // Texts of a field still being typed in: the 6th character is the decimal point all the same.
    EXPECT_EQ(textZuPreis("12345678"), 1234578);
    EXPECT_EQ(textZuPreis("150"), 15000);
    EXPECT_EQ(textZuPreis("1e300"), 0);
}

struct ZahlFall {
    const char* text;
    long double wert;
};

class Zahl : public testing::TestWithParam<ZahlFall> {};

TEST_P(Zahl, LiestWieDieKasse) {
    const long double w = zahlLesen(GetParam().text);
    EXPECT_EQ(w, GetParam().wert) << "\"" << GetParam().text << "\"";
    // The sign bit is compared too, so "-0" must produce negative zero.
    EXPECT_EQ(std::signbit(w), std::signbit(GetParam().wert)) << "\"" << GetParam().text << "\"";
}

// A blank between the sign and the digits gives 0. Trailing characters cut the reading short but
// also drop the sign and the point, as in "-12a" giving 12 and "1.5x" giving 15.
INSTANTIATE_TEST_SUITE_P(Texte, Zahl,
                         testing::Values(ZahlFall{"", 0}, ZahlFall{"-", 0}, ZahlFall{"- 15", 0}, ZahlFall{"123,", 123},
                                         ZahlFall{"-12a", 12}, ZahlFall{"  -150", -150}, ZahlFall{"+7", 7},
                                         ZahlFall{"150 ", 150}, ZahlFall{"   ", 0}, ZahlFall{"-0", -0.0L},
                                         ZahlFall{"1.5", 1.5L}, ZahlFall{".5", 0.5L}, ZahlFall{"5.", 5},
                                         ZahlFall{"-1.5e2", -150}, ZahlFall{"25E-2", 0.25L}, ZahlFall{"1.5x", 15},
                                         ZahlFall{"-1.5e", 15}, ZahlFall{"2e+", 2}, ZahlFall{".", 0},
                                         ZahlFall{"12345678901234567890", 12345678901234567890.0L},
                                         ZahlFall{"   1.07", 1.07L}));

}  // namespace
