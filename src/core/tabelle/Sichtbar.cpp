/*
 * Makes text fit for a terminal or a message: sichtbarerText escapes control characters, zitat
 * quotes a shortened value, and ohneEndBlanks strips the blanks that pad field texts.
 */
#include "core/tabelle/Sichtbar.h"
#include "core/daten/Cp1252.h"

QString sichtbarerText(const QString& text) {
    QString sichtbar;
    sichtbar.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\t')
            sichtbar += QStringLiteral("\\t");
        else if (c == u'\r')
            sichtbar += QStringLiteral("\\r");
        else if (c == u'\n')
            sichtbar += QStringLiteral("\\n");
        else if (c.category() == QChar::Other_Control)
            sichtbar += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            sichtbar += c;
    }
    return sichtbar;
}

QString zitat(const QString& wert) {
    constexpr qsizetype hoechstens = 40;
    // The value is cut before escaping, so the limit of 40 counts characters of the value and not
    // of the escaped text.
    QString z = sichtbarerText(wert.left(hoechstens));
    if (wert.size() > hoechstens) z += QChar(0x2026);
    return QLatin1Char('"') + z + QLatin1Char('"');
}

QString sichtbarerText(const std::string& cp1252) { return sichtbarerText(cp1252ZuText(cp1252)); }

std::string ohneEndBlanks(const std::string& text) {
    const size_t ende = text.find_last_not_of(' ');
    // An empty or all-blank text gives an empty string.
    return ende == std::string::npos ? std::string() : text.substr(0, ende + 1);
}
