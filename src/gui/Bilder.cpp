/*
 * Draws pictures with QPainter on a transparent pixmap. Every coordinate is a fraction of width
 * and height, so each picture fits any size asked for.
 */
#include "gui/Bilder.h"
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap kassenBild(int tasten, int breite, int hoehe) {
    QPixmap bild(breite, hoehe);
    // Filling with transparent first leaves everything outside the drawn shapes see-through.
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = breite, h = hoehe;

    // Housing: a wedge, higher at the back, with the display on top.
    QPainterPath gehaeuse;
    gehaeuse.moveTo(w * 0.06, h * 0.96);
    gehaeuse.lineTo(w * 0.94, h * 0.96);
    gehaeuse.lineTo(w * 0.86, h * 0.28);
    gehaeuse.lineTo(w * 0.14, h * 0.28);
    gehaeuse.closeSubpath();
    QLinearGradient verlauf(0, h * 0.28, 0, h);
    verlauf.setColorAt(0, QColor(235, 235, 228));
    verlauf.setColorAt(1, QColor(180, 180, 170));
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.setBrush(verlauf);
    p.drawPath(gehaeuse);

    // Display and paper slot.
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(w * 0.30, h * 0.04, w * 0.40, h * 0.20), 3, 3);
    p.setBrush(QColor(110, 220, 130));
    p.drawRect(QRectF(w * 0.34, h * 0.08, w * 0.32, h * 0.11));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(w * 0.18, h * 0.31, w * 0.22, h * 0.05));

    // The key field: 4 columns, 5 rows (20 keys) or 8 rows (32 keys).
    const int spalten = 4, zeilen = tasten / 4;
    const QRectF feld(w * 0.20, h * 0.40, w * 0.42, h * 0.52);
    const qreal kb = feld.width() / spalten, kh = feld.height() / zeilen;
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    for (int z = 0; z < zeilen; ++z)
        for (int s = 0; s < spalten; ++s) {
            // Every fifth key in row order is orange: keys 0, 5, 10 and 15 of 20.
            const bool farbig = (z * spalten + s) % 5 == 0;
            p.setBrush(farbig ? QColor(230, 150, 60) : QColor(250, 250, 250));
            // Each key is inset 1 pixel on every side, so neighbouring keys show a gap.
            p.drawRoundedRect(QRectF(feld.left() + s * kb + 1, feld.top() + z * kh + 1, kb - 2, kh - 2), 1.5, 1.5);
        }
    // Number block and the large total key.
    p.setBrush(QColor(90, 90, 100));
    // A 3×3 block to the right of the key field, with the red total key below it.
    for (int z = 0; z < 3; ++z)
        for (int s = 0; s < 3; ++s)
            p.drawRect(QRectF(w * 0.66 + s * w * 0.055, h * 0.44 + z * h * 0.09, w * 0.045, h * 0.07));
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(w * 0.66, h * 0.72, w * 0.155, h * 0.16));
    // Painting ends before the pixmap is returned.
    p.end();
    return bild;
}

QPixmap logoBild(int breite, int hoehe) {
    QPixmap bild(breite, hoehe);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient verlauf(0, 0, breite, hoehe);
    verlauf.setColorAt(0, QColor(20, 60, 140));
    verlauf.setColorAt(1, QColor(60, 130, 210));
    p.setPen(Qt::NoPen);
    p.setBrush(verlauf);
    p.drawRoundedRect(QRectF(0, 0, breite, hoehe), 8, 8);
    QFont schrift(QStringLiteral("Liberation Sans"));
    // 45 percent of the height, in whole pixels: a logo 40 high gets 18-pixel text.
    schrift.setPixelSize(hoehe * 45 / 100);
    schrift.setBold(true);
    schrift.setItalic(true);
    p.setFont(schrift);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, breite, hoehe), Qt::AlignCenter, QStringLiteral("Bonomat"));
    p.end();
    return bild;
}
