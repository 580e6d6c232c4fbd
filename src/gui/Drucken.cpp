#include "gui/Drucken.h"
#include <QPrinter>
#include "druckausgabe/Seitendruck.h"
#include "gui/Dialoge.h"

bool seiteDrucken(QPrinter& drucker, const FeldTexte& felder, int tastenzahl, bool fuenfTexte) {
    return seiteMalen(
        drucker, [&drucker](const QString& name) { drucker.setDocName(name); }, felder, tastenzahl, fuenfTexte);
}

void pdfNameVorschlagen(QPrinter& drucker, const QString& pdfDatei) {
    if (pdfDatei.isEmpty()) return;
    // The name alone would make the PDF file the chosen printer: the system's printer stays
    // the first choice, and the name waits for "Print to File (PDF)".
    drucker.setOutputFileName(pdfDatei);
    drucker.setOutputFormat(QPrinter::NativeFormat);
}

void datenDrucken(Dialoge& dialoge, QWidget* parent, const FeldTexte& felder, int tastenzahl, bool fuenfTexte,
                  const QString& pdfVorschlag) {
    QPrinter drucker(QPrinter::HighResolution);
    pdfNameVorschlagen(drucker, pdfVorschlag);
    if (!dialoge.druckDialog(drucker, parent)) return;
    if (!seiteDrucken(drucker, felder, tastenzahl, fuenfTexte))
        dialoge.meldung(parent, QStringLiteral("Der Ausdruck konnte nicht gestartet werden."));
}
