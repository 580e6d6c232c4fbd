// The click rule of the editor's fields, as a table.
#include <gtest/gtest.h>
#include "core/daten/Feldklick.h"

TEST(Feldklick, Tabelle) {
    const std::string zwoelf(12, ' ');
    const struct Fall {
        int feld;
        std::string text;
        Feldklick erwartet;
    } faelle[] = {
        {preisFeld(22), "   12,50", Feldklick::PreisNeuLesen},
        {preisFeld(22), zwoelf, Feldklick::PreisNeuLesen},  // the price rule comes first
        {bedPreisFeld(22), "    0,00", Feldklick::Markieren},
        {preisFeld(21), "    0,00", Feldklick::Markieren},
        {preisFeld(23), "    0,00", Feldklick::Markieren},
        {textFeld(1, 22), zwoelf, Feldklick::Leeren},
        {textFeld(5, 32), zwoelf, Feldklick::Leeren},
        {textFeld(1, 1), "BIER        ", Feldklick::Markieren},
        {textFeld(1, 1), std::string(11, ' '), Feldklick::Markieren},
        {textFeld(1, 1), "", Feldklick::Markieren},
        {1, zwoelf, Feldklick::Leeren},  // the header too, should it hold just twelve blanks
        {1, std::string(20, ' '), Feldklick::Markieren},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "Feld " << f.feld << " \"" << f.text << "\"");
        EXPECT_EQ(feldklick(f.feld, f.text), f.erwartet);
    }
}
