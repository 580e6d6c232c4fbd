/*
 * Opens the device without taking it as controlling terminal or blocking on it, then reads its
 * settings via TCGETS2.
 */
#include "support/GeraetEinstellungen.h"
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

termios2 geraetEinstellungen(const std::string& pfad) {
    termios2 t{};
    const int f = ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) return t;
    ::ioctl(f, TCGETS2, &t);
    ::close(f);
    return t;
}
