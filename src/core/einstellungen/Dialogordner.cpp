#include "core/einstellungen/Dialogordner.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include "core/dateien/Dateifehler.h"
#include "core/dateien/Programmdatei.h"
#include "core/einstellungen/EinstellungenDatei.h"

namespace {

const QString OrdnerSchluessel = QStringLiteral("Dialoge/LetzterOrdner");

// QSettings opens its file itself, which would wait for ever on a pipe and replace a link: it
// works on a private copy of the bytes, and only the program's own reader and writer touch
// Bonomat.conf. The copy's bytes afterwards; nullopt when the copy could not be made.
std::optional<QByteArray> UeberKopie(const QByteArray& inhalt, const std::function<void(QSettings&)>& tun) {
    const QTemporaryDir ordner;
    const QString kopie = ordner.filePath(QStringLiteral("Bonomat.conf"));
    if (!ordner.isValid() || DateiSicherSchreiben(kopie, inhalt).status != SchreibErgebnis::Ok) return std::nullopt;
    {
        QSettings s(kopie, QSettings::IniFormat);
        tun(s);
    }
    return ProgrammdateiLesen(kopie);
}

}  // namespace

QString TypOrdner(const QString& datenPfad, Kassentyp typ) {
    return datenPfad + typ.ordnerName();
}

void TypOrdnerAnlegen(const QString& verzeichnis, const QString& datenPfad) {
    if (datenPfad != StandardDatenPfad(verzeichnis)) return;
    for (Kassentyp typ : {Kassentyp::zwanzigTasten(), Kassentyp::zweiunddreissigTasten()}) QDir().mkpath(TypOrdner(datenPfad, typ));
}

QString DialogEinstellungenPfad(const QString& verzeichnis) {
    return QDir(verzeichnis).filePath(QStringLiteral("Bonomat.conf"));
}

QString GemerkterOrdner(const QString& verzeichnis) {
    QString ordner;
    if (const auto inhalt = ProgrammdateiLesen(DialogEinstellungenPfad(verzeichnis)))
        UeberKopie(*inhalt, [&](QSettings& s) { ordner = s.value(OrdnerSchluessel).toString(); });
    // A folder removed since is no place to start.
    return !ordner.isEmpty() && QFileInfo(ordner).isDir() ? ordner : QString();
}

QString OrdnerMerken(const QString& verzeichnis, const QString& datei) {
    const QString pfad = DialogEinstellungenPfad(verzeichnis);
    const auto neu = UeberKopie(ProgrammdateiLesen(pfad).value_or(QByteArray()), [&](QSettings& s) {
        s.setValue(OrdnerSchluessel, QFileInfo(datei).absolutePath());
    });
    if (!neu) return DateifehlerZeile(pfad, QStringLiteral("Keine Arbeitskopie im temporären Ordner möglich."));
    return ProgrammdateiFehler(pfad, ProgrammdateiSchreiben(pfad, *neu));
}

QString LadenStartordner(const QString& verzeichnis, const QString& datenPfad, Kassentyp typ) {
    const QString gemerkt = GemerkterOrdner(verzeichnis);
    return gemerkt.isEmpty() ? TypOrdner(datenPfad, typ) : gemerkt;
}

QString SpeichernStartordner(const QString& verzeichnis, const QString& aktuelleDatei, const QString& datenPfad,
                             Kassentyp typ) {
    if (!aktuelleDatei.isEmpty()) return aktuelleDatei.left(aktuelleDatei.lastIndexOf(QLatin1Char('/')) + 1);
    return LadenStartordner(verzeichnis, datenPfad, typ);
}

QString PdfVorschlag(const QString& aktuelleDatei, const QString& datenPfad) {
    if (aktuelleDatei.isEmpty()) return QDir::home().filePath(QStringLiteral("Kassendaten.pdf"));
    const QString voll = aktuelleDatei.contains(QLatin1Char('/')) ? aktuelleDatei : datenPfad + aktuelleDatei;
    const QFileInfo info(voll);
    return QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}
