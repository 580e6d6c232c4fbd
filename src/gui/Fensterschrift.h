#pragma once
#include <QFont>

// The 16-pixel sans-serif type of the notice and info windows. Their lines are placed for
// Arial's widths; Liberation Sans has the same metrics where Arial is missing.
inline QFont fensterSchrift(bool fett, bool kursiv = false, bool unterstrichen = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(16);
    f.setBold(fett);
    f.setItalic(kursiv);
    f.setUnderline(unterstrichen);
    return f;
}
