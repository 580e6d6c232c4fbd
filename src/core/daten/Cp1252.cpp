/*
 * Converts between Windows-1252 bytes and UTF-16 text one unit at a time. Both directions go
 * through the same 32-entry table for the bytes 0x80..0x9F, and every other byte equals its code
 * point.
 */
#include "core/daten/Cp1252.h"
#include <algorithm>

namespace {
// 0x80..0x9F; the five codes without a character keep their own value.
constexpr char16_t kHoch[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

char16_t cp1252ZuUnicode(unsigned char b) { return (b >= 0x80 && b <= 0x9F) ? kHoch[b - 0x80] : char16_t(b); }

int unicodeZuCp1252(char16_t c) {
    // ASCII and 0xA0..0xFF need no search; anything else is looked up in the table, so the codes
    // that keep their own value map back to their byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHoch[i] == c) return 0x80 + i;
    return -1;
}

QString cp1252ZuText(const std::string& bytes) {
    QString s;
    s.reserve(qsizetype(bytes.size()));
    for (unsigned char b : bytes) s.append(QChar(cp1252ZuUnicode(b)));
    return s;
}

std::string textZuCp1252(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        int b = unicodeZuCp1252(c.unicode());
        // A surrogate pair is two units outside the set, so a character beyond the BMP becomes two
        // '?'.
        out.push_back(b < 0 ? '?' : char(b));
    }
    return out;
}

QString nurCp1252(const QString& text) {
    QString s;
    for (QChar c : text)
        if (unicodeZuCp1252(c.unicode()) >= 0) s.append(c);
    return s;
}

bool inCp1252Darstellbar(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return unicodeZuCp1252(c.unicode()) >= 0; });
}

QString grossAz(const QString& text) {
    QString gross;
    gross.reserve(text.size());
    // Subtracting 32 turns 'a' (0x61) into 'A' (0x41); umlauts stay as they are.
    for (QChar c : text) gross.append(c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c);
    return gross;
}
