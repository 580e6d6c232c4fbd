#include "support/PtyKasse.h"
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>

namespace {

Kassenempfang::Vorgaben JedeKasse() {
    Kassenempfang::Vorgaben v;
    v.jederTyp = true;
    v.bestaetigung = 0;
    return v;
}

}  // namespace

PtyKasse::PtyKasse() : kasse(JedeKasse()) {
    std::string fehler;
    leitung = Kassenleitung::PseudoTerminal(fehler);
    if (!leitung) throw std::runtime_error(fehler);
    slavePfad = leitung->pfad();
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
    // The thread closes the line itself; wait for it so that the line is down on return.
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [this] { return !leitung; });
}

void PtyKasse::Antwort(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> l(m);
    kasse.antwortSetzen(bytes);
}

void PtyKasse::Bestaetigung(uint8_t byte) {
    std::lock_guard<std::mutex> l(m);
    kasse.bestaetigungSetzen(byte);
}

void PtyKasse::Senden(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> l(m);
    if (leitung) leitung->schreiben(bytes);
}

void PtyKasse::Abbrechen() {
    std::lock_guard<std::mutex> l(m);
    kasse.abbrechen();
}

void PtyKasse::Lauf() {
    uint8_t puffer[4096];
    for (;;) {
        int warten = -1;
        int fd = -1;
        {
            std::lock_guard<std::mutex> l(m);
            if (trennen) {
                leitung.reset();
                cv.notify_all();
                return;
            }
            fd = leitung->fd();
            if (const auto frist = kasse.frist())
                warten = int(std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(*frist - Uhr::now()).count()));
        }
        pollfd p[2] = {{weck, POLLIN, 0}, {fd, POLLIN, 0}};
        const int r = ::poll(p, 2, warten);
        const auto t = Uhr::now();
        if (r < 0 && errno == EINTR) continue;
        if (p[0].revents & POLLIN) continue;  // the flag is read at the top
        if (!(p[1].revents & POLLIN)) {
            std::lock_guard<std::mutex> l(m);
            Verarbeiten(kasse.zeitPruefen(t));
            continue;
        }
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n > 0) Aufnehmen(puffer, size_t(n), t);
    }
}

void PtyKasse::Aufnehmen(const uint8_t* b, size_t n, Uhr::time_point t) {
    std::lock_guard<std::mutex> l(m);
    empfangen.insert(empfangen.end(), b, b + n);
    zeiten.insert(zeiten.end(), n, t);
    Verarbeiten(kasse.empfangen(b, n, t));
}

// Called with the lock held.
void PtyKasse::Verarbeiten(Kassenempfang::Ergebnis e) {
    for (Block& b : e.bloecke)
        if (b.vollstaendig) letzter = std::move(b);
    if (!e.senden.empty()) leitung->schreiben(e.senden);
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
    return kasse.typbytes();
}

std::optional<PtyKasse::Block> PtyKasse::LetzterBlock() const {
    std::lock_guard<std::mutex> l(m);
    return letzter;
}

size_t PtyKasse::Blockfortschritt() const {
    std::lock_guard<std::mutex> l(m);
    return kasse.blockfortschritt();
}

bool PtyKasse::BlockAbwarten(std::chrono::milliseconds grenze) const {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, grenze, [this] { return letzter.has_value(); });
}

bool PtyKasse::Abwarten(size_t anzahl, std::chrono::milliseconds grenze) const {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, grenze, [&] { return empfangen.size() >= anzahl; });
}
