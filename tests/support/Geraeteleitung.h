#pragma once
// Whether a program left hardware flow control on a serial device, read from the device itself.
#include <string>
#include "support/GeraetEinstellungen.h"

inline bool hardwareFlusskontrolle(const std::string& pfad) { return geraetEinstellungen(pfad).c_cflag & CRTSCTS; }
