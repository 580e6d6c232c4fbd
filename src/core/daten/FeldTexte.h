#pragma once
#include <array>
#include <string>

// The 225 field texts of the register data, as Windows-1252 bytes, indexed by field number
// (index 0 is unused): the header is field 1; key k has its price in field 1+k, its Bed. price
// in 33+k and its text t in 65+32*(t-1)+k. The numbering is the order of the data file's record.
using FeldTexte = std::array<std::string, 226>;

constexpr bool IstPreisFeld(int n) { return n >= 2 && n <= 65; }  // prices and Bed. prices
constexpr bool IstTextFeld(int n) { return n >= 66 && n <= 225; }
constexpr int PreisFeld(int k) { return 1 + k; }
constexpr int BedPreisFeld(int k) { return 33 + k; }
constexpr int TextFeld(int t, int k) { return 65 + 32 * (t - 1) + k; }
// Which key field n (2..225) belongs to, and which text t a text field is.
constexpr int tasteVonFeld(int n) { return (n - 2) % 32 + 1; }
constexpr int textVonFeld(int n) { return (n - TextFeld(1, 1)) / 32 + 1; }
constexpr bool istNormalpreisFeld(int n) { return n >= PreisFeld(1) && n <= PreisFeld(32); }

// The seven fields of key k: price, Bed. price, texts 1..5.
constexpr std::array<int, 7> TastenFelder(int k) {
    return {PreisFeld(k), BedPreisFeld(k), TextFeld(1, k), TextFeld(2, k), TextFeld(3, k), TextFeld(4, k), TextFeld(5, k)};
}
