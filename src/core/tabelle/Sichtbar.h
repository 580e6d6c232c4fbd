#pragma once
#include <QString>
#include <string>

// A field text (Windows-1252) as a terminal or a message may show it: control characters,
// which could move the cursor or start an escape sequence, become U+FFFD.
QString SichtbarerText(const std::string& cp1252);
QString SichtbarerText(QString text);

// A field text without its trailing blanks: fields hold what was typed, cleared ones blanks.
std::string OhneEndBlanks(const std::string& text);
