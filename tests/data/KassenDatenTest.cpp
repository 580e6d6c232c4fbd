/*
 * Checks the CP1252 conversion: all 256 bytes survive a round trip, and characters outside CP1252
 * become '?' or are dropped by NurCp1252.
 */
#include <gtest/gtest.h>
#include "data/Cp1252.h"
#include "data/KassenDaten.h"

TEST(Cp1252, RoundTripAllBytes) {
    std::string alle;
    for (int b = 0; b < 256; ++b) alle.push_back(char(b));
    EXPECT_EQ(TextZuCp1252(Cp1252ZuText(alle)), alle);
    EXPECT_EQ(Cp1252ZuText("\x80\x8A\x9F"), QString::fromUtf8("€ŠŸ"));
    EXPECT_EQ(TextZuCp1252(QString::fromUtf8("Ä€Ω")), std::string("\xC4\x80?"));
    EXPECT_EQ(NurCp1252(QString::fromUtf8("AΩB")), QString("AB"));
}
