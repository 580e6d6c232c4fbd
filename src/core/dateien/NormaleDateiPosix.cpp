#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "core/dateien/NormaleDatei.h"

namespace {

Oeffnung nichtGeoeffnet(int fehler, int* fehlernummer, QString* fehlertext) {
    if (fehlernummer) *fehlernummer = fehler;
    if (fehlertext) *fehlertext = QString::fromLocal8Bit(std::strerror(fehler));
    return fehler == ENOENT ? Oeffnung::NichtDa : Oeffnung::Verweigert;
}

}  // namespace

Oeffnung normaleDateiOeffnen(QFile& datei, const QByteArray& pfad, int* fehlernummer, QString* fehlertext) {
    // A socket cannot be opened at all: look first, so that it counts as what it is.
    struct stat st {};
    if (::stat(pfad.constData(), &st) == 0 && !S_ISREG(st.st_mode)) return Oeffnung::KeineNormaleDatei;
    const int fd = ::open(pfad.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nichtGeoeffnet(errno, fehlernummer, fehlertext);
    // The name may have been replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Oeffnung::KeineNormaleDatei;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!datei.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int fehler = errno;
        ::close(fd);
        return nichtGeoeffnet(fehler ? fehler : EIO, fehlernummer, fehlertext);
    }
    return Oeffnung::Offen;
}

Oeffnung normaleDateiOeffnen(QFile& datei, const QString& pfad, int* fehlernummer, QString* fehlertext) {
    return normaleDateiOeffnen(datei, QFile::encodeName(pfad), fehlernummer, fehlertext);
}
