#include "gui/Drucken.h"
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include "gui/Dialoge.h"
#include "core/druck/Druckbild.h"

QFont DruckSchrift(const DruckText& text) {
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

bool SeiteDrucken(QPrinter& drucker, const FeldTexte& felder, int keyCount, bool fuenfTexte,
                  const QString& titelTypAuswahl) {
    drucker.setPageOrientation(DruckLage(keyCount) == Seitenlage::Querformat ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
    drucker.setDocName(QStringLiteral(" Quandel f. TARVIK "));
    QPainter maler;
    if (!maler.begin(&drucker)) return false;
    // width()/height() are the printable area, whose top left corner is the painter's origin.
    const Druckbild bild = DruckbildSetzen(
        felder, keyCount, fuenfTexte, titelTypAuswahl, drucker.width(), drucker.height(),
        [&drucker](const DruckText& t) { return QFontMetrics(DruckSchrift(t), &drucker).horizontalAdvance(t.text); });
    for (const DruckText& t : bild.texte) {
        maler.setFont(DruckSchrift(t));
        // Positions name the top of the text cell; QPainter wants the baseline.
        maler.drawText(QPoint(t.x, t.y + maler.fontMetrics().ascent()), t.text);
    }
    return maler.end();
}

void PdfNameVorschlagen(QPrinter& drucker, const QString& pdfDatei) {
    if (pdfDatei.isEmpty()) return;
    // The name alone would make the PDF file the chosen printer: the system's printer stays
    // the first choice, and the name waits for "Print to File (PDF)".
    drucker.setOutputFileName(pdfDatei);
    drucker.setOutputFormat(QPrinter::NativeFormat);
}

void DatenDrucken(Dialoge& dialoge, QWidget* parent, const FeldTexte& felder, int keyCount, bool fuenfTexte,
                  const QString& titelTypAuswahl, const QString& pdfVorschlag) {
    QPrinter drucker(QPrinter::HighResolution);
    PdfNameVorschlagen(drucker, pdfVorschlag);
    if (!dialoge.DruckDialog(drucker, parent)) return;
    if (!SeiteDrucken(drucker, felder, keyCount, fuenfTexte, titelTypAuswahl))
        dialoge.Meldung(parent, QStringLiteral("Der Ausdruck konnte nicht gestartet werden."));
}
