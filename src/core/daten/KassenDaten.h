#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include "core/daten/Kassentyp.h"

// One register data set as stored in a data file. Strings hold the length-counted
// characters only (Windows-1252 bytes); the codec pads them with 0 on writing.
struct KassenDaten {
    static constexpr int Tasten = 32;
    static constexpr int TextZeilen = 5;
    static constexpr int KopfKapazitaet = 20;
    static constexpr int TextKapazitaet = 12;

    std::string Kopf;
    int16_t Reserve1 = 0;
    int16_t Reserve2 = 0;
    uint16_t BedProzent = 0;
    int16_t Reserve3 = 0;
    std::array<int32_t, Tasten> Preis{};
    std::array<int32_t, Tasten> BedPreis{};
    std::array<std::array<std::string, Tasten>, TextZeilen> Texte;  // [t-1][k-1]

    bool operator==(const KassenDaten&) const = default;
};

constexpr size_t LangeSatzLaenge = 2365;  // KassenDaten
constexpr size_t KurzeSatzLaenge = 1489;  // TKassenDaten20, the old 20-key layout

// The long layout, 2365 bytes. Strings longer than their capacity are cut.
std::string KassenDatenKodieren(const KassenDaten& d);

// Reads a record from the start of a file's bytes: at least 2365 bytes as the long layout,
// 1489..2364 as the short layout (keys 21..32 then get zero prices and 12-blank texts).
// Length bytes above the capacity count as the capacity. Shorter input: no record.
std::optional<KassenDaten> KassenDatenDekodieren(const std::string& bytes);

// The built-in default data of a register type.
KassenDaten EingebauteVorgabe(Kassentyp typ);
