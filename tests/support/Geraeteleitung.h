#pragma once
// The line settings a program left on a serial device, read from the device itself.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <string>
#include "comm/comm_termios.h"

inline termios2 GeraetEinstellungen(const std::string& pfad) {
    int f = ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios2 t{};
    ::ioctl(f, TCGETS2, &t);
    ::close(f);
    return t;
}

inline bool HardwareFlusskontrolle(const std::string& pfad) { return GeraetEinstellungen(pfad).c_cflag & CRTSCTS; }
