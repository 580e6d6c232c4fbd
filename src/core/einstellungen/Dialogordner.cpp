/*
 * Picks the start folders and the PDF name that the load, save and print dialogs offer, and
 * remembers the last used folder in Bonomat.conf. That file goes through ueberKopie:
 * programmdateiLesen reads the bytes, and QSettings works only on a copy in a temporary directory.
 * For a save, programmdateiSchreiben then writes the changed bytes back.
 */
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

const QString ordnerSchluessel = QStringLiteral("Dialoge/LetzterOrdner");

// QSettings opens its file itself, which would wait for ever on a pipe and replace a link: it
// works on a private copy of the bytes, and only the program's own reader and writer touch
// Bonomat.conf. The copy's bytes afterwards; nullopt when the copy could not be made.
std::optional<QByteArray> ueberKopie(const QByteArray& inhalt, const std::function<void(QSettings&)>& tun) {
    // QTemporaryDir removes itself and the copy when this function returns.
    const QTemporaryDir ordner;
    const QString kopie = ordner.filePath(QStringLiteral("Bonomat.conf"));
    if (!ordner.isValid() || dateiSicherSchreiben(kopie, inhalt).status != SchreibErgebnis::Ok) return std::nullopt;
    {
        // The scope ends QSettings before the read below, because its destructor writes pending
        // changes to the copy.
        QSettings s(kopie, QSettings::IniFormat);
        tun(s);
    }
    return programmdateiLesen(kopie);
}

}  // namespace

QString typOrdner(const QString& datenPfad, Kassentyp typ) { return datenPfad + typ.ordnerName(); }

void typOrdnerAnlegen(const QString& verzeichnis, const QString& datenPfad) {
    // The check is a string comparison: a chosen path spelled exactly like the default also counts
    // as the default.
    if (datenPfad != standardDatenPfad(verzeichnis)) return;
    for (Kassentyp typ : {Kassentyp::zwanzigTasten(), Kassentyp::zweiunddreissigTasten()})
        QDir().mkpath(typOrdner(datenPfad, typ));
}

QString dialogEinstellungenPfad(const QString& verzeichnis) {
    return QDir(verzeichnis).filePath(QStringLiteral("Bonomat.conf"));
}

QString gemerkterOrdner(const QString& verzeichnis) {
    QString ordner;
    if (const auto inhalt = programmdateiLesen(dialogEinstellungenPfad(verzeichnis)))
        ueberKopie(*inhalt, [&](QSettings& s) { ordner = s.value(ordnerSchluessel).toString(); });
    // A folder removed since is no place to start.
    return !ordner.isEmpty() && QFileInfo(ordner).isDir() ? ordner : QString();
}

QString ordnerMerken(const QString& verzeichnis, const QString& datei) {
    const QString pfad = dialogEinstellungenPfad(verzeichnis);
    // When programmdateiLesen gives nothing, the copy starts from empty bytes, so the first
    // remembered folder makes a fresh file.
    const auto neu = ueberKopie(programmdateiLesen(pfad).value_or(QByteArray()),
                                [&](QSettings& s) { s.setValue(ordnerSchluessel, QFileInfo(datei).absolutePath()); });
    if (!neu) return dateifehlerZeile(pfad, QStringLiteral("Keine Arbeitskopie im temporären Ordner möglich."));
    return programmdateiFehler(pfad, programmdateiSchreiben(pfad, *neu));
}

QString ladenStartordner(const QString& verzeichnis, const QString& datenPfad, Kassentyp typ) {
    const QString gemerkt = gemerkterOrdner(verzeichnis);
    return gemerkt.isEmpty() ? typOrdner(datenPfad, typ) : gemerkt;
}

QString speichernStartordner(const QString& verzeichnis, const QString& aktuelleDatei, const QString& datenPfad,
                             Kassentyp typ) {
    // Keeps the folder part with its slash: "Daten/a.dat" gives "Daten/". A name without '/' gives
    // lastIndexOf -1 and so an empty string, not the fallback below.
    if (!aktuelleDatei.isEmpty()) return aktuelleDatei.left(aktuelleDatei.lastIndexOf(QLatin1Char('/')) + 1);
    return ladenStartordner(verzeichnis, datenPfad, typ);
}

QString pdfVorschlag(const QString& aktuelleDatei, const QString& datenPfad) {
    if (aktuelleDatei.isEmpty()) return QDir::home().filePath(QStringLiteral("Kassendaten.pdf"));
    // e.g. "a.b.dat" with datenPfad "/p/Daten/" becomes "/p/Daten/a.b.pdf", since completeBaseName
    // drops only the last suffix.
    const QString voll = aktuelleDatei.contains(QLatin1Char('/')) ? aktuelleDatei : datenPfad + aktuelleDatei;
    const QFileInfo info(voll);
    return QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}
