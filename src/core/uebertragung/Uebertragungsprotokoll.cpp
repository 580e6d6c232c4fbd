/*
 * Builds and appends one log line per transfer attempt: seven fields (time, data file or "-", key
 * count, mode, device, bytes, result) are joined by tabs, each cleaned by feld, and
 * protokollAnhaengen appends the line to the program file, returning the error text the caller
 * checks for emptiness.
 */
#include "core/uebertragung/Uebertragungsprotokoll.h"
#include <QDir>
#include "core/dateien/Programmdatei.h"

namespace {

// Tabs and line breaks become spaces so that no field can split the line or its columns.
QByteArray feld(QByteArray b) {
    for (char& c : b)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return b;
}

}  // namespace

QByteArray protokollzeile(const Protokolleintrag& e) {
    const QByteArray felder[] = {
        e.zeit.toString(Qt::ISODate).toUtf8(),
        e.datei.isEmpty() ? QByteArray("-") : e.datei.toUtf8(),
        QByteArray::number(e.tastenzahl),
        e.vorgabeModus ? QByteArray("vorgabe") : QByteArray("normal"),
        QByteArray::fromStdString(e.geraet),
        QByteArray::number(e.bytes),
        e.ergebnis.toUtf8(),
    };
    QByteArray zeile;
    for (const QByteArray& f : felder) {
        if (!zeile.isEmpty()) zeile += '\t';
        zeile += feld(f);
    }
    return zeile + '\n';
}

// Upper-case hex, padded to two digits: 0x0a gives "bestaetigt (0x0A)".
QString bestaetigtErgebnis(uint8_t zeichen) {
    return QStringLiteral("bestaetigt (0x%1)").arg(QString::number(zeichen, 16).toUpper().rightJustified(2, u'0'));
}

QString protokollAnhaengen(const QString& pfad, const Protokolleintrag& e) {
    return programmdateiFehler(pfad, programmdateiAnhaengen(pfad, protokollzeile(e)));
}

QString protokollPfad(const QString& programmverzeichnis) {
    return QDir(programmverzeichnis).filePath(QStringLiteral("Uebertragungen.log"));
}
