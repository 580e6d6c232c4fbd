/*
 * Takes an exclusive flock on bonomat.lock in the program's directory and keeps the descriptor
 * open until the process ends.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include "core/einzelinstanz/Einzelinstanz.h"

namespace Einzelinstanz {

QString sperrDatei(const QString& verzeichnis) { return QDir(verzeichnis).filePath(QStringLiteral("bonomat.lock")); }

Ergebnis sperren(const QString& verzeichnis) {
    static int fd = -1;
    // Once the lock is held, later calls return Gesperrt without opening the file again.
    if (fd >= 0) return Ergebnis::Gesperrt;
    QDir().mkpath(verzeichnis);
    const QByteArray pfad = QFile::encodeName(sperrDatei(verzeichnis));
    // O_NOFOLLOW refuses a symbolic link in the lock file's place; O_NONBLOCK keeps the open from
    // waiting on a FIFO.
    const int f = ::open(pfad.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (f < 0) return Ergebnis::Fehler;
    int r;
    do r = ::flock(f, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const bool belegt = errno == EWOULDBLOCK;
        ::close(f);
        return belegt ? Ergebnis::Belegt : Ergebnis::Fehler;
    }
    fd = f;  // held for the life of the process
    return Ergebnis::Gesperrt;
}

}  // namespace Einzelinstanz
