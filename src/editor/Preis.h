#pragma once
#include <cstdint>
#include <string>

// Price arithmetic of the editor: 80-bit extended (long double) and double exactly where the
// register's rounding demands it. Price texts are 8 characters, comma at the 6th position.

long double ZahlLesen(const std::string& text);
std::string PreisFormat(double x);
std::string PreisZuText(int32_t hundertstel);
int32_t TextZuPreis(const std::string& text);
std::string BedPreisText(double betrag, int prozent);

inline const std::string NullPreisText = "    0,00";

struct PreisEingabe { std::string text; double betrag; bool zuGross; };
PreisEingabe PreisEingabeLesen(const std::string& feldText);
