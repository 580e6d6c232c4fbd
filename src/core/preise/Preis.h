#pragma once
#include <cstdint>
#include <string>

// Price arithmetic of the editor: 80-bit extended (long double) and double exactly where the
// register's rounding demands it. Price texts are 8 characters, comma at the 6th position.

// Leading blanks, sign, digits, optional point and exponent. A text that does not fit that form
// gives the digits read before the offending character as a whole number, unsigned, and
// `ganzerText` false.
struct GeleseneZahl {
    long double wert = 0;
    bool ganzerText = false;
};
GeleseneZahl zahlErkennen(const std::string& text);
inline long double zahlLesen(const std::string& text) { return zahlErkennen(text).wert; }

// Two decimals, right-aligned in at least 8 characters, comma as the 6th character; x finite.
std::string preisFormat(double x);
std::string preisZuText(int32_t hundertstel);
// Hundredths of a price text; 0 for amounts beyond the 32-bit range.
int32_t textZuPreis(const std::string& text);
std::string bedPreisText(double betrag, int prozent);

inline const std::string nullPreisText = "    0,00";

// A price field's text read when the field is left: the amount and its price text. An amount
// above 99999,00, or one whose text would not fit 8 characters (below -9999,99), becomes 0 and
// `zuGross` asks for the beep, so a field never shows a text that saves as another amount.
struct PreisEingabe {
    std::string text;
    double betrag = 0;
    bool zuGross = false;
};
PreisEingabe preisEingabeLesen(const std::string& feldText);
