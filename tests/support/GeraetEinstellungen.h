#pragma once
// Not to be included together with <termios.h>: both declare struct termios.
#include <asm/termbits.h>
#include <string>

// The line settings a serial device has now, read as the kernel's termios2 (which shows any
// rate); all zero when the device cannot be opened.
termios2 geraetEinstellungen(const std::string& pfad);
