#include "support/PtyKasse.h"
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace {
void Roh(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
}
}  // namespace

PtyKasse::PtyKasse() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    slavePfad = ::ptsname(master);
    slave = ::open(slavePfad.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw std::runtime_error("cannot open " + slavePfad);
    Roh(master);
    Roh(slave);
    weck = ::eventfd(0, EFD_CLOEXEC);
    faden = std::thread(&PtyKasse::Lauf, this);
}

PtyKasse::~PtyKasse() {
    Trennen();
    faden.join();
    ::close(weck);
}

void PtyKasse::Trennen() {
    {
        std::lock_guard<std::mutex> l(m);
        trennen = true;
    }
    uint64_t eins = 1;
    (void)!::write(weck, &eins, sizeof eins);
    // The thread closes the master itself; wait for it so that the line is down on return.
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [this] { return master < 0; });
}

size_t PtyKasse::BlockLaenge(uint8_t typ) {
    switch (typ) {
        case 0x05: return 264;   // 20 keys, default texts
        case 0x06: return 1390;  // 20 keys
        case 0x07: return 407;   // 32 keys, default texts
        case 0x08: return 2205;  // 32 keys
        default: return 0;
    }
}

void PtyKasse::Antwort(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> l(m);
    antwort = bytes;
}

void PtyKasse::Bestaetigung(uint8_t byte) {
    std::lock_guard<std::mutex> l(m);
    bestaetigung = byte;
}

void PtyKasse::Senden(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> l(m);
    MasterSchreiben(bytes);
}

void PtyKasse::Abbrechen() {
    std::lock_guard<std::mutex> l(m);
    laufend.reset();
}

void PtyKasse::MasterSchreiben(const std::vector<uint8_t>& bytes) {
    if (master >= 0 && !bytes.empty()) (void)!::write(master, bytes.data(), bytes.size());
}

void PtyKasse::Lauf() {
    uint8_t puffer[4096];
    for (;;) {
        pollfd p[2] = {{weck, POLLIN, 0}, {master, POLLIN, 0}};
        int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        {
            std::lock_guard<std::mutex> l(m);
            if (trennen) {
                ::close(master);
                ::close(slave);
                master = slave = -1;
                cv.notify_all();
                return;
            }
        }
        if (!(p[1].revents & POLLIN)) continue;
        ssize_t n = ::read(master, puffer, sizeof puffer);
        auto t = Uhr::now();
        if (n > 0) Aufnehmen(puffer, size_t(n), t);
    }
}

void PtyKasse::Aufnehmen(const uint8_t* b, size_t n, Uhr::time_point t) {
    std::lock_guard<std::mutex> l(m);
    if (laufend && t - letzteZeit > std::chrono::seconds(1)) laufend.reset();
    letzteZeit = t;
    for (size_t i = 0; i < n; ++i) {
        empfangen.push_back(b[i]);
        zeiten.push_back(t);
        if (!laufend) {
            if (BlockLaenge(b[i]) == 0) continue;  // zeros that wake the line, stray bytes
            ++typbytes;
            if (antwort.empty()) continue;
            MasterSchreiben(antwort);
            laufend = Block{};
            laufend->typ = b[i];
            continue;
        }
        laufend->bytes.push_back(b[i]);
        const size_t laenge = BlockLaenge(laufend->typ);
        if (laufend->bytes.size() < laenge) continue;
        Block& k = *laufend;
        const bool zwanzig = k.typ == 0x05 || k.typ == 0x06;
        const size_t ende = zwanzig ? laenge - 2 : laenge - 1;  // terminator
        uint8_t summe = 0;
        for (size_t j = 0; j + 1 < ende; ++j) summe = uint8_t(summe + k.bytes[j]);
        k.summeOk = summe == k.bytes[ende - 1];
        k.terminatorOk = k.bytes[ende] == 0x1B;
        k.padOk = !zwanzig || k.bytes[ende + 1] == 0x00;
        letzter = std::move(k);
        laufend.reset();
        if (letzter->ok() && bestaetigung != 0) MasterSchreiben({bestaetigung});
        cv.notify_all();
    }
    cv.notify_all();
}

std::vector<uint8_t> PtyKasse::Empfangen() const {
    std::lock_guard<std::mutex> l(m);
    return empfangen;
}

std::vector<PtyKasse::Uhr::time_point> PtyKasse::Zeiten() const {
    std::lock_guard<std::mutex> l(m);
    return zeiten;
}

int PtyKasse::Typbytes() const {
    std::lock_guard<std::mutex> l(m);
    return typbytes;
}

std::optional<PtyKasse::Block> PtyKasse::LetzterBlock() const {
    std::lock_guard<std::mutex> l(m);
    return letzter;
}

size_t PtyKasse::Blockfortschritt() const {
    std::lock_guard<std::mutex> l(m);
    return laufend ? laufend->bytes.size() : 0;
}

bool PtyKasse::BlockAbwarten(std::chrono::milliseconds grenze) const {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, grenze, [this] { return letzter.has_value(); });
}

bool PtyKasse::Abwarten(size_t anzahl, std::chrono::milliseconds grenze) const {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, grenze, [&] { return empfangen.size() >= anzahl; });
}
