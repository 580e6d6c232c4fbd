#include "core/tabelle/Sichtbar.h"
#include "core/daten/Cp1252.h"

QString SichtbarerText(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = QChar(QChar::ReplacementCharacter);
    return text;
}

QString SichtbarerText(const std::string& cp1252) { return SichtbarerText(Cp1252ZuText(cp1252)); }

std::string OhneEndBlanks(const std::string& text) {
    const size_t ende = text.find_last_not_of(' ');
    return ende == std::string::npos ? std::string() : text.substr(0, ende + 1);
}
