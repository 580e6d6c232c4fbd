#include "core/preise/Tastenregeln.h"

namespace {
constexpr unsigned char enter = 13;
constexpr size_t minusFolge = 7;  // the characters kept beside the minus: a full price field
}  // namespace

PreisTaste preisZeichen(const std::string& feldText, unsigned char zeichen) {
    if (zeichen == ',' || zeichen == '.') return {PreisTaste::Einfuegen, ',', {}};
    if (zeichen == '-') {
        if (!feldText.empty() && feldText[0] == '-')
            return {PreisTaste::TextErsetzen, 0, feldText.substr(1, minusFolge)};
        // Built by insert rather than operator+: GCC 12 reports a false -Wrestrict inside
        // std::string for "-" + substr(...) in optimised builds.
        std::string mitMinus = feldText.substr(0, minusFolge);
        mitMinus.insert(mitMinus.begin(), '-');
        return {PreisTaste::TextErsetzen, 0, mitMinus};
    }
    if (zeichen == enter) return {PreisTaste::Enter, 0, {}};
    if ((zeichen >= '0' && zeichen <= '9') || zeichen < 32) return {PreisTaste::Einfuegen, zeichen, {}};
    return {PreisTaste::Verwerfen, 0, {}};
}

unsigned char ansiGross(unsigned char zeichen) {
    if (zeichen >= 'a' && zeichen <= 'z') return zeichen - 32;
    if (zeichen >= 224 && zeichen <= 254 && zeichen != 247) return zeichen - 32;
    switch (zeichen) {
    case 154:
        return 138;  // š
    case 156:
        return 140;  // œ
    case 158:
        return 142;  // ž
    case 255:
        return 159;  // ÿ
    default:
        return zeichen;
    }
}

std::string textZeichen(unsigned char zeichen) {
    if (zeichen == enter) return {};
    switch (const unsigned char gross = ansiGross(zeichen)) {
    case 196:
        return "AE";  // Ä
    case 214:
        return "OE";  // Ö
    case 220:
        return "UE";  // Ü
    case 223:
        return "SS";  // ß
    default:
        return std::string(1, char(gross));
    }
}
