#include "kasse/Kassenleitung.h"
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include "core/dateien/Systemfehler.h"
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/LeitungstreiberPosix.h"

namespace {

using std::chrono::milliseconds;
using Uhr = Kassenleitung::Uhr;

constexpr milliseconds nachsehen{5};  // how often abgeholt() looks again

// Raw, as the transfer sets its line; nothing given keeps the device's rate with one stop bit
// and no flow control.
bool einstellen(int fd, std::optional<Leitungseinstellung> einstellung = std::nullopt) {
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) return false;
    LeitungstreiberPosix::termiosSetzen(einstellung.value_or(Leitungseinstellung{t.c_ospeed}), t);
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

int restzeit(Uhr::time_point ende) {
    const auto rest = std::chrono::ceil<milliseconds>(ende - Uhr::now()).count();
    return int(std::max<int64_t>(0, rest));
}

// Sleeps up to `dauer`; true when `haltFd` became readable meanwhile.
bool angehalten(int haltFd, milliseconds dauer) {
    pollfd p{haltFd, POLLIN, 0};
    const int r = ::poll(&p, haltFd >= 0 ? 1 : 0, int(dauer.count()));
    return r > 0 && (p.revents & POLLIN);
}

}  // namespace

Kassenleitung::Kassenleitung(int fd, int s, std::string pfad) : m_register(fd), m_slave(s), m_geraet(std::move(pfad)) {}

Kassenleitung::Kassenleitung(Kassenleitung&& a) noexcept
    : m_register(std::exchange(a.m_register, -1)),
      m_slave(std::exchange(a.m_slave, -1)),
      m_geraet(std::move(a.m_geraet)) {}

Kassenleitung& Kassenleitung::operator=(Kassenleitung&& a) noexcept {
    if (this != &a) {
        schliessen();
        m_register = std::exchange(a.m_register, -1);
        m_slave = std::exchange(a.m_slave, -1);
        m_geraet = std::move(a.m_geraet);
    }
    return *this;
}

Kassenleitung::~Kassenleitung() { schliessen(); }

void Kassenleitung::schliessen() {
    if (m_register >= 0) ::close(m_register);
    if (m_slave >= 0) ::close(m_slave);
    m_register = m_slave = -1;
}

std::optional<Kassenleitung> Kassenleitung::pseudoTerminal(std::string& fehler) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        fehler = "Kein Pseudo-Terminal verfügbar (" + systemfehlerText(errno).toStdString() + ").";
        if (master >= 0) ::close(master);
        return std::nullopt;
    }
    const char* name = ::ptsname(master);
    const std::string pfad = name ? name : "";
    const int slave = pfad.empty() ? -1 : ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        fehler =
            "Pseudo-Terminal " + pfad + " kann nicht geöffnet werden (" + systemfehlerText(errno).toStdString() + ").";
        ::close(master);
        return std::nullopt;
    }
    // Both ends raw, or input waits for a newline. Rate and format stay the pseudo-terminal's own:
    // the program sets its line itself.
    if (!einstellen(master) || !einstellen(slave)) {
        fehler = "Pseudo-Terminal " + pfad + " kann nicht eingestellt werden (" +
                 systemfehlerText(errno).toStdString() + ").";
        ::close(slave);
        ::close(master);
        return std::nullopt;
    }
    return Kassenleitung(master, slave, pfad);
}

std::optional<Kassenleitung> Kassenleitung::geraet(const std::string& pfad, std::string& fehler) {
    Oeffnungsfehler oeffnung;
    const int fd = geraetOeffnen(pfad, oeffnung);
    if (fd < 0) {
        fehler = ursachentext(pfad, oeffnung);
        return std::nullopt;
    }
    if (!einstellen(fd, leitungZurKasse(Flusskontrolle::Keine))) {
        fehler =
            "Anschluss " + pfad + " kann nicht eingestellt werden (" + systemfehlerText(errno).toStdString() + ").";
        ::close(fd);
        return std::nullopt;
    }
    ::ioctl(fd, TCFLSH, TCIOFLUSH);  // nothing from before the register was there
    return Kassenleitung(fd, -1, pfad);
}

std::optional<Kassenleitung> Kassenleitung::oeffnen(const std::string& anschluss, std::string& fehler) {
    return anschluss.empty() ? pseudoTerminal(fehler) : geraet(anschluss, fehler);
}

bool Kassenleitung::schreiben(const std::vector<uint8_t>& bytes) {
    return LeitungstreiberPosix::allesSchreiben(m_register, bytes.data(), bytes.size(), std::chrono::seconds(1));
}

// Over poll(): a hang-up or an error is for read() to tell.
Kassenleitung::Lage Kassenleitung::abwarten(std::optional<Uhr::time_point> frist, int haltFd, int& fehler) {
    fehler = 0;
    for (;;) {
        pollfd p[2] = {{m_register, POLLIN, 0}, {haltFd, POLLIN, 0}};
        const int r = ::poll(p, haltFd >= 0 ? 2 : 1, frist ? restzeit(*frist) : -1);
        if (r < 0) {
            if (errno == EINTR) continue;  // a signal; the halt descriptor says whether to stop
            fehler = errno;
            return Lage::Verloren;
        }
        if (haltFd >= 0 && (p[1].revents & POLLIN)) return Lage::Halt;
        return (p[0].revents & (POLLIN | POLLHUP | POLLERR)) ? Lage::Zeichen : Lage::Ruhe;
    }
}

int64_t Kassenleitung::lesen(uint8_t* puffer, size_t anzahl, int& fehler) {
    fehler = 0;
    const ssize_t n = ::read(m_register, puffer, anzahl);
    if (n > 0) return n;
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    if (n < 0) fehler = errno;
    return -1;
}

// The slave's input is what the program has not read yet. A poll looks at it only after the
// kernel has passed on what the master wrote (TIOCINQ may not have it yet).
Kassenleitung::Abholung Kassenleitung::abgeholt(milliseconds grenze, int haltFd) const {
    const auto ende = Uhr::now() + grenze;
    for (;;) {
        bool wartet = false;
        if (m_slave >= 0) {
            pollfd p{m_slave, POLLIN, 0};
            wartet = ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
        } else {
            int n = 0;
            wartet = ::ioctl(m_register, TIOCOUTQ, &n) == 0 && n > 0;
        }
        if (!wartet) return Abholung::Abgeholt;
        if (Uhr::now() >= ende)
            return angehalten(haltFd, milliseconds(0)) ? Abholung::Angehalten : Abholung::Liegengeblieben;
        if (angehalten(haltFd, std::min(nachsehen, milliseconds(restzeit(ende))))) return Abholung::Angehalten;
    }
}
