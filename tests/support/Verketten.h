#pragma once
#include <string>

// Joins strings, string views, literals and characters into one string. Tests build their
// texts with it rather than with "literal" + std::string(...): for that operator+ an optimised
// GCC 12 build reports a false -Wrestrict inside std::string.
template <class... Teile>
std::string verketten(const Teile&... teile) {
    std::string text;
    (text += ... += teile);
    return text;
}
