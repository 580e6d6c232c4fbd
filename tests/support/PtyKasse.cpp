/*
 * Runs the simulated register on a pseudo-terminal. A worker thread polls the line and a wake-up
 * eventfd, feeds the received bytes with their arrival time to the Kassenempfang, and writes back
 * whatever it returns. All state the thread shares with the test is guarded by m_m. m_cv is
 * notified after each processed step, so the waiting accessors wake when bytes or a complete block
 * arrive. trennen sets a flag and wakes the thread, which drops the line itself; the destructor
 * relies on that before joining.
 */
#include "support/PtyKasse.h"
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>

namespace {

// Accepts every type byte and sends no confirmation until a test sets one.
Kassenempfang::Vorgaben jedeKasse() {
    Kassenempfang::Vorgaben v;
    v.jederTyp = true;
    v.bestaetigung = 0;
    return v;
}

}  // namespace

PtyKasse::PtyKasse() : m_kasse(jedeKasse()) {
    std::string fehler;
    m_leitung = Kassenleitung::pseudoTerminal(fehler);
    if (!m_leitung) throw std::runtime_error(fehler);
    m_slavePfad = m_leitung->pfad();
    // Lets trennen break the thread out of a poll that may have no time limit.
    m_weck = ::eventfd(0, EFD_CLOEXEC);
    m_faden = std::thread(&PtyKasse::lauf, this);
}

PtyKasse::~PtyKasse() {
    trennen();
    m_faden.join();
    ::close(m_weck);
}

void PtyKasse::trennen() {
    {
        std::lock_guard<std::mutex> l(m_m);
        m_trennen = true;
    }
    // The thread only needs POLLIN on the eventfd: it goes back to the top of its loop and finds
    // m_trennen there.
    uint64_t eins = 1;
    (void)!::write(m_weck, &eins, sizeof eins);
    // The thread closes the line itself; wait for it so that the line is down on return.
    std::unique_lock<std::mutex> l(m_m);
    m_cv.wait(l, [this] { return !m_leitung; });
}

void PtyKasse::antwort(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> l(m_m);
    m_kasse.antwortSetzen(bytes);
}

void PtyKasse::bestaetigung(uint8_t byte) {
    std::lock_guard<std::mutex> l(m_m);
    m_kasse.bestaetigungSetzen(byte);
}

void PtyKasse::senden(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> l(m_m);
    if (m_leitung) m_leitung->schreiben(bytes);
}

void PtyKasse::abbrechen() {
    std::lock_guard<std::mutex> l(m_m);
    m_kasse.abbrechen();
}

void PtyKasse::lauf() {
    uint8_t puffer[4096];
    for (;;) {
        // Stays -1, waiting without limit, when the register has no deadline. Otherwise it is the
        // time left, rounded up and not below 0, so 2.3 ms left gives 3.
        int warten = -1;
        int fd = -1;
        {
            std::lock_guard<std::mutex> l(m_m);
            if (m_trennen) {
                m_leitung.reset();
                m_cv.notify_all();
                return;
            }
            fd = m_leitung->fd();
            if (const auto frist = m_kasse.frist())
                warten = int(
                    std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(*frist - Uhr::now()).count()));
        }
        pollfd p[2] = {{m_weck, POLLIN, 0}, {fd, POLLIN, 0}};
        const int r = ::poll(p, 2, warten);
        const auto t = Uhr::now();
        // An interrupted poll is retried with a freshly computed deadline.
        if (r < 0 && errno == EINTR) continue;
        if (p[0].revents & POLLIN) continue;  // the flag is read at the top
        // On a timeout, or an event without input on the line, the register checks its deadline
        // and may give up a block that fell silent.
        if (!(p[1].revents & POLLIN)) {
            std::lock_guard<std::mutex> l(m_m);
            verarbeiten(m_kasse.zeitPruefen(t));
            continue;
        }
        // Read outside the lock so senden and the accessors are not held up; a result of 0 or an
        // error is dropped and the loop polls again.
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n > 0) aufnehmen(puffer, size_t(n), t);
    }
}

void PtyKasse::aufnehmen(const uint8_t* b, size_t n, Uhr::time_point t) {
    std::lock_guard<std::mutex> l(m_m);
    m_empfangen.insert(m_empfangen.end(), b, b + n);
    // One timestamp per byte, the same one for all bytes of a read, so zeiten() stays index for
    // index with empfangen().
    m_zeiten.insert(m_zeiten.end(), n, t);
    verarbeiten(m_kasse.empfangen(b, n, t));
}

// Called with the lock held.
void PtyKasse::verarbeiten(Kassenempfang::Ergebnis e) {
    // Only complete blocks replace m_letzter; an incomplete one leaves the previous block in
    // place.
    for (Block& b : e.bloecke)
        if (b.vollstaendig) m_letzter = std::move(b);
    // Replies the register produced go out while the lock is still held, before any other caller
    // can write.
    if (!e.senden.empty()) m_leitung->schreiben(e.senden);
    m_cv.notify_all();
}

std::vector<uint8_t> PtyKasse::empfangen() const {
    std::lock_guard<std::mutex> l(m_m);
    return m_empfangen;
}

std::vector<PtyKasse::Uhr::time_point> PtyKasse::zeiten() const {
    std::lock_guard<std::mutex> l(m_m);
    return m_zeiten;
}

int PtyKasse::typbytes() const {
    std::lock_guard<std::mutex> l(m_m);
    return m_kasse.typbytes();
}

std::optional<PtyKasse::Block> PtyKasse::letzterBlock() const {
    std::lock_guard<std::mutex> l(m_m);
    return m_letzter;
}

size_t PtyKasse::blockfortschritt() const {
    std::lock_guard<std::mutex> l(m_m);
    return m_kasse.blockfortschritt();
}

bool PtyKasse::blockAbwarten(std::chrono::milliseconds grenze) const {
    std::unique_lock<std::mutex> l(m_m);
    // m_letzter is never cleared, so once any block was taken this returns true at once instead of
    // waiting for another.
    return m_cv.wait_for(l, grenze, [this] { return m_letzter.has_value(); });
}

// anzahl counts every byte since the start, not since an earlier call.
bool PtyKasse::abwarten(size_t anzahl, std::chrono::milliseconds grenze) const {
    std::unique_lock<std::mutex> l(m_m);
    return m_cv.wait_for(l, grenze, [&] { return m_empfangen.size() >= anzahl; });
}
