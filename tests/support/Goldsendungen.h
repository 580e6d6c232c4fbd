#pragma once
// One small record and its transmission in each of the four layouts, written out by hand from
// the register's documented wire format: offsets, lengths, type bytes, checksums and the pace
// are literals here, never taken from the program's own format header, so that a wrong
// constant shared by the sender and the simulated register fails against them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include "core/daten/FeldTexte.h"

// Header "KASSE"; key 1: price 1,00, Bed. price 0,90, first text "BROT"; everything else blank
// or zero.
inline FeldTexte goldFelder() {
    FeldTexte f;
    f[1] = "KASSE" + std::string(15, ' ');
    for (int k = 1; k <= 32; ++k) {
        f[size_t(1 + k)] = f[size_t(33 + k)] = "    0,00";
        for (int t = 1; t <= 5; ++t) f[size_t(65 + 32 * (t - 1) + k)] = std::string(12, ' ');
    }
    f[2] = "    1,00";
    f[34] = "    0,90";
    f[66] = "BROT        ";
    return f;
}

struct Goldsendung {
    const char* name;
    int tasten;
    bool vorgabe;
    std::vector<uint8_t> bytes;  // wire bytes 0.. as the register receives them, pad included
    size_t jeTakt;               // bytes a data tick carries
};

namespace GoldsendungDetail {

// A run of bytes that must start at a given wire byte: the runs of a transmission are checked
// to follow each other without gap, so every offset below is checked too.
struct Stueck {
    size_t ab;
    std::string bytes;
};

inline std::vector<uint8_t> zusammensetzen(const std::vector<Stueck>& stuecke) {
    std::vector<uint8_t> d;
    for (const Stueck& s : stuecke) {
        if (s.ab != d.size())
            throw std::logic_error("golden run at " + std::to_string(s.ab) + ", expected " + std::to_string(d.size()));
        d.insert(d.end(), s.bytes.begin(), s.bytes.end());
    }
    return d;
}

inline std::string leer(size_t n) { return std::string(n, ' '); }
inline std::string null(size_t n) { return std::string(n, '\0'); }

}  // namespace GoldsendungDetail

// Checksums by hand: "KASSE" is 75+65+83+83+69 = 375, "BROT" 66+82+79+84 = 311, a blank 32,
// 1,00 is 00 00 00 64 (100), 0,90 is 00 00 00 5A (90).
//   20 keys: 375 + 15*32 + 100 + 90 + 311 + 1196*32 = 39628 = 154*256 + 0xCC
//   32 keys: 375 + 15*32 + 100 + 90 + 311 + 1916*32 = 62668 = 244*256 + 0xCC
//   20 keys, default texts: 375 + 15*32 + 311 + 236*32 + 32 =  8750 =  34*256 + 0x2E
//   32 keys, default texts: 375 + 15*32 + 311 + 380*32 + 32 = 13358 =  52*256 + 0x2E
inline std::vector<Goldsendung> goldsendungen() {
    using namespace GoldsendungDetail;
    const std::string kopf = "KASSE" + leer(15), eins = std::string("\0\0\0\x64", 4),
                      bed = std::string("\0\0\0\x5A", 4);
    return {
        {"20Tasten", 20, false,
         zusammensetzen({{0, "\x06"},
                         {1, kopf},
                         {21, null(7)},
                         {28, eins},
                         {32, null(76)},
                         {108, bed},
                         {112, null(76)},
                         {188, "BROT"},
                         {192, leer(1196)},
                         {1388, "\xCC"},
                         {1389, "\x1B"},
                         {1390, null(1)}}),
         2},
        {"32Tasten", 32, false,
         zusammensetzen({{0, "\x08"},
                         {1, kopf},
                         {21, null(7)},
                         {28, eins},
                         {32, null(124)},
                         {156, bed},
                         {160, null(124)},
                         {284, "BROT"},
                         {288, leer(1916)},
                         {2204, "\xCC"},
                         {2205, "\x1B"}}),
         1},
        {"20TastenVorgabe", 20, true,
         zusammensetzen({{0, "\x05"},
                         {1, kopf},
                         {21, "BROT"},
                         {25, leer(236)},
                         {261, " "},
                         {262, "\x2E"},
                         {263, "\x1B"},
                         {264, null(1)}}),
         2},
        {"32TastenVorgabe", 32, true,
         zusammensetzen(
             {{0, "\x07"}, {1, kopf}, {21, "BROT"}, {25, leer(380)}, {405, " "}, {406, "\x2E"}, {407, "\x1B"}}),
         1},
    };
}
