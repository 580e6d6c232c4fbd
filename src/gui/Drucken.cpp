#include "gui/Drucken.h"
#include <QPrinter>
#include "gui/Dialoge.h"
#include "druckausgabe/Seitendruck.h"

bool SeiteDrucken(QPrinter& drucker, const FeldTexte& felder, int tastenzahl, bool fuenfTexte) {
    return SeiteMalen(
        drucker, [&drucker](const QString& name) { drucker.setDocName(name); }, felder, tastenzahl, fuenfTexte);
}

void PdfNameVorschlagen(QPrinter& drucker, const QString& pdfDatei) {
    if (pdfDatei.isEmpty()) return;
    // The name alone would make the PDF file the chosen printer: the system's printer stays
    // the first choice, and the name waits for "Print to File (PDF)".
    drucker.setOutputFileName(pdfDatei);
    drucker.setOutputFormat(QPrinter::NativeFormat);
}

void DatenDrucken(Dialoge& dialoge, QWidget* parent, const FeldTexte& felder, int tastenzahl, bool fuenfTexte,
                  const QString& pdfVorschlag) {
    QPrinter drucker(QPrinter::HighResolution);
    PdfNameVorschlagen(drucker, pdfVorschlag);
    if (!dialoge.DruckDialog(drucker, parent)) return;
    if (!SeiteDrucken(drucker, felder, tastenzahl, fuenfTexte))
        dialoge.Meldung(parent, QStringLiteral("Der Ausdruck konnte nicht gestartet werden."));
}
