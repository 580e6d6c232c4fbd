#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include "core/daten/Kassentyp.h"

// One register data set as stored in a data file. Strings hold the length-counted
// characters only (Windows-1252 bytes); the codec pads them with 0 on writing.
struct KassenDaten {
    static constexpr int tasten = 32;
    static constexpr int textZeilen = 5;
    static constexpr int kopfKapazitaet = 20;
    static constexpr int textKapazitaet = 12;

    std::string kopf;
    int16_t reserve1 = 0;
    int16_t reserve2 = 0;
    uint16_t bedProzent = 0;
    int16_t reserve3 = 0;
    std::array<int32_t, tasten> preis{};
    std::array<int32_t, tasten> bedPreis{};
    std::array<std::array<std::string, tasten>, textZeilen> texte;  // [t-1][k-1]

    bool operator==(const KassenDaten&) const = default;
};

constexpr size_t langeSatzLaenge = 2365;  // KassenDaten
constexpr size_t kurzeSatzLaenge = 1489;  // TKassenDaten20, the old 20-key layout

// The long layout, 2365 bytes. Strings longer than their capacity are cut.
std::string kassenDatenKodieren(const KassenDaten& d);

// Reads a record from the start of a file's bytes: at least 2365 bytes as the long layout,
// 1489..2364 as the short layout (keys 21..32 then get zero prices and 12-blank texts).
// Length bytes above the capacity count as the capacity. Shorter input: no record.
std::optional<KassenDaten> kassenDatenDekodieren(const std::string& bytes);

// The built-in default data of a register type.
KassenDaten eingebauteVorgabe(Kassentyp typ);
