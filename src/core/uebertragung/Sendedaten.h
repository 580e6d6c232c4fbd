#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/daten/FeldTexte.h"
#include "core/uebertragung/Sendeformat.h"

// The transmission to the register, composed from the editor's fields in the layout of
// Sendeformat.h: wire bytes 0..N. The 20-key register's pad byte is not part of the result
// (the sender's buffer holds it).
std::vector<uint8_t> sendedatenZusammenstellen(const FeldTexte& felder, int tastenzahl, bool vorgabeModus);

// The hundredths a price field's text goes out as: the sixth character read as the decimal
// point; a text that does not read as a number as a whole, or whose amount does not fit 32 bits,
// goes out as 0.
int32_t sendePreis(const std::string& preisText);
