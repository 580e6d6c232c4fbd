#include <gtest/gtest.h>
#include <cmath>
#include "core/preise/Preis.h"

namespace {

struct Fall {
    const char* text;
    bool ganz;
    long double wert;
};

// Whether the whole text has the number's form, and what is read either way.
const Fall faelle[] = {
    // Whole numbers: blanks, sign, digits, point, exponent.
    {"0", true, 0},
    {"150", true, 150},
    {"   -150", true, -150},
    {"+7", true, 7},
    {"-0", true, -0.0L},
    {"1.5", true, 1.5L},
    {".5", true, 0.5L},
    {"5.", true, 5},
    {"   12.34", true, 12.34L},
    {"-1.5e2", true, -150},
    {"25E-2", true, 0.25L},
    {"1e+3", true, 1000},
    {"1e20", true, 1e20L},
    // Not the whole text: the digits before the offending character, unsigned.
    {"", false, 0},
    {"   ", false, 0},
    {"-", false, 0},
    {"+", false, 0},
    {".", false, 0},
    {"-.", false, 0},
    {"e5", false, 0},
    {".e5", false, 0},
    {"- 15", false, 0},
    {"150 ", false, 150},
    {"12,34", false, 12},
    {"-12a", false, 12},
    {"1.5x", false, 15},
    {"1..5", false, 1},
    {"-1.5e", false, 15},
    {"2e+", false, 2},
    {"2e-x", false, 2},
    {"1e5 ", false, 1},
    {"1e5.0", false, 1},
    {"\t1", false, 0},
    {"++1", false, 0},
};

}  // namespace

TEST(ZahlErkennen, MeldetObDerGanzeTextGelesenWurde) {
    for (const Fall& f : faelle) {
        const GeleseneZahl z = zahlErkennen(f.text);
        EXPECT_EQ(z.ganzerText, f.ganz) << '"' << f.text << '"';
        EXPECT_EQ(z.wert, f.wert) << '"' << f.text << '"';
        EXPECT_EQ(std::signbit(z.wert), std::signbit(f.wert)) << '"' << f.text << '"';
        EXPECT_EQ(zahlLesen(f.text), z.wert) << '"' << f.text << '"';
    }
}
