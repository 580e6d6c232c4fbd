#include "core/einstellungen/Dialogordner.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include "core/einstellungen/EinstellungenDatei.h"

namespace {
const QString OrdnerSchluessel = QStringLiteral("Dialoge/LetzterOrdner");
}

QString TypOrdner(const QString& datenPfad, int keyCount) {
    return datenPfad + (keyCount == 32 ? QStringLiteral("Kasse_32") : QStringLiteral("Kasse_20"));
}

void TypOrdnerAnlegen(const QString& datenPfad) {
    if (datenPfad != StandardDatenPfad()) return;
    for (int tasten : {20, 32}) QDir().mkpath(TypOrdner(datenPfad, tasten));
}

QString DialogEinstellungenPfad() { return QDir(ProgrammVerzeichnis()).filePath(QStringLiteral("Bonomat.conf")); }

QString GemerkterOrdner() {
    const QString ordner = QSettings(DialogEinstellungenPfad(), QSettings::IniFormat).value(OrdnerSchluessel).toString();
    // A folder removed since is no place to start.
    return !ordner.isEmpty() && QFileInfo(ordner).isDir() ? ordner : QString();
}

void OrdnerMerken(const QString& datei) {
    QDir().mkpath(ProgrammVerzeichnis());
    QSettings s(DialogEinstellungenPfad(), QSettings::IniFormat);
    s.setValue(OrdnerSchluessel, QFileInfo(datei).absolutePath());
}

QString LadenStartordner(const QString& datenPfad, int keyCount) {
    const QString gemerkt = GemerkterOrdner();
    return gemerkt.isEmpty() ? TypOrdner(datenPfad, keyCount) : gemerkt;
}

QString SpeichernStartordner(const QString& aktuelleDatei, const QString& datenPfad, int keyCount) {
    if (!aktuelleDatei.isEmpty()) return aktuelleDatei.left(aktuelleDatei.lastIndexOf(QLatin1Char('/')) + 1);
    return LadenStartordner(datenPfad, keyCount);
}

QString PdfVorschlag(const QString& aktuelleDatei, const QString& datenPfad) {
    if (aktuelleDatei.isEmpty()) return QDir::home().filePath(QStringLiteral("Kassendaten.pdf"));
    const QString voll = aktuelleDatei.contains(QLatin1Char('/')) ? aktuelleDatei : datenPfad + aktuelleDatei;
    const QFileInfo info(voll);
    return QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}
