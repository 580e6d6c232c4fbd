// Register type and default data: the editor's title, picture and dokument.VorgabeDaten.
#include <QFile>
#include <QLabel>
#include "gui/Bilder.h"
#include "gui/Dialoge.h"
#include "gui/Editorfenster.h"
#include "core/daten/Datendatei.h"

QString Editorfenster::TypTitel() const {
    // Any key count other than 32 shows as 20.
    return QStringLiteral("TARVIK %1 - Tasten - Bonomat").arg(dokument.KeyCount == 32 ? 32 : 20);
}

void Editorfenster::KassentypSetzen() {
    const bool gross = dokument.KeyCount == 32;
    setWindowTitle(TypTitel());
    Typbild->setPixmap(KassenBild(gross ? 32 : 20, Typbild->width(), Typbild->height()));
    KassentypOk = true;

    // KassentypOk turns false only when the default data are too short or fail to read; any other
    // status, such as a missing file, keeps it true.
    const DateiLesenErgebnis r = dokument.VorgabeDatenLesen();
    if (r.status == DateiLesenErgebnis::ZuKurz || r.status == DateiLesenErgebnis::Fehler) {
        dialoge.Meldung(this, r.fehlertext);
        KassentypOk = false;
    }
}

void Editorfenster::VorgabetexteEinsetzen() { dokument.VorgabetexteEinsetzen(); }
