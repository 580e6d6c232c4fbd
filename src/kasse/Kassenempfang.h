#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "core/daten/FeldTexte.h"
#include "core/uebertragung/Sendeformat.h"

// How much earlier than its time a data tick may be seen before it counts as too early. A tick
// is due whole periods after an earlier one, and the register reckons from when it saw that
// one; a reader woken late sees a tick late (often together with the next), and the tick after
// it would look early. So the earlier tick is the one seen least late of eight in a row, and the
// tolerance has to cover how late that one may be, while staying well below the 30 ms period at
// delay 1 so that a tick a whole period early is caught.
//
// Measured with bench_kassentakt: the engine sending real transfers at delay 1 to this register
// on pseudo-terminals, all four layouts side by side, lateness taken from the return of the
// engine's write (it counts its next tick from there) to the register seeing the tick; on the
// shared 2-core machine, 36 transfers with 30951 ticks, 8 of them with two extra spinning
// threads and 8 alongside the whole test suite. Any tick: median 0.04 ms, 99th percentile of a
// transfer up to 28 ms, worst 65 ms (the reader stalled). First tick: at worst 9.9 ms, which
// made the second look 8.9 ms early against it, so the first tick alone is no anchor. Least late
// of eight in a row (24 transfers, 20634 ticks): at worst 0.24 ms; early-looking as checked: at
// worst 0.04 ms. 10 ms is forty times that and a third of the period.
inline constexpr std::chrono::milliseconds taktToleranz{10};

// The register's side of a transfer, without any I/O and without a clock of its own: it is
// fed the bytes that arrive with the time they arrived, and tells what to send back. Waiting
// for a type byte it passes over the wake-up zeros, answers the type byte of its type and then
// takes the data block of that layout; it checks the block's length, checksum, terminator, the
// 20-key pad and the pace of the ticks (one byte a tick, two for the 20-key register; none
// sooner than an earlier tick + (ticks between) * (delay * 10 + 20) ms less TaktToleranz, the
// first not before 330 ms after the answer), decodes the fields and, after a block that
// passed, sends the confirmation. A block that falls silent is given up.
class Kassenempfang {
public:
    using Uhr = std::chrono::steady_clock;

    struct Vorgaben {
        int tasten = 32;       // 20 or 32
        bool vorgabe = false;  // default-text layout
        // Answers every type byte (0x05..0x08) and takes the block of that type.
        bool jederTyp = false;
        int verzoegerung = 1;  // the sender's delay: a tick every verzoegerung*10+20 ms
        std::chrono::milliseconds toleranz = taktToleranz;
        std::vector<uint8_t> antwort{Sendeformat::antwort};  // sent for the type byte; empty: keeps silent
        uint8_t bestaetigung = 0x06;                         // sent after a block that passed; 0: nothing
    };

    // A data block that ended, complete or given up.
    struct Block {
        uint8_t typ = 0;
        int tasten = 0;
        bool vorgabe = false;
        std::vector<uint8_t> bytes;          // wire bytes 1.. as received (20-key pad included)
        size_t laenge = 0;                   // the block's length for its type
        Uhr::time_point antwortZeit{};       // when the type byte that was answered arrived
        std::vector<Uhr::time_point> takte;  // arrival of each tick's first byte
        bool vollstaendig = false;
        bool summeOk = false;
        bool terminatorOk = false;
        bool padOk = true;
        bool taktOk = true;
        Uhr::duration vorsprung{};  // the most any tick was early (negative: all were late)
        std::string grund;          // the first check that failed, one German sentence; empty: all hold
        FeldTexte felder{};         // decoded, for a complete block
        bool ok() const { return grund.empty(); }
    };

    // What a call brings, in the order it happened.
    struct Ergebnis {
        std::vector<uint8_t> senden;        // answer and confirmation bytes
        std::vector<std::string> hinweise;  // for the user: type bytes not answered, stray bytes
        std::vector<Block> bloecke;         // blocks that ended
    };

    explicit Kassenempfang(Vorgaben vorgaben);

    // Bytes that arrived together at `zeit`. A block silent for stille() before them is given
    // up first.
    Ergebnis empfangen(const uint8_t* bytes, size_t anzahl, Uhr::time_point zeit);
    // Gives up the block being received when it has been silent for stille() at `jetzt`.
    Ergebnis zeitPruefen(Uhr::time_point jetzt);
    // When the block being received will be given up unless a byte comes; none outside a block.
    std::optional<Uhr::time_point> frist() const;
    // Two seconds and one tick, rounded up to whole seconds.
    std::chrono::seconds stille() const;

    // At the end of a run: the stray bytes passed over since the last notice, summed up in one
    // notice (a type byte sums them up by itself). Empty when there are none.
    Ergebnis abschliessen();
    // Drops the block being received without a result and waits for a type byte again.
    void abbrechen();
    void antwortSetzen(std::vector<uint8_t> bytes);
    void bestaetigungSetzen(uint8_t byte);

    int typbytes() const { return m_typbytesGesehen; }  // type bytes seen outside a block
    size_t blockfortschritt() const { return m_laufend ? m_laufend->bytes.size() : 0; }
    bool imBlock() const { return m_laufend.has_value(); }
    const Vorgaben& vorgaben() const { return m_v; }

    // Length of the data block after a type byte (the 20-key pad included); 0 for other bytes.
    static size_t blockLaenge(uint8_t typ);

private:
    void byteAufnehmen(uint8_t b, Uhr::time_point zeit, Ergebnis& e);
    void typbyte(uint8_t b, Uhr::time_point zeit, Ergebnis& e);
    void taktPruefen(Uhr::time_point zeit);
    void blockAbschliessen(Ergebnis& e);
    void stillePruefen(Uhr::time_point jetzt, Ergebnis& e);
    void streubytesZusammenfassen(const char* wo, Ergebnis& e);
    std::chrono::milliseconds taktabstand() const;

    Vorgaben m_v;
    int m_typbytesGesehen = 0;
    uint64_t m_streubytes = 0;  // stray bytes of the current run outside a block; the first has its notice
    std::optional<Block> m_laufend;
    std::optional<Uhr::time_point> m_anker;  // when the ticks began, as the pace check reckons it
    Uhr::time_point m_letzteZeit{};
};

// The field texts a complete data block carries, as the editor holds them: the header as its
// 20 characters, prices as the price text of the hundredths received, texts as their 12
// characters. Fields the layout does not carry (the default-text layout's prices and texts 2
// to 5, keys beyond the register's) are "    0,00" or 12 blanks. `block` is wire bytes 1...
FeldTexte blockFelder(const std::vector<uint8_t>& block, int tasten, bool vorgabe);
