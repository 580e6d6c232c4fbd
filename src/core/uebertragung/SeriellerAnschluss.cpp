#include "core/uebertragung/SeriellerAnschluss.h"
#include <algorithm>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds schreibGrenze{1000};
constexpr milliseconds leseGrenze{1000};
// How often the receive thread looks at characters that nobody has taken yet.
constexpr milliseconds abfrageAbstand{20};
// The longest single wait for characters; wecken() ends it sooner.
constexpr milliseconds eingangsGrenze{1000};

}  // namespace

SeriellerAnschluss::SeriellerAnschluss(Zustellung zustellung, std::unique_ptr<Leitungstreiber> treiber)
    : m_zustellung(std::move(zustellung)), m_treiber(std::move(treiber)) {}

SeriellerAnschluss::~SeriellerAnschluss() { schliessen(); }

void SeriellerAnschluss::portSetzen(uint8_t port) {
    if (!m_offen && port >= 1 && port <= 4) m_port = port;
}

void SeriellerAnschluss::einstellen(const Leitungseinstellung& einstellung) {
    m_einstellung = einstellung;
    if (m_offen) m_treiber->einstellen(m_einstellung);
}

bool SeriellerAnschluss::oeffnen() {
    if (m_offen) return false;
    m_geraet = m_geraetVorgabe.empty() ? geraetePfad(m_port, {}) : m_geraetVorgabe;
    if (!m_treiber->oeffnen(m_geraet, m_oeffnungsfehler)) return false;
    m_offen = true;
    ++m_sitzung;
    {
        std::lock_guard<std::mutex> l(m_quittungMutex);
        m_quittiert = true;
        m_schliessen = false;
    }
    m_treiber->einstellen(m_einstellung);
    m_treiber->dtrSetzen(true);
    m_empfang = std::thread(&SeriellerAnschluss::empfangen, this, m_sitzung);
    return true;
}

void SeriellerAnschluss::schliessen() {
    if (!m_offen) return;
    m_offen = false;
    {
        // Ends the thread's wait for an acknowledgement that only this thread could give.
        std::lock_guard<std::mutex> l(m_quittungMutex);
        m_schliessen = true;
    }
    m_quittungCv.notify_all();
    m_treiber->wecken();
    if (m_empfang.joinable()) m_empfang.join();
    m_treiber->dtrSetzen(false);
    m_treiber->verwerfen();
    m_treiber->schliessen();
}

uint32_t SeriellerAnschluss::lesen(void* puffer, uint32_t anzahl) {
    if (!m_offen) return 0;
    const uint32_t n = std::min(anzahl, m_treiber->wartend());
    if (n == 0) return 0;
    const uint32_t r = m_treiber->lesen(static_cast<uint8_t*>(puffer), n, leseGrenze);
    m_gelesen += r;
    return r;
}

uint32_t SeriellerAnschluss::schreiben(const void* daten, uint32_t anzahl) {
    if (!m_offen) return 0;
    return m_treiber->schreiben(static_cast<const uint8_t*>(daten), anzahl, schreibGrenze) ? anzahl : 0;
}

bool SeriellerAnschluss::quittungAbwarten() {
    std::unique_lock<std::mutex> l(m_quittungMutex);
    m_quittungCv.wait(l, [this] { return m_quittiert || m_schliessen; });
    return !m_schliessen;
}

bool SeriellerAnschluss::ruhen(milliseconds dauer) {
    std::unique_lock<std::mutex> l(m_quittungMutex);
    return !m_quittungCv.wait_for(l, dauer, [this] { return m_schliessen; });
}

// A device that has gone stays so: nothing is waited on any more until the port closes.
void SeriellerAnschluss::schliessenAbwarten() {
    std::unique_lock<std::mutex> l(m_quittungMutex);
    m_quittungCv.wait(l, [this] { return m_schliessen; });
}

void SeriellerAnschluss::melden(uint64_t sitzung, uint32_t wartend) {
    {
        std::lock_guard<std::mutex> l(m_quittungMutex);
        m_quittiert = false;
    }
    if (m_zustellung) m_zustellung(Empfangsmeldung{wartend, sitzung});
}

// Each round first waits until the previous report has been handled, so the queue it looks
// at is the one the handler left. Queued characters are reported again as long as someone
// takes some of them or new ones arrive; characters that stay untouched are looked at only
// every abfrageAbstand, so a handler that reads nothing keeps neither thread busy.
void SeriellerAnschluss::empfangen(uint64_t sitzung) {
    uint32_t gemeldet = 0;           // queue length of the last report
    uint64_t gelesenBeiMeldung = 0;  // lesen()'s count at that report
    auto unberuehrt = [&](uint32_t wartend) {
        return wartend > 0 && wartend == gemeldet && m_gelesen.load() == gelesenBeiMeldung;
    };
    while (quittungAbwarten()) {
        if (unberuehrt(m_treiber->wartend())) {
            if (!ruhen(abfrageAbstand)) break;
        } else if (m_treiber->eingangAbwarten(eingangsGrenze) == Eingangslage::Getrennt) {
            schliessenAbwarten();
            break;
        }
        const uint32_t wartend = m_treiber->wartend();
        if (wartend == 0 || unberuehrt(wartend)) continue;
        gemeldet = wartend;
        gelesenBeiMeldung = m_gelesen.load();
        melden(sitzung, wartend);
    }
}

void SeriellerAnschluss::zustellen(const Empfangsmeldung& meldung) {
    if (!m_offen || meldung.sitzung != m_sitzung) return;
    if (m_zeichenEmpfangen) m_zeichenEmpfangen(meldung.wartend);
    {
        std::lock_guard<std::mutex> l(m_quittungMutex);
        m_quittiert = true;
    }
    m_quittungCv.notify_all();
}
