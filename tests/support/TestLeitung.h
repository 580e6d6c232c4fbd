#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>
#include "core/uebertragung/Leitungstreiber.h"

// A serial line without a device, for fast engine tests beside the pseudo-terminal ones: the
// far end answers a type byte (0x05..0x08) that is the first byte written after an opening,
// as a register in receive mode does, and everything the engine did with the line is kept.
// It must outlive the drivers it hands out.
class TestLeitung {
public:
    std::unique_ptr<Leitungstreiber> treiber();

    // Every opening fails with this cause; Keiner (the default) opens.
    void oeffnungsfehlerSetzen(Oeffnungsfehler fehler);
    void antwortSetzen(std::vector<uint8_t> antwort);  // empty: the register stays silent
    // The first `typbytes` type bytes go unanswered, as by a register not yet in receive mode.
    void schweigenFuer(int typbytes);
    // Bytes from the register, at once (a confirmation).
    void senden(const std::vector<uint8_t>& bytes);
    int typbytes() const;  // type bytes written so far
    // A write that would take the bytes written beyond this fails: the line is lost there.
    void schreibgrenzeSetzen(size_t bytes);

    std::vector<uint8_t> geschrieben() const;
    std::vector<Leitungseinstellung> einstellungen() const;  // every setting given, in order
    bool offen() const;
    bool dtr() const;

private:
    class Treiber;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    Oeffnungsfehler m_oeffnungsfehler;
    std::vector<uint8_t> m_antwort{0x1B};
    int m_schweigen = 0;
    int m_typbytes = 0;
    size_t m_schreibgrenze = std::numeric_limits<size_t>::max();
    std::vector<uint8_t> m_geschrieben;
    std::vector<Leitungseinstellung> m_einstellungen;
    std::deque<uint8_t> m_eingang;
    bool m_offen = false;
    bool m_ersterNachOeffnen = false;
    bool m_dtr = false;
    bool m_geweckt = false;
};
