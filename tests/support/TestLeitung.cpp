/*
 * Implements the device-free line. TestLeitung keeps all state under one mutex, and each Treiber
 * it hands out is a Leitungstreiber that works on that state by reference. The engine under test
 * drives the line through the Treiber. The test sets up the far end (open failure, answer, silent
 * type bytes, write limit) and reads back what happened through TestLeitung's own methods.
 * Incoming bytes pass through one queue: schreiben or senden append to it and wake
 * eingangAbwarten, lesen takes from its front, and verwerfen empties it.
 */
#include "support/TestLeitung.h"
#include <algorithm>
#include <string>
#include <utility>

class TestLeitung::Treiber final : public Leitungstreiber {
public:
    explicit Treiber(TestLeitung& l) : m_leitung(l) {}

    // Copies the configured failure into the caller's out parameter, and only Keiner opens. A
    // successful open arms the first-write check and clears any wake left from before, so the
    // first wait is not cut short.
    bool oeffnen(const std::string&, Oeffnungsfehler& fehler) override {
        std::lock_guard<std::mutex> g(m_leitung.m_mutex);
        fehler = m_leitung.m_oeffnungsfehler;
        if (fehler.stufe != Oeffnungsfehler::Keiner) return false;
        m_leitung.m_offen = m_leitung.m_ersterNachOeffnen = true;
        m_leitung.m_geweckt = false;
        return true;
    }
    void einstellen(const Leitungseinstellung& e) override {
        std::lock_guard<std::mutex> g(m_leitung.m_mutex);
        m_leitung.m_einstellungen.push_back(e);
    }
    void dtrSetzen(bool an) override {
        std::lock_guard<std::mutex> g(m_leitung.m_mutex);
        m_leitung.m_dtr = an;
    }
    // The timeout is ignored: a write either fits at once or fails at once.
    bool schreiben(const uint8_t* daten, uint32_t anzahl, std::chrono::milliseconds) override {
        std::lock_guard<std::mutex> g(m_leitung.m_mutex);
        TestLeitung& l = m_leitung;
        // With 8 bytes kept and a limit of 10, a 3-byte write gives 11 and is refused whole.
        // Nothing is kept, and the first-write flag stays armed for the next write.
        if (l.m_geschrieben.size() + anzahl > l.m_schreibgrenze) return false;
        l.m_geschrieben.insert(l.m_geschrieben.end(), daten, daten + anzahl);
        // Only the first write after an opening can count as a type byte, because exchange disarms
        // the flag for every later write, whatever its first byte. The answer comes once the count
        // passes the silence: schweigenFuer(2) leaves the first two unanswered and answers the
        // third. An empty answer adds nothing but still wakes waiters.
        if (std::exchange(l.m_ersterNachOeffnen, false) && anzahl > 0 && daten[0] >= 0x05 && daten[0] <= 0x08 &&
            ++l.m_typbytes > l.m_schweigen) {
            l.m_eingang.insert(l.m_eingang.end(), l.m_antwort.begin(), l.m_antwort.end());
            l.m_cv.notify_all();
        }
        return true;
    }
    uint32_t wartend() override {
        std::lock_guard<std::mutex> g(m_leitung.m_mutex);
        return uint32_t(m_leitung.m_eingang.size());
    }
    // Never waits: it hands over at most what is queued, possibly 0 bytes, and removes those bytes
    // from the front.
    uint32_t lesen(uint8_t* puffer, uint32_t anzahl, std::chrono::milliseconds) override {
        std::lock_guard<std::mutex> g(m_leitung.m_mutex);
        auto& eingang = m_leitung.m_eingang;
        const auto n = std::min<size_t>(anzahl, eingang.size());
        std::copy_n(eingang.begin(), n, puffer);
        eingang.erase(eingang.begin(), eingang.begin() + std::ptrdiff_t(n));
        return uint32_t(n);
    }
    Eingangslage eingangAbwarten(std::chrono::milliseconds grenze) override {
        std::unique_lock<std::mutex> g(m_leitung.m_mutex);
        // Returns early on queued input or a wake. The wake is consumed either way, so Ruhe after
        // a wake means no input was there.
        m_leitung.m_cv.wait_for(g, grenze, [this] { return !m_leitung.m_eingang.empty() || m_leitung.m_geweckt; });
        m_leitung.m_geweckt = false;
        return m_leitung.m_eingang.empty() ? Eingangslage::Ruhe : Eingangslage::Zeichen;
    }
    void wecken() override {
        std::lock_guard<std::mutex> g(m_leitung.m_mutex);
        m_leitung.m_geweckt = true;
        m_leitung.m_cv.notify_all();
    }
    void verwerfen() override {
        std::lock_guard<std::mutex> g(m_leitung.m_mutex);
        m_leitung.m_eingang.clear();
    }
    // Only marks the line closed; queued input and all records stay.
    void schliessen() override {
        std::lock_guard<std::mutex> g(m_leitung.m_mutex);
        m_leitung.m_offen = false;
    }

private:
    TestLeitung& m_leitung;
};

std::unique_ptr<Leitungstreiber> TestLeitung::treiber() { return std::make_unique<Treiber>(*this); }

void TestLeitung::oeffnungsfehlerSetzen(Oeffnungsfehler fehler) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_oeffnungsfehler = fehler;
}

void TestLeitung::antwortSetzen(std::vector<uint8_t> antwort) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_antwort = std::move(antwort);
}

void TestLeitung::schweigenFuer(int typbytes) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_schweigen = typbytes;
}

void TestLeitung::senden(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_eingang.insert(m_eingang.end(), bytes.begin(), bytes.end());
    m_cv.notify_all();
}

int TestLeitung::typbytes() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_typbytes;
}

void TestLeitung::schreibgrenzeSetzen(size_t bytes) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_schreibgrenze = bytes;
}

std::vector<uint8_t> TestLeitung::geschrieben() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_geschrieben;
}

std::vector<Leitungseinstellung> TestLeitung::einstellungen() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_einstellungen;
}

bool TestLeitung::offen() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_offen;
}

bool TestLeitung::dtr() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_dtr;
}
