#include "app/Befehlszeile.h"
#include <QString>
#include "core/daten/Cp1252.h"

bool IstVorgabeArgument(const QByteArray& arg) { return GrossAZ(QString::fromLatin1(arg)) == QStringLiteral("VORGABE"); }

bool IstDateiArgument(const QByteArray& arg) { return !arg.isEmpty() && !IstVorgabeArgument(arg); }
