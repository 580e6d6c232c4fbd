#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include "core/dateien/NormaleDatei.h"

namespace {

Oeffnung nichtGeoeffnet(int fehler, int* fehlernummer) {
    if (fehlernummer) *fehlernummer = fehler;
    return fehler == ENOENT ? Oeffnung::NichtDa : Oeffnung::Verweigert;
}

}  // namespace

Oeffnung normaleDateiOeffnen(QFile& datei, const QByteArray& pfad, int* fehlernummer) {
    // A socket cannot be opened at all: look first, so that it counts as what it is.
    struct stat st {};
    if (::stat(pfad.constData(), &st) == 0 && !S_ISREG(st.st_mode)) return Oeffnung::KeineNormaleDatei;
    const int fd = ::open(pfad.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nichtGeoeffnet(errno, fehlernummer);
    // The name may have been replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Oeffnung::KeineNormaleDatei;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!datei.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int fehler = errno;
        ::close(fd);
        return nichtGeoeffnet(fehler ? fehler : EIO, fehlernummer);
    }
    return Oeffnung::Offen;
}

Oeffnung normaleDateiOeffnen(QFile& datei, const QString& pfad, int* fehlernummer) {
    return normaleDateiOeffnen(datei, QFile::encodeName(pfad), fehlernummer);
}
