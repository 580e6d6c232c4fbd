/*
 * Prints a data file to PDF. It checks the register type, the single file argument and --pdf, and
 * refuses a PDF that is the input itself. It then reads the file and hands its texts to
 * pdfSchreiben, whose non-empty result is the error message.
 */
#include <QFile>
#include "cli/Befehle.h"
#include "druckausgabe/PdfAusdruck.h"

int drucken(const Aufruf& a) {
    const auto typ = kassentypLesen(a);
    if (!typ) return Aufruffehler;
    const auto name = eineDatei(a, QStringLiteral("Die Kassendatei"));
    if (!name) return Aufruffehler;
    const auto pdf = a.dateiname(QStringLiteral("--pdf"));
    if (!pdf || pdf->isEmpty()) {
        melden(QStringLiteral("Die PDF-Datei fehlt: --pdf AUS.pdf."));
        return Aufruffehler;
    }
    if (!ausgabeGetrennt(*pdf, *name)) return Aufruffehler;
    const auto datei = kassendateiLesen(*name, *typ);
    if (!datei) return Dateifehler;
    const QString fehler =
        pdfSchreiben(*pdf, datei->felder, typ->tastenzahl, a.gesetzt(QStringLiteral("--fuenf-texte")));
    if (!fehler.isEmpty()) {
        melden(fehler);
        return Dateifehler;
    }
    return Erfolg;
}
