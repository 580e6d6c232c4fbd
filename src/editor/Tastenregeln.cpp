/*
 * Turns single key presses into edits. The price field takes digits, control codes, a comma for
 * either separator and a minus that toggles the sign. The text field takes upper-case characters,
 * with Ä, Ö, Ü and ß spelled out in two letters and cut to the room given.
 */
#include "editor/Tastenregeln.h"
#include <algorithm>

namespace {
constexpr unsigned char Enter = 13;
constexpr size_t MinusFolge = 7;  // the characters kept beside the minus: a full price field
}  // namespace

PreisTaste Edit2KeyPress(const std::string& feldText, unsigned char zeichen) {
    if (zeichen == ',' || zeichen == '.') return {PreisTaste::Einfuegen, ","};
    if (zeichen == '-') {
        // '-12,50' becomes '12,50' and '12,50' becomes '-12,50'; at most seven characters are kept
        // beside the minus.
        if (!feldText.empty() && feldText[0] == '-')
            return {PreisTaste::Ersetzen, feldText.substr(1, MinusFolge)};
        return {PreisTaste::Ersetzen, "-" + feldText.substr(0, MinusFolge)};
    }
    if (zeichen == Enter) return {PreisTaste::Enter, {}};
    // Codes below 32, such as backspace (8), are passed on as text to insert.
    if ((zeichen >= '0' && zeichen <= '9') || zeichen < 32)
        return {PreisTaste::Einfuegen, std::string(1, char(zeichen))};
    return {PreisTaste::Verwerfen, {}};
}

unsigned char AnsiGross(unsigned char zeichen) {
    if (zeichen >= 'a' && zeichen <= 'z') return zeichen - 32;
    // Example: 228 minus 32 gives 196, which Edit68KeyPress then spells as "AE".
    if (zeichen >= 224 && zeichen <= 254 && zeichen != 247) return zeichen - 32;
    switch (zeichen) {
        case 154: return 138;  // š
        case 156: return 140;  // œ
        case 158: return 142;  // ž
        case 255: return 159;  // ÿ
        default: return zeichen;
    }
}

TextTaste Edit68KeyPress(unsigned char zeichen, int platz) {
    if (zeichen == Enter) return {true, {}};
    std::string einfuegen;
    switch (AnsiGross(zeichen)) {
        case 196: einfuegen = "AE"; break;  // Ä
        case 214: einfuegen = "OE"; break;  // Ö
        case 220: einfuegen = "UE"; break;  // Ü
        case 223: einfuegen = "SS"; break;  // ß
        default: einfuegen = std::string(1, char(AnsiGross(zeichen)));
    }
    // Negative room counts as zero; with room 1, Ä gives only "A".
    einfuegen.resize(std::min(einfuegen.size(), size_t(std::max(platz, 0))));
    return {false, einfuegen};
}
