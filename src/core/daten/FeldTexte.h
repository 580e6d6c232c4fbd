#pragma once
#include <array>
#include <string>

// The 225 field texts of the register data, as Windows-1252 bytes, indexed by field number
// (index 0 is unused): the header is field 1; key k has its price in field 1+k, its Bed. price
// in 33+k and its text t in 65+32*(t-1)+k. The numbering is the order of the data file's record.
using FeldTexte = std::array<std::string, 226>;

constexpr bool istPreisFeld(int n) { return n >= 2 && n <= 65; }  // prices and Bed. prices
constexpr bool istTextFeld(int n) { return n >= 66 && n <= 225; }
constexpr int preisFeld(int k) { return 1 + k; }
constexpr int bedPreisFeld(int k) { return 33 + k; }
constexpr int textFeld(int t, int k) { return 65 + 32 * (t - 1) + k; }
// Which key field n (2..225) belongs to, and which text t a text field is.
constexpr int tasteVonFeld(int n) { return (n - 2) % 32 + 1; }
constexpr int textVonFeld(int n) { return (n - textFeld(1, 1)) / 32 + 1; }
constexpr bool istNormalpreisFeld(int n) { return n >= preisFeld(1) && n <= preisFeld(32); }

// The seven fields of key k: price, Bed. price, texts 1..5.
constexpr std::array<int, 7> tastenFelder(int k) {
    return {preisFeld(k),   bedPreisFeld(k), textFeld(1, k), textFeld(2, k),
            textFeld(3, k), textFeld(4, k),  textFeld(5, k)};
}
