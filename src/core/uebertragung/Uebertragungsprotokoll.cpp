#include "core/uebertragung/Uebertragungsprotokoll.h"
#include <QDir>
#include "core/dateien/Programmdatei.h"

namespace {

QByteArray Feld(QByteArray b) {
    for (char& c : b)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return b;
}

}  // namespace

QByteArray Protokollzeile(const Protokolleintrag& e) {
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
        zeile += Feld(f);
    }
    return zeile + '\n';
}

QString BestaetigtErgebnis(uint8_t zeichen) {
    return QStringLiteral("bestaetigt (0x%1)").arg(QString::number(zeichen, 16).toUpper().rightJustified(2, u'0'));
}

QString ProtokollAnhaengen(const QString& pfad, const Protokolleintrag& e) {
    return ProgrammdateiFehler(pfad, ProgrammdateiAnhaengen(pfad, Protokollzeile(e)));
}

QString protokollPfad(const QString& programmverzeichnis) {
    return QDir(programmverzeichnis).filePath(QStringLiteral("Uebertragungen.log"));
}
