#pragma once
#include <QFile>
#include <QString>
#include "core/daten/FeldTexte.h"
#include "core/daten/KassenDaten.h"

// Reading a register data file from disk, opened for reading only.
struct DateiLesenErgebnis {
    // NichtDa: nothing of that name. KeineDatei: a device, pipe, folder or socket, refused
    // without opening it for long. Verweigert: there, but it cannot be opened (no permission,
    // a loop of symbolic links).
    enum Status { Ok, NichtDa, ZuKurz, KeineDatei, Verweigert, Fehler } status = Fehler;
    KassenDaten daten;
    QString fehlertext;    // for ZuKurz, KeineDatei, Verweigert and Fehler: the text of the error box
    int fehlernummer = 0;  // for Verweigert and Fehler: the system's error number
    qint64 laenge = 0;     // bytes read, at most the long layout's
};
// `pfad` as the system spells it: a name that is no valid text is still opened exactly.
DateiLesenErgebnis datensatzLesen(const QByteArray& pfad);
inline DateiLesenErgebnis datensatzLesen(const QString& pfad) { return datensatzLesen(QFile::encodeName(pfad)); }

inline const QString dateiendeFehler = QStringLiteral("Versuch hinter dem Dateiende zu lesen");
// Why a file ended too early, in the user's words.
inline const QString dateiendeGrund = QStringLiteral("Die Datei ist kürzer als Kassendaten (mindestens 1489 Bytes).");

// The 225 field texts that a load puts into the editor. A price whose text would not fit its
// field (below -9999,99 or above 99999,99) becomes zero and sets `zuGross`: a field cut short
// would show, and save, another amount.
FeldTexte felderAusDatensatz(const KassenDaten& d, bool& zuGross);
// The record that a save writes from the field texts and the percentage; the codec cuts texts
// to their capacity.
KassenDaten datensatzAusFeldern(const FeldTexte& felder, int prozent);

// The backup name of a data file: the last extension of the file name becomes ".BAK"; a name
// without one gets ".BAK" appended. The bytes of the name as the system spells it stay as they are.
QByteArray sicherungsName(const QByteArray& name);
QString sicherungsName(const QString& name);
