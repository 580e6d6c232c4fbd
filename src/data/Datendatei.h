#pragma once
#include <QString>
#include "data/KassenDaten.h"

// Reading a register data file from disk, opened for reading only.
struct DateiLesenErgebnis {
    enum Status { Ok, NichtDa, ZuKurz, Fehler } status = Fehler;
    TKassenDaten daten;
    QString fehlertext;  // for ZuKurz and Fehler: the text of the error box
};
DateiLesenErgebnis DatensatzLesen(const QString& pfad);

inline const QString DateiendeFehler = QStringLiteral("Versuch hinter dem Dateiende zu lesen");
