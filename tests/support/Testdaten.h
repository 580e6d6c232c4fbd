#pragma once
// Record bytes and price texts written out by hand after the file format and the price fields,
// apart from the program's own codec and formatting, so that tests can hold the program
// against them.
#include <cstdint>
#include <string>
#include "core/daten/FeldTexte.h"
#include "core/daten/KassenDaten.h"

// A record laid out by hand: `tasten` 32 gives the long layout (2365 bytes), 20 the old short
// one (1489 bytes, keys 1..20 only). Unused character bytes get `fuell`; strings are cut to
// their capacity as the format holds them.
std::string satzBytes(const KassenDaten& d, int tasten, char fuell = '\0');

// The record in the old 20-key layout, as an old program wrote it.
inline std::string kurzeBytes(const KassenDaten& d) { return satzBytes(d, 20); }

// What the old 20-key layout keeps of a record: keys 21..32 come back zero and blank.
KassenDaten kurz(KassenDaten d);

// The price text of a whole number of hundredths: two decimals after a comma, right-aligned
// in 8 characters (longer when it does not fit).
std::string preisText(int32_t hundertstel);

// A record whose keys all differ in prices and texts, with characters beyond ASCII; every price
// fits its field.
KassenDaten beispielDaten(uint16_t prozent = 0);
// The field texts a load of the record shows, written without the program's own formatting.
FeldTexte felderVon(const KassenDaten& d);
// The fields after clearing: header and texts blank, prices zero.
FeldTexte leereFelder();
