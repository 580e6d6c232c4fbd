/*
 * Builds the parts of a file error message: a reason sentence for an errno, falling back to the
 * failure's own text, and a line joining the absolute file name with that reason.
 */
#include "core/dateien/Dateifehler.h"
#include <QFileInfo>
#include <cerrno>
#include "core/dateien/Systemfehler.h"

QString dateifehlerGrund(int fehlernummer) {
    // A file's input/output error is one of its disk.
    if (fehlernummer == EIO) return QStringLiteral("Ein-/Ausgabefehler des Datenträgers.");
    return systemfehlerSatz(fehlernummer);
}

QString grundOderText(int fehlernummer, const QString& fehlertext) {
    const QString grund = dateifehlerGrund(fehlernummer);
    // When dateifehlerGrund gives nothing for this errno, the failure's own text is used.
    return grund.isEmpty() ? fehlertext : grund;
}

QString dateifehlerZeile(const QString& datei, const QString& grund) {
    const QString voll = QFileInfo(datei).absoluteFilePath();
    return grund.isEmpty() ? voll : QStringLiteral("%1: %2").arg(voll, grund);
}
