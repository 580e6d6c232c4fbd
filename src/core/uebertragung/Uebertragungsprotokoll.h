#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>

// The transfer log "Uebertragungen.log" of the program's directory: one line per attempt when
// it ends, and one more when the register confirms a complete block.
struct Protokolleintrag {
    QDateTime zeit;
    QString datei;  // the data file's name; empty for none
    int tastenzahl = 32;
    bool vorgabeModus = false;
    std::string geraet;  // the device path as the system spells it
    int bytes = 0;       // bytes that went out in the attempt, the type byte included
    QString ergebnis;    // "programmiert", "keine Antwort", "abgebrochen", ..., "bestaetigt (0x06)"
};

// The result of a confirmation: any byte counts, and the log shows which one came.
QString bestaetigtErgebnis(uint8_t zeichen);

// One UTF-8 line, fields separated by tabs, ending with '\n'. Tabs and line breaks inside a
// field become blanks, so that every entry stays one line of seven fields.
QByteArray protokollzeile(const Protokolleintrag& e);
// Appends the line through ProgrammdateiAnhaengen: a single write, so that lines of two copies
// of the program never interleave and nothing already logged is ever cut; a pipe or device in
// the log's place is refused. The message naming the log when that failed, else empty.
QString protokollAnhaengen(const QString& pfad, const Protokolleintrag& e);
// "Uebertragungen.log" in the program's directory, which the caller knows.
QString protokollPfad(const QString& programmverzeichnis);
