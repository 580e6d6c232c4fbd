#include "core/dateien/SicheresSchreiben.h"
#include "core/dateien/Dateifehler.h"
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <csignal>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Status(const QString& pfad, struct stat& st) { return ::stat(QFile::encodeName(pfad).constData(), &st) == 0; }

bool GleicheDatei(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QString Systemfehler(int fehler) { return QString::fromLocal8Bit(std::strerror(fehler)); }

// The new file takes the place of the old one, so it gets the old one's owner and mode. Only
// root may give a file away: where that is refused, the writer stays the owner.
void AttributeUebernehmen(int fd, const struct stat& alt) {
    [[maybe_unused]] const int weggegeben = ::fchown(fd, alt.st_uid, alt.st_gid);
    ::fchmod(fd, alt.st_mode & 07777);
}

// QSaveFile takes a short write (a full disk, a file size limit) for success: the rest stays in
// its buffer, flush() merely returns false, and commit() would put the truncated file in place.
// A second flush() tries the rest again and so records the system's reason.
bool AllesGeschrieben(QSaveFile& f) { return f.flush() || f.flush(); }

// Puts a copy of `quelle` into the not yet committed `kopie`.
bool KopieVorbereiten(QSaveFile& kopie, const QString& quelle, const struct stat& st) {
    QFile alt(quelle);
    if (!alt.open(QIODevice::ReadOnly) || !kopie.open(QIODevice::WriteOnly)) return false;
    AttributeUebernehmen(kopie.handle(), st);
    while (!alt.atEnd()) {
        const QByteArray stueck = alt.read(1 << 16);
        if (alt.error() != QFileDevice::NoError || kopie.write(stueck) != stueck.size()) return false;
    }
    return AllesGeschrieben(kopie);
}

// Writes all of `daten` at `offset`; errno tells why not. `geschrieben` counts what reached the
// file, also on failure.
bool AllesAn(int fd, const char* daten, size_t laenge, off_t offset, size_t& geschrieben) {
    geschrieben = 0;
    while (laenge > 0) {
        const ssize_t n = ::pwrite(fd, daten, laenge, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        daten += n;
        laenge -= size_t(n);
        offset += n;
        geschrieben += size_t(n);
    }
    return true;
}

bool AllesLesen(int fd, QByteArray& puffer) {
    size_t gelesen = 0;
    while (gelesen < size_t(puffer.size())) {
        const ssize_t n = ::pread(fd, puffer.data() + gelesen, size_t(puffer.size()) - gelesen, off_t(gelesen));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // shrunk meanwhile
        gelesen += size_t(n);
    }
    puffer.truncate(qsizetype(gelesen));
    return true;
}

int Fsync(int fd) {
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r;
}

// For a folder that takes no temporary file: the target itself is overwritten. Nothing is cut
// before every new byte is on disk, and a failure puts the old bytes back over the range written
// and the old length, so that the file is left as it was. Truncating first would lose the old
// content to the very limit (a full disk, a file size limit) that stops the new one; putting
// back only the range written stays within the limit that the new bytes met.
SchreibErgebnis AnOrtSchreiben(const QString& ziel, const QByteArray& inhalt) {
    const int fd = ::open(QFile::encodeName(ziel).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int fehler = errno;
        return {SchreibErgebnis::NichtErstellt, Systemfehler(fehler), fehler};
    }
    struct stat st{};
    QByteArray alt;
    if (::fstat(fd, &st) == 0) alt.resize(qsizetype(std::min<off_t>(st.st_size, off_t(inhalt.size()))));
    if (alt.isNull() || !AllesLesen(fd, alt)) {
        const int fehler = errno;
        ::close(fd);
        return {SchreibErgebnis::NichtErstellt, Systemfehler(fehler), fehler};
    }
    const off_t alteLaenge = st.st_size;

    size_t geschrieben = 0, zurueckGeschrieben = 0;
    const bool fertig = AllesAn(fd, inhalt.constData(), size_t(inhalt.size()), 0, geschrieben) && Fsync(fd) == 0 &&
                        (off_t(inhalt.size()) >= alteLaenge || ::ftruncate(fd, off_t(inhalt.size())) == 0) &&
                        Fsync(fd) == 0;
    if (fertig) {
        ::close(fd);
        return {};
    }
    const int nummer = errno;
    const QString fehler = Systemfehler(nummer);
    const size_t ueberschrieben = std::min(geschrieben, size_t(alt.size()));
    const bool zurueck = AllesAn(fd, alt.constData(), ueberschrieben, 0, zurueckGeschrieben) &&
                         ::ftruncate(fd, alteLaenge) == 0 && Fsync(fd) == 0;
    ::close(fd);
    if (zurueck) return {SchreibErgebnis::SchreibFehler, fehler, nummer};
    return {SchreibErgebnis::SchreibFehler,
            fehler + QStringLiteral("; der alte Inhalt von %1 konnte nicht wiederhergestellt werden").arg(ziel), nummer};
}

}  // namespace

SchreibErgebnis DateiSicherSchreiben(const QString& ziel, const QByteArray& inhalt, const QString& sicherung) {
    // A file size limit must fail the write with EFBIG, not end the program.
    [[maybe_unused]] static const auto frueher = std::signal(SIGXFSZ, SIG_IGN);
    struct stat alt{};
    const bool zielDa = Status(ziel, alt);
    // A device or a pipe would be replaced by a plain file, or written into for ever.
    if (zielDa && !S_ISREG(alt.st_mode))
        return {SchreibErgebnis::NichtErstellt, KeineNormaleDatei(ziel), S_ISDIR(alt.st_mode) ? EISDIR : 0};

    QSaveFile datei(ziel);
    if (!datei.open(QIODevice::WriteOnly)) {
        const int nummer = errno;
        if (zielDa) return AnOrtSchreiben(ziel, inhalt);
        return {SchreibErgebnis::NichtErstellt, datei.errorString(), ErstellenFehlernummer(ziel, nummer)};
    }
    if (zielDa) AttributeUebernehmen(datei.handle(), alt);

    // The backup waits uncommitted until the new content is in place, so that a failed write
    // leaves an older backup alone. A backup name that is the target itself gets none.
    std::unique_ptr<QSaveFile> bak;
    struct stat bakSt{};
    if (!sicherung.isEmpty() && zielDa && !(Status(sicherung, bakSt) && GleicheDatei(alt, bakSt))) {
        bak = std::make_unique<QSaveFile>(sicherung);
        if (!KopieVorbereiten(*bak, ziel, alt)) bak.reset();  // discards its temporary file
    }

    if (datei.write(inhalt) != inhalt.size() || !AllesGeschrieben(datei)) {
        // errno still holds the reason of the write that failed last.
        const int nummer = errno;
        const QString fehler = datei.errorString();
        datei.cancelWriting();
        return {SchreibErgebnis::SchreibFehler, fehler, nummer};
    }
    if (!datei.commit()) {
        const int nummer = errno;
        return {SchreibErgebnis::SchreibFehler, datei.errorString(), nummer};
    }
    if (bak) bak->commit();  // the new content is safe; a lost backup loses no data
    return {};
}

QString KeineNormaleDatei(const QString& name) { return QStringLiteral("%1 ist keine normale Datei.").arg(name); }
