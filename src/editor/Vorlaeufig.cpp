/*
 * Simple versions of the key and price functions: every price key is inserted, text keys pass
 * unchanged, and every price text is NullPreisText.
 */
#include "editor/Preis.h"
#include "editor/Tastenregeln.h"
PreisTaste Edit2KeyPress(const std::string&, unsigned char c) { return {PreisTaste::Einfuegen, c, {}}; }
std::string Edit68KeyPress(unsigned char c) { return std::string(1, char(c)); }
PreisEingabe PreisEingabeLesen(const std::string& t) { return {t, 0, false}; }
std::string BedPreisText(double, int) { return NullPreisText; }
std::string PreisZuText(int32_t) { return NullPreisText; }
