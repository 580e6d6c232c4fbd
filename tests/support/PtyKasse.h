#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include "kasse/Kassenempfang.h"
#include "kasse/Kassenleitung.h"

// The register simulator on a pseudo-terminal, running in a thread of its own for the
// transfer tests: it answers every type byte (0x05..0x08) with the answer bytes, takes and
// checks the data block of that type, pace at delay 1 included, and may then send a
// confirmation; a block that falls silent is given up. Every byte is recorded with its arrival
// time. The register keeps the slave side open itself, like a cable that stays plugged in
// while the program closes and reopens the port.
class PtyKasse {
public:
    using Uhr = std::chrono::steady_clock;
    using Block = Kassenempfang::Block;

    PtyKasse();
    ~PtyKasse();
    PtyKasse(const PtyKasse&) = delete;
    PtyKasse& operator=(const PtyKasse&) = delete;

    const std::string& pfad() const { return m_slavePfad; }  // the device the program opens

    // Sent in answer to each type byte (0x1B by default); empty keeps the register silent.
    void antwort(const std::vector<uint8_t>& bytes);
    void bestaetigung(uint8_t byte);  // sent after a correct block; 0 (the default) sends nothing
    void senden(const std::vector<uint8_t>& bytes);
    void abbrechen();  // gives up the block being received, as after a silence
    void trennen();    // closes both sides: the line is gone, as with an unplugged adapter

    // Length of the data block after a type byte (the 20-key pad included); 0 for other bytes.
    static size_t blockLaenge(uint8_t typ) { return Kassenempfang::blockLaenge(typ); }

    std::vector<uint8_t> empfangen() const;                                // every byte, in order
    std::vector<Uhr::time_point> zeiten() const;                           // arrival time of each of them
    int typbytes() const;                                                  // type bytes seen
    std::optional<Block> letzterBlock() const;                             // the last complete data block
    size_t blockfortschritt() const;                                       // bytes of the block being received
    bool blockAbwarten(std::chrono::milliseconds grenze) const;            // a complete block exists
    bool abwarten(size_t anzahl, std::chrono::milliseconds grenze) const;  // bytes received

private:
    void lauf();
    void aufnehmen(const uint8_t* b, size_t n, Uhr::time_point t);
    void verarbeiten(Kassenempfang::Ergebnis e);

    std::optional<Kassenleitung> m_leitung;
    int m_weck = -1;
    std::string m_slavePfad;
    std::thread m_faden;
    mutable std::mutex m_m;
    mutable std::condition_variable m_cv;
    bool m_trennen = false;
    Kassenempfang m_kasse;
    std::vector<uint8_t> m_empfangen;
    std::vector<Uhr::time_point> m_zeiten;
    std::optional<Block> m_letzter;
};
