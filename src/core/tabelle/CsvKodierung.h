#pragma once
#include <QByteArray>
#include <QString>

// How the bytes of a CSV file are read.
enum class CsvKodierung { Utf8, Utf8MitBom, Utf16LE, Utf16BE, Cp1252, Ungueltig };

struct CsvEntschluesselt {
    CsvKodierung kodierung = CsvKodierung::Ungueltig;
    QString text;   // without the byte order mark; empty when Ungueltig
    int zeile = 0;  // Ungueltig: the 1-based line of the first byte that cannot be read
    QString grund;  // Ungueltig: why, in German, without the line
};

// A byte order mark decides: UTF-8, UTF-16 LE or UTF-16 BE, and bytes invalid in it are
// refused. Without one the file is UTF-8 when it is valid UTF-8 and every character is in
// Windows-1252 (the register's set), else Windows-1252; but a file with bytes invalid in UTF-8
// that also holds UTF-8 sequences of Windows-1252 characters mixes both and is refused.
CsvEntschluesselt csvEntschluesseln(const QByteArray& bytes);
