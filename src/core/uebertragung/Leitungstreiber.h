#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include "core/uebertragung/Anschluss.h"

// The platform's serial device under SeriellerAnschluss. Shaped so that both termios and the
// Windows communications calls (an overlapped handle, SetCommState, WaitCommEvent beside a
// wake-up event, ClearCommError, PurgeComm) can implement it. Every wait is
// bounded; nothing throws.

enum class Flusskontrolle : uint8_t { Keine, Hardware };

// Always 8 data bits without parity: the only format the register's line knows.
struct Leitungseinstellung {
    uint32_t baud = 9600;
    uint8_t stoppbits = 1;  // 1 or 2
    Flusskontrolle flusskontrolle = Flusskontrolle::Keine;
    bool operator==(const Leitungseinstellung&) const = default;
};

// The register's line: 9600 baud, 8 data bits, no parity, two stop bits.
constexpr Leitungseinstellung leitungZurKasse(Flusskontrolle fluss) { return {9600, 2, fluss}; }

// What a wait for received characters ended with.
enum class Eingangslage : uint8_t {
    Zeichen,   // characters are queued
    Ruhe,      // the time limit passed, or wecken() ended the wait
    Getrennt,  // the device has gone (it reports so at once and for ever)
};

// One thread may wait (eingangAbwarten, wartend) while another reads, writes and wakes it.
class Leitungstreiber {
public:
    virtual ~Leitungstreiber() = default;

    // Exclusively, for reading and writing without blocking; false with the cause in `fehler`.
    virtual bool oeffnen(const std::string& geraet, Oeffnungsfehler& fehler) = 0;
    // Rate, format and flow control. With hardware flow control RTS follows the input queue,
    // without it RTS is off.
    virtual void einstellen(const Leitungseinstellung& einstellung) = 0;
    virtual void dtrSetzen(bool an) = 0;
    // True when all bytes were taken within `grenze`.
    virtual bool schreiben(const uint8_t* daten, uint32_t anzahl, std::chrono::milliseconds grenze) = 0;
    // Characters queued for reading.
    virtual uint32_t wartend() = 0;
    // Up to `anzahl` bytes, waiting at most `grenze` for them; 0 on time-out or failure.
    virtual uint32_t lesen(uint8_t* puffer, uint32_t anzahl, std::chrono::milliseconds grenze) = 0;
    virtual Eingangslage eingangAbwarten(std::chrono::milliseconds grenze) = 0;
    // From another thread: ends the wait under way, or else the next one, with Ruhe.
    virtual void wecken() = 0;
    // Aborts pending transfers and discards both queues.
    virtual void verwerfen() = 0;
    virtual void schliessen() = 0;
};

// The implementation for the system the program runs on.
std::unique_ptr<Leitungstreiber> systemLeitungstreiber();
