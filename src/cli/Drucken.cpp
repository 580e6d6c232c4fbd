#include <QFile>
#include "cli/Befehle.h"
#include "druckausgabe/PdfAusdruck.h"

int Drucken(const Aufruf& a) {
    const auto typ = KassentypLesen(a);
    if (!typ) return Aufruffehler;
    const auto name = EineDatei(a, QStringLiteral("Die Kassendatei"));
    if (!name) return Aufruffehler;
    const auto pdf = a.Dateiname(QStringLiteral("--pdf"));
    if (!pdf || pdf->isEmpty()) {
        Melden(QStringLiteral("Die PDF-Datei fehlt: --pdf AUS.pdf."));
        return Aufruffehler;
    }
    if (!AusgabeGetrennt(*pdf, *name)) return Aufruffehler;
    const auto datei = KassendateiLesen(*name, *typ);
    if (!datei) return Dateifehler;
    const QString fehler = PdfSchreiben(*pdf, datei->felder, typ->tastenzahl, a.Gesetzt(QStringLiteral("--fuenf-texte")));
    if (!fehler.isEmpty()) {
        Melden(fehler);
        return Dateifehler;
    }
    return Erfolg;
}
