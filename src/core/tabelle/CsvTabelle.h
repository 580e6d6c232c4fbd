#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include "core/daten/FeldTexte.h"

// The key table as CSV for spreadsheets. Written as UTF-8 with BOM, ';' between cells, CRLF,
// decimal comma; cells quoted where a spreadsheet would misread them. The first row names the
// columns `Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5`; the row `Kopf` holds the header
// in Text1, the row `Rabatt` the percentage in Preis, then one row per key 1..tastenzahl.
// Prices are written as amounts ("12,50", "-1,00", "0,00"), texts without trailing blanks; a
// text that starts with = + - @, a tab or a carriage return, after any apostrophes, gets a
// leading ' so that a spreadsheet keeps it as text (the import takes it away again).
QByteArray csvExportieren(const FeldTexte& felder, int tastenzahl, int prozent);

struct CsvImportOptionen {
    int tastenzahl = 32;
    std::optional<int> rabatt;  // overrides the file's Rabatt row
    bool unveraendert = false;  // texts as they stand instead of as typed
};

struct CsvImport {
    bool ok = false;
    FeldTexte felder;  // all 225 fields as the editor holds them
    int prozent = 0;   // the percentage the data file gets
    // On error: 1-based line and cell of the fault (cell 0: the line as a whole; line 0: the
    // whole input) and the message naming both and the offending value, in German.
    int zeile = 0, spalte = 0;
    QString fehler;
};

// The most that is read: a key table is a few kilobytes.
constexpr qsizetype csvHoechstGroesse = 1024 * 1024;

// Reads what csvExportieren writes and what a spreadsheet makes of it: UTF-8, UTF-16 or
// Windows-1252 as csvEntschluesseln decides, ';' or ',' between cells (as the first row has it), CRLF or LF,
// decimal comma or point, rows and columns in any order, columns other than Taste optional.
// Price cells are amounts (12 is 12,00); an empty Bed. price follows the price by the
// percentage as in the editor. Texts go through the editor's typing rules unless `unveraendert`.
// A text that would not fit, a value out of range or a malformed cell is an error, never cut.
// Keys without a row, and keys above tastenzahl, get the cleared fields.
CsvImport csvImportieren(const QByteArray& bytes, const CsvImportOptionen& optionen);
