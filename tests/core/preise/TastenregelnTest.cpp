/*
 * Checks the rules by which the editor's fields take single keys. preisZeichen decides, for each
 * typed byte and the current price text, whether to insert a character, replace the whole text,
 * confirm with Enter or drop the key. textZeichen gives the bytes a text field inserts for a key,
 * and ansiGross maps a byte to its capital. preisTippen and textTippen replay a key sequence the
 * way a field applies these decisions. The price cases then read the result with
 * preisEingabeLesen, as leaving the field does, and compare the shown text and the beep. No state
 * is kept between cases.
 */
#include <gtest/gtest.h>
#include "core/preise/Preis.h"
#include "core/preise/Tastenregeln.h"

namespace {

// The price field holds at most 8 characters. An insertion into a full field is dropped, so typing
// "123456789" keeps "12345678", which the reader then flags as too large and shows as "    0,00"
// with a beep.
constexpr int preisGrenze = 8;

// Types `tasten` at the end of a price field that holds `text`, as a field without selection
// takes them, then leaves the field. Returns the text shown and whether it beeped.
std::pair<std::string, bool> preisTippen(std::string text, const std::string& tasten) {
    // The byte is taken as unsigned char so that bytes above 0x7F reach preisZeichen as 128 to 255
    // and not as negative values.
    for (unsigned char c : tasten) {
        const PreisTaste t = preisZeichen(text, c);
        // Only Einfuegen appends, and only while there is room. Verwerfen and Enter leave the text
        // as it is.
        if (t.art == PreisTaste::Einfuegen && text.size() < preisGrenze) text += char(t.zeichen);
        // A replacement is not held to the length check here; the rule itself keeps it short. For
        // example, the minus key turns "12345678" into "-1234567".
        if (t.art == PreisTaste::TextErsetzen) text = t.text;
    }
    // Leaving the field: e.text is the formatted amount that is shown, and zuGross is whether the
    // field beeps.
    const PreisEingabe e = preisEingabeLesen(text);
    return {e.text, e.zuGross};
}

// One typing case: the starting text, the keys typed, the text shown after leaving the field and
// whether it beeped.
struct PreisTastenFall {
    const char* vorher;
    const char* tasten;
    const char* gezeigt;
    bool piep;
};

class PreisTasten : public testing::TestWithParam<PreisTastenFall> {};

TEST_P(PreisTasten, GetipptUndVerlassen) {
    const PreisTastenFall& f = GetParam();
    // The text and the beep are compared as one pair, so a failure shows both. The message names
    // the starting text and the keys.
    EXPECT_EQ(preisTippen(f.vorher, f.tasten), std::make_pair(std::string(f.gezeigt), f.piep))
        << "\"" << f.vorher << "\" + \"" << f.tasten << "\"";
}

// The cases cover these results: digits count as the amount ("150" gives 1,50); '.' acts as the
// comma; digits past two decimals are dropped; a trailing minus negates and a second one takes the
// sign back; letters, blanks and '+' are ignored. The limits are 99999,00 and -9999,99: "9999900"
// fits, while "9999901" and "1234567-" show 0,00 with a beep.
INSTANTIATE_TEST_SUITE_P(
    Folgen, PreisTasten,
    testing::Values(
        PreisTastenFall{"", "150", "    1,50", false}, PreisTastenFall{"", "1.5", "    0,15", false},
        PreisTastenFall{"", "1,505", "    1,50", false}, PreisTastenFall{"", "150-", "   -1,50", false},
        PreisTastenFall{"", "150--", "    1,50", false}, PreisTastenFall{"", "0-", "   -0,00", false},
        PreisTastenFall{"", "-", "    0,00", false}, PreisTastenFall{"    1,50", "-", "    0,00", false},
        PreisTastenFall{"", "1a2 b+3e", "    1,23", false}, PreisTastenFall{"", "123456789", "    0,00", true},
        PreisTastenFall{"", "999999-", "-9999,99", false}, PreisTastenFall{"", "1234567-", "    0,00", true},
        PreisTastenFall{"", "12345678-", "    0,00", true}, PreisTastenFall{"", "9999900", "99999,00", false},
        PreisTastenFall{"", "9999901", "    0,00", true}));

// One single-key case: the text before the key, the key byte, and the kind of decision expected.
struct PreisTasteFall {
    const char* text;
    unsigned char zeichen;
    PreisTaste::Art art;
    const char* ergebnis;  // the character inserted or the new text
};

class PreisTasteEinzeln : public testing::TestWithParam<PreisTasteFall> {};

TEST_P(PreisTasteEinzeln, Filter) {
    const PreisTasteFall& f = GetParam();
    const PreisTaste t = preisZeichen(f.text, f.zeichen);
    EXPECT_EQ(t.art, f.art) << "\"" << f.text << "\" + " << int(f.zeichen);
    // For Einfuegen the single inserted byte is compared; for the other kinds the replacement text
    // is compared. Enter and Verwerfen carry an empty text, so one column checks all four kinds.
    const std::string ergebnis = t.art == PreisTaste::Einfuegen ? std::string(1, char(t.zeichen)) : t.text;
    EXPECT_EQ(ergebnis, f.ergebnis) << "\"" << f.text << "\" + " << int(f.zeichen);
}

// Both '.' and ',' insert ',', even when the text already has one. The minus key adds or removes a
// leading '-'. If the text is full, the last character goes to make room: "12345678" gives
// "-1234567", and a formatted "    1,50" gives "-    1,5". Byte 13 is Enter. Byte 8 is inserted as
// itself. '+', blank, 'e' and the byte 0xBD are dropped.
INSTANTIATE_TEST_SUITE_P(Zeichen, PreisTasteEinzeln,
                         testing::Values(PreisTasteFall{"1", '.', PreisTaste::Einfuegen, ","},
                                         PreisTasteFall{"1,5", ',', PreisTaste::Einfuegen, ","},
                                         PreisTasteFall{"", '-', PreisTaste::TextErsetzen, "-"},
                                         PreisTasteFall{"-", '-', PreisTaste::TextErsetzen, ""},
                                         PreisTasteFall{"12345678", '-', PreisTaste::TextErsetzen, "-1234567"},
                                         PreisTasteFall{"-1234567", '-', PreisTaste::TextErsetzen, "1234567"},
                                         PreisTasteFall{"    1,50", '-', PreisTaste::TextErsetzen, "-    1,5"},
                                         PreisTasteFall{"15", 13, PreisTaste::Enter, ""},
                                         PreisTasteFall{"15", 8, PreisTaste::Einfuegen, "\b"},
                                         PreisTasteFall{"15", '+', PreisTaste::Verwerfen, ""},
                                         PreisTasteFall{"15", ' ', PreisTaste::Verwerfen, ""},
                                         PreisTasteFall{"15", 'e', PreisTaste::Verwerfen, ""},
                                         PreisTasteFall{"15", 0xBD, PreisTaste::Verwerfen, ""}));  // "½"

// Types `tasten` into a text field with the given limit, caret at the end, as the field takes
// the insertion: the selection goes first, then what fits. `alleMarkiert`: the whole text is
// selected before the first character.
std::string textTippen(std::string text, const std::string& tasten, size_t grenze, bool alleMarkiert = false) {
    // Each byte is mapped by textZeichen. The result can be several bytes, as when a letter is
    // spelled out in two capitals, or none at all.
    for (unsigned char c : tasten) {
        const std::string einfuegen = textZeichen(c);
        // A key that inserts nothing, such as CR or Enter, is skipped before the selection is
        // touched, so a selection survives it.
        if (einfuegen.empty()) continue;
        // Only the first key that inserts something replaces the selected text; after that the
        // flag is cleared.
        if (alleMarkiert) text.clear();
        alleMarkiert = false;
        // grenze - text.size() is the room left, so a spelled-out pair can be cut in half. For
        // example, "ABCDEFGHIJK" with limit 12 keeps only the first of the two capitals. A full
        // field gets a count of 0 and stays unchanged.
        text += einfuegen.substr(0, grenze - text.size());
    }
    return text;
}

// grenze is the field's length limit: 12 for the key texts here and 20 for the longer phrases.
// alleMarkiert starts the typing with the whole text selected.
struct TextFall {
    const char* vorher;
    const char* tasten;
    const char* ergebnis;
    size_t grenze;
    bool alleMarkiert;
};

class TextTasten : public testing::TestWithParam<TextFall> {};

TEST_P(TextTasten, GrossUndAusgeschrieben) {
    const TextFall& f = GetParam();
    EXPECT_EQ(textTippen(f.vorher, f.tasten, f.grenze, f.alleMarkiert), f.ergebnis)
        << "\"" << f.vorher << "\" + \"" << f.tasten << "\"";
}

// Small letters come out as capitals, some letters are spelled out as two capitals, and others map
// to a single capital byte. Blanks, digits and commas stay as they are, and CR is skipped. The
// last three 12-character cases show the limit: one spelled-out letter is cut to its first
// capital, a full field stays unchanged, and a full selection is replaced.
INSTANTIATE_TEST_SUITE_P(Woerter, TextTasten,
                         testing::Values(TextFall{"", "k\xE4se", "KAESE", 12, false},
                                         TextFall{"",
                                                  "Stra\xDF"
                                                  "e",
                                                  "STRASSE", 12, false},
                                         TextFall{"", "Br\xF6tchen", "BROETCHEN", 12, false},
                                         TextFall{"", "T\xFCr", "TUER", 12, false},
                                         TextFall{"", "\xC4\xD6\xDC", "AEOEUE", 12, false},
                                         TextFall{"", "\xE9\xE0\xFE\xF7\xB5", "\xC9\xC0\xDE\xF7\xB5", 12, false},
                                         TextFall{"", "\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", 12, false},
                                         TextFall{"", "12 x 0,5l", "12 X 0,5L", 12, false},
                                         TextFall{"", "ab\rc", "ABC", 12, false},
                                         TextFall{"ABCDEFGHIJK", "\xFC", "ABCDEFGHIJKU", 12, false},
                                         TextFall{"ABCDEFGHIJKL", "\xFC", "ABCDEFGHIJKL", 12, false},
                                         TextFall{"ABCDEFGHIJKL", "\xFC", "UE", 12, true},
                                         TextFall{"",
                                                  "gr\xFC\xDF"
                                                  "e aus k\xF6ln",
                                                  "GRUESSE AUS KOELN", 20, false},
                                         TextFall{"",
                                                  "stra\xDF"
                                                  "enbahnstra\xDF"
                                                  "e",
                                                  "STRASSENBAHNSTRASSE", 20, false}));

// Enter inserts nothing, which is why textTippen skips it.
TEST(TextTasten, EnterFuegtNichtsEin) { EXPECT_EQ(textZeichen(13), ""); }

// Only small letters change, each to a capital that stays as it is.
TEST(AnsiGross, NurKleinbuchstabenWerdenGross) {
    // Every byte value is passed through ansiGross twice. The second call must change nothing, so
    // no capital maps further.
    int geaendert = 0;
    for (int c = 0; c < 256; ++c) {
        const unsigned char g = ansiGross(static_cast<unsigned char>(c));
        EXPECT_EQ(ansiGross(g), g) << c;
        if (g != c) ++geaendert;
    }
    // In all, 60 byte values change, and 26 of them are the ASCII small letters.
    EXPECT_EQ(geaendert, 26 + 30 + 4);
    // These three bytes sit among the letter bytes of the upper half, yet ansiGross must leave
    // them as they are.
    EXPECT_EQ(ansiGross(0xDF), 0xDF);  // ß
    EXPECT_EQ(ansiGross(0xF7), 0xF7);  // ÷
    EXPECT_EQ(ansiGross(0xD7), 0xD7);  // ×
}

}  // namespace
