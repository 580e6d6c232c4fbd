#include "druckausgabe/Seitendruck.h"
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include "core/druck/Druckbild.h"

QFont druckSchrift(const DruckText& text) {
    // Without this, fontconfig may answer "Courier" with a font of other widths, and the
    // columns, laid out for Courier's pitch, would run into each other.
    static const QString ersatz = QStringLiteral("Liberation Mono");
    const bool vorhanden = QFontDatabase::hasFamily(text.schrift) || !QFontDatabase::hasFamily(ersatz);
    QFont f(vorhanden ? text.schrift : ersatz);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSize(text.punkte);
    f.setBold(text.fett);
    return f;
}

bool seiteMalen(QPagedPaintDevice& geraet, const Dokumentbenennung& benennen, const FeldTexte& felder, int tastenzahl,
                bool fuenfTexte) {
    geraet.setPageOrientation(druckLage(tastenzahl) == Seitenlage::Querformat ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
    if (benennen) benennen(QStringLiteral(" Quandel f. TARVIK "));
    QPainter maler;
    if (!maler.begin(&geraet)) return false;
    // width()/height() are the printable area, whose top left corner is the painter's origin.
    const Druckbild bild = druckbildSetzen(
        felder, tastenzahl, fuenfTexte, geraet.width(), geraet.height(),
        [&geraet](const DruckText& t) { return QFontMetrics(druckSchrift(t), &geraet).horizontalAdvance(t.text); });
    for (const DruckText& t : bild.texte) {
        maler.setFont(druckSchrift(t));
        // Positions name the top of the text cell; QPainter wants the baseline.
        maler.drawText(QPoint(t.x, t.y + maler.fontMetrics().ascent()), t.text);
    }
    return maler.end();
}
