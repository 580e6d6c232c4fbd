#pragma once
#include <asm/termbits.h>
#include "core/uebertragung/TComm.h"

// The mapping of the line settings record onto the kernel's termios2 (which takes any rate).
// Not to be included together with <termios.h>: both declare struct termios.

// Writes rate, character format, flow control and the XON/XOFF characters into t and puts it
// into raw mode. False when the settings cannot work (XON/XOFF flow control whose XON and XOFF
// characters are equal); t is then left as it was.
bool DcbAufTermios(const TDcb& dcb, termios2& t);
