/*
 * Linux driver over a nonblocking tty descriptor, set up through termios2 ioctls, with an eventfd
 * for wake-ups. Reads and writes try the descriptor first and poll only on EAGAIN, against one
 * deadline fixed at entry. eingangAbwarten polls the eventfd and the tty together. oeffnen must
 * come before the other calls. schliessen sets both descriptors back to -1, and the destructor
 * calls it.
 */
#include "core/uebertragung/LeitungstreiberPosix.h"
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {

// Restarts poll after a signal with the time left to the deadline, rounded up so 0.4 ms left waits
// 1 ms, not 0. A past deadline gives timeout 0, a single check. Returns poll's count: 0 on
// time-out, -1 on failure.
int warten(pollfd* fds, nfds_t n, std::chrono::steady_clock::time_point frist) {
    for (;;) {
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(frist - std::chrono::steady_clock::now());
        const int r = ::poll(fds, n, int(std::max<int64_t>(0, rest.count())));
        if (r >= 0 || errno != EINTR) return r;
    }
}

// Fails harmlessly on a device without modem lines (a pseudo-terminal).
void leitungssignal(int fd, int signal, bool an) { ::ioctl(fd, an ? TIOCMBIS : TIOCMBIC, &signal); }

// Rates outside the table give BOTHER, so the kernel takes c_ispeed and c_ospeed as plain numbers,
// e.g. 250000.
speed_t geschwindigkeitscode(uint32_t baud) {
    switch (baud) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return BOTHER;
    }
}

}  // namespace

std::unique_ptr<Leitungstreiber> systemLeitungstreiber() { return std::make_unique<LeitungstreiberPosix>(); }

LeitungstreiberPosix::~LeitungstreiberPosix() { schliessen(); }

void LeitungstreiberPosix::termiosSetzen(const Leitungseinstellung& e, termios2& t) {
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK |
                           IGNPAR | IUCLC | IMAXBEL);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Clears the old rate in both speed fields, along with size, parity, stop bits, flow control
    // and HUPCL, so that only the bits set below remain.
    t.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    // The input speed follows the output speed.
    t.c_cflag |= CREAD | CLOCAL | CS8 | geschwindigkeitscode(e.baud);
    t.c_ispeed = t.c_ospeed = e.baud;
    if (e.stoppbits == 2) t.c_cflag |= CSTOPB;
    // One switch covers both directions of hardware flow control here.
    if (e.flusskontrolle == Flusskontrolle::Hardware) t.c_cflag |= CRTSCTS;
    // With VMIN and VTIME at 0, read returns at once with what is queued; lesen's poll does the
    // waiting.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

bool LeitungstreiberPosix::oeffnen(const std::string& geraet, Oeffnungsfehler& fehler) {
    // Opening again first closes the device already held.
    schliessen();
    const int fd = geraetOeffnen(geraet, fehler);
    if (fd < 0) return false;
    // Nonblocking, so eingangAbwarten can drain the counter without blocking.
    m_weckFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_weckFd < 0) {
        // The tty is closed again and m_fd stays -1, so the driver remains closed.
        fehler = {Oeffnungsfehler::Oeffnen, errno};
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void LeitungstreiberPosix::einstellen(const Leitungseinstellung& e) {
    termios2 t{};
    // If the present settings cannot be read, nothing is changed.
    if (::ioctl(m_fd, TCGETS2, &t) != 0) return;
    termiosSetzen(e, t);
    ::ioctl(m_fd, TCSETS2, &t);
    // In handshake mode the kernel drives RTS from here on.
    leitungssignal(m_fd, TIOCM_RTS, e.flusskontrolle == Flusskontrolle::Hardware);
}

void LeitungstreiberPosix::dtrSetzen(bool an) { leitungssignal(m_fd, TIOCM_DTR, an); }

bool LeitungstreiberPosix::allesSchreiben(int fd, const uint8_t* daten, size_t anzahl,
                                          std::chrono::milliseconds grenze) {
    const auto frist = std::chrono::steady_clock::now() + grenze;
    size_t geschrieben = 0;
    while (geschrieben < anzahl) {
        const ssize_t r = ::write(fd, daten + geschrieben, anzahl - geschrieben);
        if (r > 0) {
            geschrieben += size_t(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        // r == 0 and EAGAIN fall through to wait for room; any other error fails.
        if (r < 0 && errno != EAGAIN) return false;
        pollfd p{fd, POLLOUT, 0};
        // One deadline covers the whole write: with grenze 100 ms and 60 ms spent on partial
        // writes, this poll waits at most 40 ms.
        if (warten(&p, 1, frist) <= 0 || !(p.revents & POLLOUT)) return false;
    }
    return true;
}

bool LeitungstreiberPosix::schreiben(const uint8_t* daten, uint32_t anzahl, std::chrono::milliseconds grenze) {
    return allesSchreiben(m_fd, daten, anzahl, grenze);
}

uint32_t LeitungstreiberPosix::wartend() {
    int n = 0;
    // A failed ioctl or a non-positive count gives 0.
    return ::ioctl(m_fd, TIOCINQ, &n) == 0 && n > 0 ? uint32_t(n) : 0;
}

uint32_t LeitungstreiberPosix::lesen(uint8_t* puffer, uint32_t anzahl, std::chrono::milliseconds grenze) {
    const auto frist = std::chrono::steady_clock::now() + grenze;
    for (;;) {
        const ssize_t r = ::read(m_fd, puffer, anzahl);
        if (r > 0) return uint32_t(r);
        // End of file or a hard error gives 0; EINTR retries the read without waiting.
        if (r == 0 || (errno != EINTR && errno != EAGAIN)) return 0;
        if (errno == EAGAIN) {
            pollfd p{m_fd, POLLIN, 0};
            if (warten(&p, 1, frist) <= 0 || !(p.revents & POLLIN)) return 0;
        }
    }
}

Eingangslage LeitungstreiberPosix::eingangAbwarten(std::chrono::milliseconds grenze) {
    pollfd p[2] = {{m_weckFd, POLLIN, 0}, {m_fd, POLLIN, 0}};
    // A failing poll is reported as a lost device.
    if (warten(p, 2, std::chrono::steady_clock::now() + grenze) < 0) return Eingangslage::Getrennt;
    if (p[0].revents & POLLIN) {
        uint64_t n;
        // Drains the counter, so several wecken() calls end only this wait. A wecken() made while
        // no wait runs leaves the counter set, and the next wait ends at once.
        while (::read(m_weckFd, &n, sizeof n) > 0) {
        }
    }
    // Checked before POLLIN, so a vanished device reports Getrennt even when POLLIN is set too.
    if (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return Eingangslage::Getrennt;
    return p[1].revents & POLLIN ? Eingangslage::Zeichen : Eingangslage::Ruhe;
}

void LeitungstreiberPosix::wecken() {
    const uint64_t eins = 1;
    // Before oeffnen there is no eventfd, and nothing is written.
    if (m_weckFd >= 0) (void)!::write(m_weckFd, &eins, sizeof eins);
}

void LeitungstreiberPosix::verwerfen() { ::ioctl(m_fd, TCFLSH, TCIOFLUSH); }

void LeitungstreiberPosix::schliessen() {
    if (m_fd < 0) return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);  // releases the lock
    ::close(m_weckFd);
    // -1 marks the driver closed, so a second schliessen, such as the destructor's, returns at the
    // check above.
    m_fd = m_weckFd = -1;
}
