#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

// The cells of the key table in CSV: amounts and texts written as a spreadsheet reads them, and
// read back from what a spreadsheet makes of them, each with the reason when it cannot be.

// The amount a save stores for a price text: "12,50", "-1,00", "0,00".
QString betragZelle(const std::string& preisText);
// A field text (Windows-1252) without its trailing blanks; one that starts with = + - @, a tab or
// a carriage return, after any apostrophes, gets one apostrophe more in front.
QString textZelle(const std::string& feld);

// An amount as a spreadsheet writes it: optional '-', digits, optionally ',' or '.' and one or
// two decimals; an empty cell is 0. Within what the editor takes, -9999,99 to 99999,00.
struct BetragGelesen {
    int32_t hundertstel = 0;
    QString grund;  // empty when read
};
BetragGelesen betragLesen(const QString& zelle);

// A text cell as a field of `kapazitaet` characters gets it: through the typing rules (upper
// case, umlauts spelled out), or unchanged; the apostrophe textZelle adds taken away. An empty
// cell gives a cleared field; a text that does not fit is an error, never cut.
struct TextGelesen {
    std::string text;  // Windows-1252
    QString grund;     // empty when read
};
TextGelesen textLesen(const QString& zelle, int kapazitaet, bool unveraendert);

// A whole number written with digits only, anything above `hoechstens` as hoechstens + 1;
// nullopt otherwise.
std::optional<int> ganzeZahlLesen(const QString& zelle, int hoechstens);
