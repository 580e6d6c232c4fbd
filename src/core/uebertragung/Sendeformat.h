#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include "core/daten/Kassentyp.h"

// The wire format of a transmission to the register, shared by the sender and the simulated
// register. Wire byte 0 is the type byte, sent alone in the handshake; bytes 1..N are the data
// block, N being the terminator and N-1 the checksum over bytes 1..N-2.
//   normal layout:       header, zero block, K prices and K Bed. prices, texts 1..5 of keys 1..K
//   default-text layout: header, text 1 of keys 1..K, one filler byte
// The 20-key register takes a pad byte after the terminator, sent in the last tick.
namespace Sendeformat {

inline constexpr uint8_t terminator = 0x1B;
inline constexpr uint8_t fuellbyte = 0x00;       // the 20-key register's pad after the terminator
inline constexpr uint8_t vorgabeFueller = 0x20;  // ends the default-text layout's texts
inline constexpr uint8_t nullblockByte = 0x00;
inline constexpr uint8_t leerzeichen = 0x20;  // pads header and texts
inline constexpr size_t kopfLaenge = 20;
inline constexpr size_t nullblockLaenge = 7;
inline constexpr size_t preisLaenge = 4;  // signed, most significant byte first
inline constexpr size_t textLaenge = 12;

// The pace of the data phase: the first tick after the answer, then one every taktabstand.
inline constexpr std::chrono::milliseconds ersterTakt{330};
constexpr std::chrono::milliseconds taktabstand(int verzoegerung) {
    return std::chrono::milliseconds(verzoegerung * 10 + 20);
}

// A transmission's layout: the register type and whether only the default texts go.
struct Art {
    Kassentyp typ;
    bool vorgabe = false;
};

constexpr uint8_t typByte(Art a) {
    if (a.typ == Kassentyp::zwanzigTasten()) return a.vorgabe ? 0x05 : 0x06;
    return a.vorgabe ? 0x07 : 0x08;
}
// The layout a type byte announces; none for any other byte.
constexpr std::optional<Art> artVonTypByte(uint8_t b) {
    if (b < 0x05 || b > 0x08) return std::nullopt;
    return Art{b <= 0x06 ? Kassentyp::zwanzigTasten() : Kassentyp::zweiunddreissigTasten(), b % 2 == 1};
}

// The register's answer to the type byte; the 32-key register may give the other one too.
inline constexpr uint8_t antwort = 0x1B;
inline constexpr uint8_t antwortNur32 = 0x1C;
constexpr bool istKassenAntwort(uint8_t b, Kassentyp typ) {
    return b == antwort || (b == antwortNur32 && typ == Kassentyp::zweiunddreissigTasten());
}

// One byte a tick, two for the 20-key register (its last tick carries the pad byte).
constexpr int bytesJeTakt(Kassentyp typ) { return typ == Kassentyp::zwanzigTasten() ? 2 : 1; }
constexpr bool hatFuellbyte(Kassentyp typ) { return typ == Kassentyp::zwanzigTasten(); }

// Where the blocks start, as wire-byte indices.
struct Aufbau {
    Art art;

    constexpr size_t tasten() const { return size_t(art.typ.tastenZahl()); }
    static constexpr size_t kopf() { return 1; }
    static constexpr size_t nullblock() { return kopf() + kopfLaenge; }  // normal layout only
    constexpr size_t preise() const { return nullblock() + nullblockLaenge; }
    constexpr size_t bedPreise() const { return preise() + preisLaenge * tasten(); }
    // Text t (1..5) of key 1; the default-text layout carries text 1 only.
    constexpr size_t texte(int t) const {
        if (art.vorgabe) return kopf() + kopfLaenge;
        return bedPreise() + preisLaenge * tasten() + textLaenge * tasten() * size_t(t - 1);
    }
    constexpr size_t pruefsumme() const {  // after the last text, or after the filler
        const size_t ende = art.vorgabe ? texte(1) + textLaenge * tasten() + 1 : texte(5) + textLaenge * tasten();
        return ende;
    }
    constexpr size_t terminatorStelle() const { return pruefsumme() + 1; }  // N
    // What the register takes after the type byte: N bytes and the pad byte where there is one.
    constexpr size_t datenblockLaenge() const { return terminatorStelle() + (hatFuellbyte(art.typ) ? 1 : 0); }
};

}  // namespace Sendeformat
