// Register type and default data: the editor's title, picture and VorgabeDaten.
#include <QFile>
#include <QLabel>
#include "gui/Bilder.h"
#include "gui/Dialoge.h"
#include "gui/Editorfenster.h"
#include "core/daten/Datendatei.h"

QString Editorfenster::TypTitel() const {
    return QStringLiteral("TARVIK %1 - Tasten - Bonomat").arg(KeyCount == 32 ? 32 : 20);
}

void Editorfenster::KassentypSetzen() {
    const bool gross = KeyCount == 32;
    setWindowTitle(TypTitel());
    Typbild->setPixmap(KassenBild(gross ? 32 : 20, Typbild->width(), Typbild->height()));
    KassentypOk = true;

    // Read-only is enough: an administrator's write-protected default file still counts.
    const QString datei = gross ? QStringLiteral("VORGAB32.KAS") : QStringLiteral("VORGABE.KAS");
    const DateiLesenErgebnis r = DatensatzLesen(datei);
    switch (r.status) {
    case DateiLesenErgebnis::Ok:
        VorgabeDaten = r.daten;
        break;
    case DateiLesenErgebnis::NichtDa:
    case DateiLesenErgebnis::KeineDatei:  // a pipe or device in its place is as good as none
        VorgabeDaten = EingebauteVorgabe(KeyCount);
        break;
    default:
        dialoge.Meldung(this, r.fehlertext);
        KassentypOk = false;
        break;
    }
}

void Editorfenster::VorgabetexteEinsetzen() {
    FeldSetzen(1, VorgabeDaten.Kopf);
    for (int n = 2; n <= 65; ++n) FeldSetzen(n, "    0,00");
    for (int t = 1; t <= 5; ++t)
        for (int k = 1; k <= 32; ++k) FeldSetzen(TextFeld(t, k), VorgabeDaten.Texte[size_t(t - 1)][size_t(k - 1)]);
    DatenGeaendert = false;
}
