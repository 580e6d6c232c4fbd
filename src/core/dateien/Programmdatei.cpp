#include "core/dateien/Programmdatei.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "core/dateien/Anhaengen.h"
#include "core/dateien/Dateifehler.h"
#include "core/dateien/NormaleDatei.h"

namespace {

void ordnerAnlegen(const QString& pfad) { QDir().mkpath(QFileInfo(pfad).absolutePath()); }

}  // namespace

std::optional<QByteArray> programmdateiLesen(const QString& pfad) {
    QFile datei;
    if (normaleDateiOeffnen(datei, pfad) != Oeffnung::Offen) return std::nullopt;
    // A read error part way leaves what was read so far in force.
    QByteArray inhalt = datei.read(programmdateiHoechstGroesse + 1);
    if (inhalt.size() > programmdateiHoechstGroesse) return std::nullopt;
    return inhalt;
}

SchreibErgebnis programmdateiSchreiben(const QString& pfad, const QByteArray& inhalt) {
    ordnerAnlegen(pfad);
    return dateiSicherSchreiben(pfad, inhalt);
}

SchreibErgebnis programmdateiAnhaengen(const QString& pfad, const QByteArray& stueck) {
    ordnerAnlegen(pfad);
    return dateiAnhaengen(pfad, stueck);
}

QString programmdateiFehler(const QString& pfad, const SchreibErgebnis& r) {
    if (r.status == SchreibErgebnis::Ok) return {};
    // The refusal of a name that is no regular file names it already.
    if (r.fehlertext == keineNormaleDatei(pfad)) return r.fehlertext;
    return dateifehlerZeile(pfad, grundOderText(r.fehlernummer, r.fehlertext));
}
