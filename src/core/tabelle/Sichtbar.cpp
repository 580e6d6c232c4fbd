#include "core/tabelle/Sichtbar.h"
#include "core/daten/Cp1252.h"

QString SichtbarerText(const QString& text) {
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
    constexpr qsizetype Hoechstens = 40;
    QString z = SichtbarerText(wert.left(Hoechstens));
    if (wert.size() > Hoechstens) z += QChar(0x2026);
    return QLatin1Char('"') + z + QLatin1Char('"');
}

QString SichtbarerText(const std::string& cp1252) { return SichtbarerText(Cp1252ZuText(cp1252)); }

std::string OhneEndBlanks(const std::string& text) {
    const size_t ende = text.find_last_not_of(' ');
    return ende == std::string::npos ? std::string() : text.substr(0, ende + 1);
}
