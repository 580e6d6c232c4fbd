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

const QString Filter = QStringLiteral("Kassendaten(*.KAS);;AlleDateien(*.*)");
const QString Endung = QStringLiteral("KAS");

// The starting folder of the dialogs: the type's folder in the data directory.
QString TypOrdner(const QString& datenPfad, int keyCount) {
    return datenPfad +
           (keyCount == 32 ? QStringLiteral("Kasse_32") : QStringLiteral("Kasse_20"));
}

}  // namespace

void Editorfenster::TitelMitDatei(const QString& name) {
    setWindowTitle(TypTitel() + QStringLiteral("  [") + GrossAZ(name) + QStringLiteral("]"));
}

bool Editorfenster::LoadDaten(const QByteArray& name) {
    const DateiLesenErgebnis r = DatensatzLesen(name);
    if (r.status == DateiLesenErgebnis::ZuKurz || r.status == DateiLesenErgebnis::Fehler ||
        r.status == DateiLesenErgebnis::KeineDatei) {
        dialoge.Meldung(this, r.fehlertext);
        return false;
    }
    if (r.status == DateiLesenErgebnis::NichtDa) {
        DatenLeeren();  // a missing file is no error: it starts out empty
    } else {
        bool zuGross = false;
        FelderSetzen(FelderAusDatensatz(r.daten, zuGross));
        if (zuGross) dialoge.Piep();
        EingangsText = Edit(1)->text();
        if (einstellungen.ProzentAusDatei) {
            const int p = std::min<int>(r.daten.BedProzent, 100);
            emit prozentsatzGeaendert(p);
            ProzentLabelSetzen(p);
        }
    }
    TitelMitDatei(QFile::decodeName(name));
    return true;
}

void Editorfenster::Laden() {
    if (!AenderungenKlaeren()) return;
    const QString name = dialoge.DateiOeffnen(this, QStringLiteral("Kassendaten Laden"), TypOrdner(einstellungen.DatenPfad, KeyCount),
                                               AktuelleDatei, Filter, Endung);
    if (name.isEmpty()) return;
    AktuelleDatei = name;
    if (!LoadDaten(QFile::encodeName(name))) return;
    DatenGeaendert = false;
    PositionSetzen(15);
    Edit(1)->setFocus(Qt::OtherFocusReason);
}

void Editorfenster::SpeichernBefehl() { Speichern(); }

Editorfenster::Speicherung Editorfenster::Speichern() {
    QString ziel, sicherung;
    if (VorgabeModus) {
        ziel = KeyCount == 32 ? QStringLiteral("VORGAB32.KAS") : QStringLiteral("VORGABE.KAS");
        PreiseNullen();
    } else {
        const qsizetype schnitt = AktuelleDatei.lastIndexOf(QLatin1Char('/')) + 1;
        const QString ordner = AktuelleDatei.isEmpty() ? TypOrdner(einstellungen.DatenPfad, KeyCount) : AktuelleDatei.left(schnitt);
        ziel = dialoge.DateiSpeichern(this, QStringLiteral("Kassendaten Speichern"), ordner, AktuelleDatei, Filter,
                                       Endung);
        if (ziel.isEmpty()) return Speicherung::Abgebrochen;
        if (ziel == AktuelleDatei) {
            dialoge.Piep();
            sicherung = SicherungsName(ziel);
        }
    }
    const std::string bytes = KassenDatenKodieren(DatensatzAusFeldern(FelderLesen(), einstellungen.Prozentsatz));
    const SchreibErgebnis r = DateiSicherSchreiben(ziel, QByteArray::fromStdString(bytes), sicherung);
    if (r.status != SchreibErgebnis::Ok) {
        // Nothing was replaced, so the state stays as it was.
        dialoge.Meldung(this, QStringLiteral("E/A-Fehler %1").arg(r.status == SchreibErgebnis::NichtErstellt ? 103 : 101));
        return Speicherung::Fehlgeschlagen;
    }
    DatenGeaendert = false;
    if (!VorgabeModus) {
        TitelMitDatei(ziel);
        AktuelleDatei = ziel;
    }
    return Speicherung::Geschrieben;
}
