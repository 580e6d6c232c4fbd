#include "data/SicheresSchreiben.h"
#include <QFile>
#include <QSaveFile>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Status(const QString& pfad, struct stat& st) { return ::stat(QFile::encodeName(pfad).constData(), &st) == 0; }

bool GleicheDatei(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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

}  // namespace

SchreibErgebnis DateiSicherSchreiben(const QString& ziel, const QByteArray& inhalt, const QString& sicherung) {
    // A file size limit must fail the write with EFBIG, not end the program.
    [[maybe_unused]] static const auto frueher = std::signal(SIGXFSZ, SIG_IGN);
    QSaveFile datei(ziel);
    datei.setDirectWriteFallback(true);
    if (!datei.open(QIODevice::WriteOnly)) return {SchreibErgebnis::NichtErstellt, datei.errorString()};

    struct stat alt{}, neu{};
    const bool zielDa = Status(ziel, alt);
    // In place means the folder took no temporary file: the old content is already gone, and a
    // backup could not be created there either.
    const bool anOrt = zielDa && ::fstat(datei.handle(), &neu) == 0 && GleicheDatei(alt, neu);
    if (zielDa && !anOrt) AttributeUebernehmen(datei.handle(), alt);

    // The backup waits uncommitted until the new content is in place, so that a failed write
    // leaves an older backup alone. A backup name that is the target itself gets none.
    std::unique_ptr<QSaveFile> bak;
    struct stat bakSt{};
    if (!sicherung.isEmpty() && zielDa && !anOrt && !(Status(sicherung, bakSt) && GleicheDatei(alt, bakSt))) {
        bak = std::make_unique<QSaveFile>(sicherung);
        if (!KopieVorbereiten(*bak, ziel, alt)) bak.reset();  // discards its temporary file
    }

    const bool vollstaendig = datei.write(inhalt) == inhalt.size() && AllesGeschrieben(datei);
    const QString fehler = datei.errorString();
    if (!vollstaendig) datei.cancelWriting();
    // Every path commits: a save file left to its destructor tries to remove its file, which after
    // an in-place open is the target itself. A cancelled commit discards the temporary file; an
    // in-place commit reports no write error, hence the own check.
    if (!datei.commit() || !vollstaendig)
        return {SchreibErgebnis::SchreibFehler, vollstaendig ? datei.errorString() : fehler};
    if (bak) bak->commit();  // the new content is safe; a lost backup loses no data
    return {};
}
