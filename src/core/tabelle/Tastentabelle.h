#pragma once
#include <string>
#include "core/daten/FeldTexte.h"

// The header line and a table of keys 1..tastenzahl for a terminal, UTF-8: key number, price,
// Bed. price and texts 1..5, or only text 1 and no prices in default-text mode (the prices of
// a default data file mean nothing). Columns line up by characters, so Windows-1252 letters
// that take two UTF-8 bytes do not shift them; texts are shown without trailing blanks and
// control characters written out (\t, \x07), lines carry no trailing blanks, and the text ends
// with a newline.
std::string tastenTabelle(const FeldTexte& felder, int tastenzahl, bool vorgabeModus);
