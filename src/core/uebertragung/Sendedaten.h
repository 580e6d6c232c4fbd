#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/daten/FeldTexte.h"

// The transmission to the register, composed from the editor's fields: wire byte 0 is the type
// byte, sent alone in the handshake; bytes 1..N are the data block, N being the terminator
// 0x1B and N-1 the checksum over bytes 1..N-2. Multi-byte numbers go most significant first.
//   normal layout:       header 20, seven 0x00, K prices and K Bed. prices of 4 bytes,
//                        texts 1..5 of keys 1..K, 12 bytes each
//   default-text layout: header 20, text 1 of keys 1..K, one 0x20
// The 20-key register takes one more byte, 0x00, after the terminator; it is not part of the
// result (the sender's buffer holds it).
std::vector<uint8_t> SendedatenZusammenstellen(const FeldTexte& felder, int keyCount, bool vorgabeModus);

uint8_t TypByte(int keyCount, bool vorgabeModus);

// The hundredths a price field's text goes out as: the sixth character read as the decimal
// point; a text that does not read as a number as a whole, or whose amount does not fit 32 bits,
// goes out as 0.
int32_t SendePreis(const std::string& preisText);

// The answer bytes to the type byte that count as the register's readiness.
bool IstKassenAntwort(uint8_t byte, int keyCount);
