/*
 * Tells the word VORGABE apart from a data-file name among raw command-line arguments; empty means
 * neither.
 */
#include "app/Befehlszeile.h"
#include <QString>
#include "core/daten/Cp1252.h"

bool istVorgabeArgument(const QByteArray& arg) {
    return grossAz(QString::fromLatin1(arg)) == QStringLiteral("VORGABE");
}

bool istDateiArgument(const QByteArray& arg) { return !arg.isEmpty() && !istVorgabeArgument(arg); }
