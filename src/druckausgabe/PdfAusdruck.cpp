#include "druckausgabe/PdfAusdruck.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include "core/dateien/Dateifehler.h"
#include "core/dateien/SicheresSchreiben.h"
#include "druckausgabe/Seitendruck.h"

namespace {

// What a high-resolution QPrinter printing to PDF starts with; the layout scales with the
// printable area, so any difference here would move every text.
constexpr int pdfAufloesung = 1200;
const QMarginsF pdfRaender{10, 10, 10, 10};

// The whole PDF in memory, empty when it could not be painted.
QByteArray pdfErzeugen(const FeldTexte& felder, int tastenzahl, bool fuenfTexte) {
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    QPdfWriter schreiber(&puffer);
    schreiber.setResolution(pdfAufloesung);
    schreiber.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, pdfRaender, QPageLayout::Point));
    const bool gemalt = seiteMalen(
        schreiber, [&schreiber](const QString& name) { schreiber.setTitle(name); }, felder, tastenzahl, fuenfTexte);
    // The painter's end has written the whole file into the buffer.
    return gemalt ? puffer.data() : QByteArray();
}

}  // namespace

QString pdfSchreiben(const QString& pfad, const FeldTexte& felder, int tastenzahl, bool fuenfTexte) {
    return pdfSchreiben(QFile::encodeName(pfad), felder, tastenzahl, fuenfTexte);
}

QString pdfSchreiben(const QByteArray& pfad, const FeldTexte& felder, int tastenzahl, bool fuenfTexte) {
    const QString datei = QFileInfo(QFile::decodeName(pfad)).absoluteFilePath();
    const QByteArray pdf = pdfErzeugen(felder, tastenzahl, fuenfTexte);
    if (pdf.isEmpty()) return QStringLiteral("Die PDF-Datei %1 konnte nicht erstellt werden.").arg(datei);
    // Written by its full name, so that any message about it names the file in full.
    const QByteArray voll =
        QDir::isAbsolutePath(QFile::decodeName(pfad)) ? pfad : QFile::encodeName(QDir::currentPath()) + '/' + pfad;
    const SchreibErgebnis r = dateiSicherSchreiben(voll, pdf);
    if (r.status == SchreibErgebnis::Ok) return {};
    return QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden: %2")
        .arg(datei, grundOderText(r.fehlernummer, r.fehlertext));
}
