#pragma once
#include <QString>
#include <string>

// Windows-1252: the register's character set. Field texts are QStrings in the windows and
// single bytes of this set in records, wire data and printouts.

// The code point of byte b (undefined codes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to themselves).
char16_t cp1252ZuUnicode(unsigned char b);
// The byte for code point c, or -1 when the set lacks it.
int unicodeZuCp1252(char16_t c);

QString cp1252ZuText(const std::string& bytes);
// Characters that the set lacks become '?'.
std::string textZuCp1252(const QString& text);
// Whether every character of the text is in the set.
bool inCp1252Darstellbar(const QString& text);
// Drops the characters that the set lacks (for pasted text).
QString nurCp1252(const QString& text);

// Only the letters a-z turned into A-Z: names and command words compare this way, whatever
// the locale.
QString grossAz(const QString& text);
