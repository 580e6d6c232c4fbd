/*
 * On POSIX, names match byte for byte, and two paths are one file when stat gives equal device and
 * inode.
 */
#include <sys/stat.h>
#include "core/dateien/Dateivergleich.h"

bool gleicherDateiname(const QString& a, const QString& b) { return a == b; }

bool dieselbeDatei(const QByteArray& a, const QByteArray& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
