#include "core/uebertragung/Uebertragungsprotokoll.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include "core/einstellungen/EinstellungenDatei.h"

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
        QByteArray::number(e.keyCount),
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

bool ProtokollAnhaengen(const QString& pfad, const Protokolleintrag& e) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    const int f = ::open(QFile::encodeName(pfad).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (f < 0) return false;
    const QByteArray zeile = Protokollzeile(e);
    ssize_t r;
    do r = ::write(f, zeile.constData(), size_t(zeile.size()));
    while (r < 0 && errno == EINTR);
    const bool ok = r == zeile.size();
    // A full disk may take part of the line: take our own part back, so that the log holds no
    // torn line for the next entry to run into.
    struct stat st {};
    if (r > 0 && !ok && ::fstat(f, &st) == 0 && st.st_size >= r) (void)!::ftruncate(f, st.st_size - r);
    return ::close(f) == 0 && ok;
}

QString ProtokollPfad() { return QDir(ProgrammVerzeichnis()).filePath(QStringLiteral("Uebertragungen.log")); }
