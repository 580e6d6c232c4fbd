#pragma once
#include <QString>
#include <string>

// A field text (Windows-1252) as a terminal or a message may show it: control characters,
// which could move the cursor or start an escape sequence, are written out as \t, \r, \n or
// \xHH (\x07, \x1B, \x7F, \x81), printable ASCII, so columns still line up by characters.
QString sichtbarerText(const std::string& cp1252);
QString sichtbarerText(const QString& text);
// A value in a message: in quotes, visible as above, cut after 40 characters with an ellipsis.
QString zitat(const QString& wert);

// A field text without its trailing blanks: fields hold what was typed, cleared ones blanks.
std::string ohneEndBlanks(const std::string& text);
