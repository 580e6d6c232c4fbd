// Loading and saving register data files from the editor.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include "gui/Dialoge.h"
#include "gui/Editorfenster.h"
#include "core/daten/Cp1252.h"
#include "core/daten/Datendatei.h"
#include "core/dateien/SicheresSchreiben.h"

namespace {

// Filter for the open and save dialogs: register data first, every file second.
const QString Filter = QStringLiteral("Kassendaten(*.KAS);;AlleDateien(*.*)");
// Extension the dialogs add to a bare file name.
const QString Endung = QStringLiteral("KAS");

// The starting folder of the dialogs: the type's folder in the data directory.
QString TypOrdner(const QString& datenPfad, int keyCount) {
    // The type folder is joined to datenPfad without a separator. A KeyCount of 32 gives
    // "Kasse_32", and every other count gives "Kasse_20".
    return datenPfad +
           (keyCount == 32 ? QStringLiteral("Kasse_32") : QStringLiteral("Kasse_20"));
}

}  // namespace

void Editorfenster::TitelMitDatei(const QString& name) {
    setWindowTitle(TypTitel() + QStringLiteral("  [") + GrossAZ(name) + QStringLiteral("]"));
}

bool Editorfenster::LoadDaten(const QByteArray& name) {
    const Kassendokument::Ladung l = dokument.Laden(name);
    // A refused load shows its message and leaves the title and prices untouched.
    if (l.Abgelehnt()) {
        dialoge.Meldung(this, l.fehlertext);
        return false;
    }
    if (l.status == DateiLesenErgebnis::NichtDa) {
        PreiseNullen();  // the fields are clear; the percentage follows the zero prices
    } else {
        if (l.zuGross) dialoge.Piep();
        // The header field's loaded text becomes the baseline for its next exit.
        EingangsText = Edit(1)->text();
        if (einstellungen.ProzentAusDatei) {
            emit prozentsatzGeaendert(l.prozent);
            ProzentLabelSetzen(l.prozent);
        }
    }
    TitelMitDatei(QFile::decodeName(name));
    return true;
}

void Editorfenster::Laden() {
    if (!AenderungenKlaeren()) return;
    const QString name = dialoge.DateiOeffnen(this, QStringLiteral("Kassendaten Laden"), TypOrdner(einstellungen.DatenPfad, dokument.KeyCount),
                                               dokument.AktuelleDatei, Filter, Endung);
    if (name.isEmpty()) return;
    // The name is stored before the load, so it stays current even when the load is refused.
    dokument.AktuelleDatei = name;
    if (!LoadDaten(QFile::encodeName(name))) return;
    dokument.DatenGeaendert = false;
    PositionSetzen(15);
    Edit(1)->setFocus(Qt::OtherFocusReason);
}

void Editorfenster::SpeichernBefehl() { Speichern(); }

Editorfenster::Speicherung Editorfenster::Speichern() {
    QString ziel, sicherung;
    if (dokument.VorgabeModus) {
        ziel = Kassendokument::VorgabeDateiName(dokument.KeyCount);
        PreiseNullen();
    } else {
        // Finds the folder of the current file. For "/d/A.KAS", lastIndexOf gives 2, so schnitt is
        // 3 and the folder is "/d/".
        const qsizetype schnitt = dokument.AktuelleDatei.lastIndexOf(QLatin1Char('/')) + 1;
        const QString ordner = dokument.AktuelleDatei.isEmpty() ? TypOrdner(einstellungen.DatenPfad, dokument.KeyCount) : dokument.AktuelleDatei.left(schnitt);
        ziel = dialoge.DateiSpeichern(this, QStringLiteral("Kassendaten Speichern"), ordner, dokument.AktuelleDatei, Filter,
                                       Endung);
        if (ziel.isEmpty()) return Speicherung::Abgebrochen;
        // Only a name equal to the current file, compared exactly, beeps and gets a backup name.
        if (ziel == dokument.AktuelleDatei) {
            dialoge.Piep();
            sicherung = SicherungsName(ziel);
        }
    }
    const SchreibErgebnis r = dokument.Speichern(ziel, sicherung, einstellungen.Prozentsatz);
    if (r.status != SchreibErgebnis::Ok) {
        // Code 103 means the file could not be created; any other failure shows 101.
        dialoge.Meldung(this, QStringLiteral("E/A-Fehler %1").arg(r.status == SchreibErgebnis::NichtErstellt ? 103 : 101));
        return Speicherung::Fehlgeschlagen;
    }
    if (!dokument.VorgabeModus) {
        TitelMitDatei(ziel);
        dokument.AktuelleDatei = ziel;
    }
    return Speicherung::Geschrieben;
}
