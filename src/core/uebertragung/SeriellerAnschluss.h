#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include "core/uebertragung/Leitungstreiber.h"

// One serial port with its line settings, bounded reads and writes, and a receive thread that
// reports received characters through a delivery function; the owner brings each report back
// to its own thread and passes it to zustellen(). At most one report is on its way: the next
// follows only after the previous one was handled. No operation throws: results report
// failure. COM n is the device geraetePfad(n) without a user's choice; the transfer engine names
// the chosen device through geraetSetzen.

// Characters are queued: how many when the receive thread saw them.
struct Empfangsmeldung {
    uint32_t wartend = 0;
    uint64_t sitzung = 0;  // which opening of the port the report belongs to
};
// Called on the receive thread; must only queue the report for the owner's thread.
using Zustellung = std::function<void(const Empfangsmeldung&)>;

class SeriellerAnschluss {
public:
    explicit SeriellerAnschluss(Zustellung zustellung,
                                std::unique_ptr<Leitungstreiber> treiber = systemLeitungstreiber());
    ~SeriellerAnschluss();
    SeriellerAnschluss(const SeriellerAnschluss&) = delete;
    SeriellerAnschluss& operator=(const SeriellerAnschluss&) = delete;

    uint8_t port() const { return m_port; }
    // Taken only while closed and only for 1 to 4; anything else is ignored.
    void portSetzen(uint8_t port);
    // A device named directly (a script's or the command line's choice) instead of the device
    // of COM n; empty goes back to COM n. Takes effect at the next opening.
    void geraetSetzen(const std::string& pfad) { m_geraetVorgabe = pfad; }
    const Leitungseinstellung& einstellung() const { return m_einstellung; }
    // Applied at once while the port is open, else at the next opening.
    void einstellen(const Leitungseinstellung& einstellung);

    // False when already open or the device cannot be used (see oeffnungsfehler()).
    bool oeffnen();
    void schliessen();
    bool offen() const { return m_offen; }
    // The device of the last opening, and where that opening failed (Keiner when it succeeded).
    const std::string& geraet() const { return m_geraet; }
    const Oeffnungsfehler& oeffnungsfehler() const { return m_oeffnungsfehler; }
    // Reads up to `anzahl` of the characters already queued; 0 when none are.
    uint32_t lesen(void* puffer, uint32_t anzahl);
    // Waits at most a second for all bytes to be taken; the count, or 0 on time-out or failure.
    uint32_t schreiben(const void* daten, uint32_t anzahl);

    // Called on the owner's thread for each report; it decides how much to read.
    void beiZeichenEmpfang(std::function<void(uint32_t wartend)> handler) { m_zeichenEmpfangen = std::move(handler); }
    // On the owner's thread: hands a queued report to the handler, then allows the next one.
    // Reports from an earlier opening of the port are dropped.
    void zustellen(const Empfangsmeldung& meldung);

private:
    void empfangen(uint64_t sitzung);
    bool quittungAbwarten();                      // false when the port is closing
    bool ruhen(std::chrono::milliseconds dauer);  // false when the port is closing
    void schliessenAbwarten();
    void melden(uint64_t sitzung, uint32_t wartend);

    Zustellung m_zustellung;
    std::unique_ptr<Leitungstreiber> m_treiber;
    std::function<void(uint32_t)> m_zeichenEmpfangen;
    Leitungseinstellung m_einstellung;
    bool m_offen = false;
    uint8_t m_port = 1;
    std::string m_geraet;
    std::string m_geraetVorgabe;
    Oeffnungsfehler m_oeffnungsfehler;
    std::thread m_empfang;
    std::atomic<uint64_t> m_gelesen{0};  // bytes taken by lesen(), for the receive thread
    uint64_t m_sitzung = 0;
    std::mutex m_quittungMutex;
    std::condition_variable m_quittungCv;
    bool m_quittiert = true;
    bool m_schliessen = false;
};
