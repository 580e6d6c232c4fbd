#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstring>
#include "core/dateien/Anhaengen.h"

namespace {

SchreibErgebnis abgelehnt(const QString& pfad, const struct stat& st) {
    return {SchreibErgebnis::NichtErstellt, keineNormaleDatei(pfad), S_ISDIR(st.st_mode) ? EISDIR : 0};
}

SchreibErgebnis systemfehler(SchreibErgebnis::Status status, int fehler) {
    return {status, QString::fromLocal8Bit(std::strerror(fehler)), fehler};
}

// Opens for appending without waiting for a pipe's reader and without taking a terminal. A name
// that is no regular file is not even opened: opening a device may already act on it.
int zumAnhaengenOeffnen(const QByteArray& name, SchreibErgebnis& r, const QString& pfad) {
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        r = abgelehnt(pfad, st);
        return -1;
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        r = systemfehler(SchreibErgebnis::NichtErstellt, errno);
        return -1;
    }
    // The name may have been replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r = abgelehnt(pfad, st);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

SchreibErgebnis dateiAnhaengen(const QString& pfad, const QByteArray& stueck) {
    SchreibErgebnis r;
    const int fd = zumAnhaengenOeffnen(QFile::encodeName(pfad), r, pfad);
    if (fd < 0) return r;
    // One write takes all but at a limit (a full disk, a file size limit); the next one says which.
    size_t geschrieben = 0;
    int fehler = 0;
    while (geschrieben < size_t(stueck.size()) && fehler == 0) {
        const ssize_t n = ::write(fd, stueck.constData() + geschrieben, size_t(stueck.size()) - geschrieben);
        if (n > 0)
            geschrieben += size_t(n);
        else if (n == 0)
            fehler = EIO;
        else if (errno != EINTR)
            fehler = errno;
    }
    // Take our own part back, so that the file holds no torn line for the next one to run into.
    struct stat st {};
    if (fehler != 0 && geschrieben > 0 && ::fstat(fd, &st) == 0 && size_t(st.st_size) >= geschrieben)
        (void)!::ftruncate(fd, st.st_size - off_t(geschrieben));
    if (::close(fd) != 0 && fehler == 0) fehler = errno;
    return fehler == 0 ? SchreibErgebnis{} : systemfehler(SchreibErgebnis::SchreibFehler, fehler);
}
