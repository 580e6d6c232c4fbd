#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include "core/dateien/SicheresSchreiben.h"

namespace {

bool status(const QByteArray& pfad, struct stat& st) { return ::stat(pfad.constData(), &st) == 0; }

bool gleicheDatei(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QString systemfehler(int fehler) { return QString::fromLocal8Bit(std::strerror(fehler)); }

// The name a write to `pfad` replaces: the end of its chain of symbolic links, so that the links
// keep pointing where they did. A dangling link leads to the name it points to.
QByteArray linkEnde(QByteArray pfad) {
    char ziel[PATH_MAX];
    for (int tiefe = 0; tiefe < 40; ++tiefe) {
        const ssize_t n = ::readlink(pfad.constData(), ziel, sizeof ziel);
        if (n <= 0 || size_t(n) >= sizeof ziel) break;
        QByteArray weiter(ziel, n);
        const qsizetype schraegstrich = pfad.lastIndexOf('/');
        if (!weiter.startsWith('/') && schraegstrich >= 0) weiter.prepend(pfad.left(schraegstrich + 1));
        pfad = weiter;
    }
    return pfad;
}

// The new file takes the place of the old one, so it gets the old one's owner and mode. Only
// root may give a file away: where that is refused, the writer stays the owner.
void attributeUebernehmen(int fd, const struct stat& alt) {
    [[maybe_unused]] const int weggegeben = ::fchown(fd, alt.st_uid, alt.st_gid);
    ::fchmod(fd, alt.st_mode & 07777);
}

// Writes all of `daten` at `offset`; errno tells why not. `geschrieben` counts what reached the
// file, also on failure.
bool allesAn(int fd, const char* daten, size_t laenge, off_t offset, size_t& geschrieben) {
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

bool allesLesen(int fd, QByteArray& puffer) {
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

int fsync(int fd) {
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r;
}

// A new file beside `endgueltig` that takes its place only once it is completely written and on
// disk; until then, or when dropped, it is removed again. Created as any new file of the user
// (mode 0666 less the umask).
class Zwischendatei {
public:
    explicit Zwischendatei(const QByteArray& endgueltig) : m_endgueltig(endgueltig) {
        for (int versuch = 0; versuch < 100 && m_fd < 0; ++versuch) {
            m_name = endgueltig + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST) break;
        }
        if (m_fd < 0) fehlernummer = errno;
    }
    ~Zwischendatei() {
        if (m_fd < 0) return;
        ::close(m_fd);
        ::unlink(m_name.constData());
    }
    Zwischendatei(const Zwischendatei&) = delete;
    Zwischendatei& operator=(const Zwischendatei&) = delete;

    bool offen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    // Appends `daten`; on failure fehlernummer says why.
    bool schreiben(const char* daten, size_t laenge) {
        size_t geschrieben = 0;
        const bool ok = allesAn(m_fd, daten, laenge, m_laenge, geschrieben);
        m_laenge += off_t(geschrieben);
        if (!ok) fehlernummer = errno;
        return ok;
    }
    // Puts the file in the place of `endgueltig`; false with fehlernummer when that failed.
    bool einsetzen() {
        if (fsync(m_fd) != 0 || ::rename(m_name.constData(), m_endgueltig.constData()) != 0) {
            fehlernummer = errno;
            return false;
        }
        ::close(m_fd);
        m_fd = -1;
        return true;
    }

    int fehlernummer = 0;

private:
    QByteArray m_endgueltig, m_name;
    int m_fd = -1;
    off_t m_laenge = 0;
};

// The copy of `quelle` that becomes the backup `sicherung` once the new content is in place;
// empty with the reason when it cannot be made.
std::unique_ptr<Zwischendatei> kopieVorbereiten(const QByteArray& quelle, const QByteArray& sicherung,
                                                const struct stat& st, int& fehlernummer) {
    auto kopie = std::make_unique<Zwischendatei>(linkEnde(sicherung));
    if (!kopie->offen()) {
        fehlernummer = kopie->fehlernummer;
        return nullptr;
    }
    const int alt = ::open(quelle.constData(), O_RDONLY | O_CLOEXEC);
    if (alt < 0) {
        fehlernummer = errno;
        return nullptr;
    }
    attributeUebernehmen(kopie->handle(), st);
    fehlernummer = 0;
    char puffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(alt, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            fehlernummer = errno;
        else if (n > 0 && !kopie->schreiben(puffer, size_t(n)))
            fehlernummer = kopie->fehlernummer;
        else if (n > 0)
            continue;
        break;
    }
    ::close(alt);
    if (fehlernummer) kopie.reset();
    return kopie;
}

// For a folder that takes no temporary file: the target itself is overwritten. Nothing is cut
// before every new byte is on disk, and a failure puts the old bytes back over the range written
// and the old length, so that the file is left as it was. Truncating first would lose the old
// content to the very limit (a full disk, a file size limit) that stops the new one; putting
// back only the range written stays within the limit that the new bytes met.
SchreibErgebnis anOrtSchreiben(const QByteArray& ziel, const QByteArray& inhalt) {
    const int fd = ::open(ziel.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int fehler = errno;
        return {SchreibErgebnis::NichtErstellt, systemfehler(fehler), fehler};
    }
    struct stat st {};
    QByteArray alt;
    if (::fstat(fd, &st) == 0) alt.resize(qsizetype(std::min<off_t>(st.st_size, off_t(inhalt.size()))));
    if (alt.isNull() || !allesLesen(fd, alt)) {
        const int fehler = errno;
        ::close(fd);
        return {SchreibErgebnis::NichtErstellt, systemfehler(fehler), fehler};
    }
    const off_t alteLaenge = st.st_size;

    size_t geschrieben = 0, zurueckGeschrieben = 0;
    const bool fertig = allesAn(fd, inhalt.constData(), size_t(inhalt.size()), 0, geschrieben) && fsync(fd) == 0 &&
                        (off_t(inhalt.size()) >= alteLaenge || ::ftruncate(fd, off_t(inhalt.size())) == 0) &&
                        fsync(fd) == 0;
    if (fertig) {
        ::close(fd);
        return {};
    }
    const int nummer = errno;
    const QString fehler = systemfehler(nummer);
    const size_t ueberschrieben = std::min(geschrieben, size_t(alt.size()));
    const bool zurueck = allesAn(fd, alt.constData(), ueberschrieben, 0, zurueckGeschrieben) &&
                         ::ftruncate(fd, alteLaenge) == 0 && fsync(fd) == 0;
    ::close(fd);
    if (zurueck) return {SchreibErgebnis::SchreibFehler, fehler, nummer};
    return {SchreibErgebnis::SchreibFehler,
            fehler + QStringLiteral("; der alte Inhalt von %1 konnte nicht wiederhergestellt werden")
                         .arg(QFile::decodeName(ziel)),
            nummer};
}

// The new content through a file beside the target, which takes the target's place at once.
SchreibErgebnis ersetzen(Zwischendatei& neu, const QByteArray& inhalt) {
    if (neu.schreiben(inhalt.constData(), size_t(inhalt.size())) && neu.einsetzen()) return {};
    return {SchreibErgebnis::SchreibFehler, systemfehler(neu.fehlernummer), neu.fehlernummer};
}

}  // namespace

SchreibErgebnis dateiSicherSchreiben(const QByteArray& ziel, const QByteArray& inhalt, const QByteArray& sicherung) {
    // A file size limit must fail the write with EFBIG, not end the program.
    [[maybe_unused]] static const auto frueher = std::signal(SIGXFSZ, SIG_IGN);
    struct stat alt {};
    const bool zielDa = status(ziel, alt);
    // A device or a pipe would be replaced by a plain file, or written into for ever.
    if (zielDa && !S_ISREG(alt.st_mode))
        return {SchreibErgebnis::NichtErstellt, keineNormaleDatei(QFile::decodeName(ziel)),
                S_ISDIR(alt.st_mode) ? EISDIR : 0};

    // The backup waits as a temporary file until the new content is in place, so that a failed
    // write leaves an older backup alone. A backup name that is the target itself gets none.
    std::unique_ptr<Zwischendatei> bak;
    int bakFehler = 0;
    struct stat bakSt {};
    if (!sicherung.isEmpty() && zielDa && !(status(sicherung, bakSt) && gleicheDatei(alt, bakSt)))
        bak = kopieVorbereiten(ziel, sicherung, alt, bakFehler);

    // An existing file that may not be written is never replaced; a folder that takes no new
    // file gets the target written in place.
    std::unique_ptr<Zwischendatei> neu;
    if (!zielDa || ::access(ziel.constData(), W_OK) == 0) neu = std::make_unique<Zwischendatei>(linkEnde(ziel));
    SchreibErgebnis r;
    if (neu && neu->offen()) {
        if (zielDa) attributeUebernehmen(neu->handle(), alt);
        r = ersetzen(*neu, inhalt);
    } else if (zielDa) {
        r = anOrtSchreiben(ziel, inhalt);
    } else {
        r = {SchreibErgebnis::NichtErstellt, systemfehler(neu->fehlernummer), neu->fehlernummer};
    }
    if (r.status != SchreibErgebnis::Ok) return r;  // an unused backup copy goes with it
    // The new content is safe; a lost backup loses no data, but the user is told.
    if (bak && !bak->einsetzen()) bakFehler = bak->fehlernummer;
    r.sicherungFehlernummer = bakFehler;
    return r;
}

SchreibErgebnis dateiSicherSchreiben(const QString& ziel, const QByteArray& inhalt, const QString& sicherung) {
    return dateiSicherSchreiben(QFile::encodeName(ziel), inhalt, QFile::encodeName(sicherung));
}
