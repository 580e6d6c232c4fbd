#include "app/Einzelinstanz.h"
#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Einzelinstanz {

QString SperrDatei() {
    // Qt falls back to a private 0700 directory when XDG_RUNTIME_DIR is not set.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("bonomat.lock"));
}

bool Sperren() {
    static int fd = -1;
    if (fd >= 0) return true;
    const QByteArray pfad = QFile::encodeName(SperrDatei());
    const int f = ::open(pfad.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0) return false;
    int r;
    do r = ::flock(f, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(f);
        return false;
    }
    fd = f;  // held for the life of the process
    return true;
}

}  // namespace Einzelinstanz
