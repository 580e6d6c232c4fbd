#pragma once
#include <array>
#include <string>

// A snapshot of the editor's 225 field texts, as Windows-1252 bytes: index n is Edit(n),
// index 0 is unused. Header Edit1; key k: price Edit(1+k), Bed. price Edit(33+k),
// text t Edit(65+32*(t-1)+k).
using FeldTexte = std::array<std::string, 226>;

constexpr int PreisFeld(int k) { return 1 + k; }
constexpr int BedPreisFeld(int k) { return 33 + k; }
constexpr int TextFeld(int t, int k) { return 65 + 32 * (t - 1) + k; }
