#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A register at the far end of a pseudo-terminal, on its master side. It answers a type byte
// (0x05..0x08) with the answer bytes, takes the data block of that type's length, checks it and
// may then send a confirmation; a block that falls silent for a second is given up. Every byte
// is recorded with its arrival time. The register keeps the slave side open itself, like a
// cable that stays plugged in while the program closes and reopens the port.
class PtyKasse {
public:
    using Uhr = std::chrono::steady_clock;

    struct Block {
        uint8_t typ = 0;
        std::vector<uint8_t> bytes;  // wire bytes 1.. as received (with the 20-key pad)
        bool summeOk = false;
        bool terminatorOk = false;
        bool padOk = true;  // 20-key register: 0x00 after the terminator
        bool ok() const { return summeOk && terminatorOk && padOk; }
    };

    PtyKasse();
    ~PtyKasse();
    PtyKasse(const PtyKasse&) = delete;
    PtyKasse& operator=(const PtyKasse&) = delete;

    const std::string& Pfad() const { return slavePfad; }  // the device the program opens

    // Sent in answer to each type byte (0x1B by default); empty keeps the register silent.
    void Antwort(const std::vector<uint8_t>& bytes);
    void Bestaetigung(uint8_t byte);  // sent after a correct block; 0 sends nothing
    void Senden(const std::vector<uint8_t>& bytes);
    void Abbrechen();  // gives up the block being received, as after a second of silence
    void Trennen();  // closes both sides: the line is gone, as with an unplugged adapter

    // Length of the data block after a type byte (the 20-key pad included); 0 for other bytes.
    static size_t BlockLaenge(uint8_t typ);

    std::vector<uint8_t> Empfangen() const;       // every byte, in order
    std::vector<Uhr::time_point> Zeiten() const;  // arrival time of each of them
    int Typbytes() const;                         // type bytes seen
    std::optional<Block> LetzterBlock() const;    // the last complete data block
    size_t Blockfortschritt() const;              // bytes of the block being received
    bool BlockAbwarten(std::chrono::milliseconds grenze) const;  // a complete block exists
    bool Abwarten(size_t anzahl, std::chrono::milliseconds grenze) const;  // bytes received

private:
    void Lauf();
    void Aufnehmen(const uint8_t* b, size_t n, Uhr::time_point t);
    void MasterSchreiben(const std::vector<uint8_t>& bytes);

    int master = -1;
    int slave = -1;
    int weck = -1;
    std::string slavePfad;
    std::thread faden;
    mutable std::mutex m;
    mutable std::condition_variable cv;
    bool trennen = false;
    std::vector<uint8_t> antwort{0x1B};
    uint8_t bestaetigung = 0;
    std::vector<uint8_t> empfangen;
    std::vector<Uhr::time_point> zeiten;
    int typbytes = 0;
    Uhr::time_point letzteZeit{};
    std::optional<Block> laufend;
    std::optional<Block> letzter;
};
