/*
 * Tests dateiSicherSchreiben on POSIX. The cases cover creating and replacing a file, keeping its
 * mode and owner, writing through a symbolic link, handling the backup, refusing pipes and
 * devices, and recovering from writes that fail part way. The fixture gives each test a fresh
 * temporary folder: p builds paths inside it, and eintraege lists every file, hidden ones
 * included, so a temporary file left behind by a write would show up. GroessenGrenze caps the file
 * size to make a write fail part way, and alsNobody runs a call as the user nobody. The tests that
 * need files owned by that user skip unless run as root.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include "core/dateien/SicheresSchreiben.h"
#include "core/daten/Datendatei.h"
#include "support/Schreibsperren.h"
#include "support/TestUmgebung.h"

namespace {

// Uses lstat, so for a link it reports the link itself; when the call fails the zero-filled struct
// comes back.
struct stat status(const QString& pfad) {
    struct stat st {};
    ::lstat(QFile::encodeName(pfad).constData(), &st);
    return st;
}

class SicheresSchreiben : public ::testing::Test {
protected:
    QTemporaryDir ordner;
    QString p(const QString& name) const { return ordner.filePath(name); }
    // Sorted by name, so the result can be compared with a fixed QStringList; folders are not
    // listed.
    QStringList eintraege(const QString& unter = {}) const {
        return QDir(unter.isEmpty() ? ordner.path() : p(unter))
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // An empty sicherung means no backup path is given.
    static SchreibErgebnis schreiben(const QString& ziel, const std::string& inhalt, const QString& sicherung = {}) {
        return dateiSicherSchreiben(ziel, QByteArray::fromStdString(inhalt), sicherung);
    }
};

}  // namespace

TEST_F(SicheresSchreiben, CreatesAndReplaces) {
    EXPECT_EQ(schreiben(p("X.KAS"), "eins").status, SchreibErgebnis::Ok);
    EXPECT_EQ(dateiLesen(p("X.KAS")), "eins");
    EXPECT_EQ(schreiben(p("X.KAS"), "zwei").status, SchreibErgebnis::Ok);
    EXPECT_EQ(dateiLesen(p("X.KAS")), "zwei");
    // Only X.KAS is there: without a backup path no backup appears, and no temporary file remains.
    EXPECT_EQ(eintraege(), QStringList{"X.KAS"});
}

TEST_F(SicheresSchreiben, KeepsModeAndOwner) {
    dateiSchreiben(p("X.KAS"), "alt");
    ::chmod(QFile::encodeName(p("X.KAS")).constData(), 0640);
    // Changing the owner needs root; without root only the mode is checked.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(p("X.KAS")).constData(), nobody, nobody), 0);
    }
    ASSERT_EQ(schreiben(p("X.KAS"), "neu", p("X.BAK")).status, SchreibErgebnis::Ok);
    // The backup must carry the target's mode and owner as well.
    for (const char* name : {"X.KAS", "X.BAK"}) {
        SCOPED_TRACE(name);
        const struct stat st = status(p(name));
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (root) {
            EXPECT_EQ(st.st_uid, nobody);
        }
    }
}

TEST_F(SicheresSchreiben, FollowsSymbolicLink) {
    ASSERT_TRUE(QDir(ordner.path()).mkdir("echt"));
    dateiSchreiben(p("echt/b.KAS"), "alt");
    // The relative target "echt/b.KAS" resolves against the folder of the link.
    ASSERT_TRUE(QFile::link("echt/b.KAS", p("a.KAS")));
    ASSERT_EQ(schreiben(p("a.KAS"), "neu", p("a.BAK")).status, SchreibErgebnis::Ok);
    // The link still points to the same file, and the new content landed in that file.
    EXPECT_EQ(QFile::symLinkTarget(p("a.KAS")), p("echt/b.KAS"));
    EXPECT_EQ(dateiLesen(p("echt/b.KAS")), "neu");
    EXPECT_TRUE(S_ISREG(status(p("a.BAK")).st_mode));
    EXPECT_EQ(dateiLesen(p("a.BAK")), "alt");
    EXPECT_EQ(eintraege("echt"), QStringList{"b.KAS"});
    EXPECT_EQ(eintraege(), (QStringList{"a.BAK", "a.KAS"}));
}

// The previous content ends up in the backup, replacing an older one; without a previous
// content an older backup stays.
TEST_F(SicheresSchreiben, Backup) {
    struct Fall {
        bool zielDa, alteSicherung;
        const char* sicherungDanach;  // nullptr: none
    } faelle[] = {{true, true, "alt"}, {true, false, "alt"}, {false, true, "aelter"}, {false, false, nullptr}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.zielDa << f.alteSicherung);
        QFile::remove(p("X.KAS"));
        QFile::remove(p("X.BAK"));
        if (f.zielDa) dateiSchreiben(p("X.KAS"), "alt");
        if (f.alteSicherung) dateiSchreiben(p("X.BAK"), "aelter");
        ASSERT_EQ(schreiben(p("X.KAS"), "neu", p("X.BAK")).status, SchreibErgebnis::Ok);
        EXPECT_EQ(dateiLesen(p("X.KAS")), "neu");
        if (f.sicherungDanach) {
            EXPECT_EQ(dateiLesen(p("X.BAK")), f.sicherungDanach);
        } else {
            EXPECT_FALSE(QFile::exists(p("X.BAK")));
        }
        // Two files when a backup is expected, otherwise only the target.
        EXPECT_EQ(eintraege().size(), f.sicherungDanach ? 2 : 1);
    }
}

// A backup name that leads to the target itself must not put the old content back over the new.
TEST_F(SicheresSchreiben, BackupThatIsTheTarget) {
    dateiSchreiben(p("X.BAK"), "alt");
    // Target and backup are the same path; a backup step here would copy "alt" back over "neu".
    ASSERT_EQ(schreiben(p("X.BAK"), "neu", p("X.BAK")).status, SchreibErgebnis::Ok);
    EXPECT_EQ(dateiLesen(p("X.BAK")), "neu");

    dateiSchreiben(p("Y.KAS"), "alt");
    // Y.BAK is a link to Y.KAS, so a backup written through it would land in the target; the link
    // must also survive.
    ASSERT_TRUE(QFile::link("Y.KAS", p("Y.BAK")));
    ASSERT_EQ(schreiben(p("Y.KAS"), "neu", p("Y.BAK")).status, SchreibErgebnis::Ok);
    EXPECT_EQ(dateiLesen(p("Y.KAS")), "neu");
    EXPECT_EQ(QFile::symLinkTarget(p("Y.BAK")), p("Y.KAS"));
}

TEST_F(SicheresSchreiben, TargetThatCannotBeCreated) {
    // A folder already holds the name X.KAS, so that target can only be refused.
    ASSERT_TRUE(QDir(ordner.path()).mkdir("X.KAS"));
    for (const QString& ziel : {p("fehlt/X.KAS"), p("X.KAS")}) {
        SCOPED_TRACE(ziel.toStdString());
        const SchreibErgebnis r = schreiben(ziel, "neu");
        EXPECT_EQ(r.status, SchreibErgebnis::NichtErstellt);
        EXPECT_FALSE(r.fehlertext.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(p("X.KAS")).isDir());
    // Neither a file nor a temporary file was left in the folder.
    EXPECT_TRUE(eintraege().isEmpty());
}

// A write that fails part way leaves the target and its older backup as they were, also when
// the backup copy itself would have fitted, and no temporary file behind.
TEST_F(SicheresSchreiben, WriteFailingPartWay) {
    // The limits are chosen around these sizes. Limit 0 lets no byte through. Limit 1000 stops
    // both the 1489-byte backup copy and the 2365 new bytes. Limit 2000 would fit the backup copy
    // but not the new content.
    const std::string alt(1489, 'a'), aelter(100, 'b'), neu(2365, 'n');
    for (rlim_t grenze : {rlim_t(0), rlim_t(1000), rlim_t(2000)}) {
        SCOPED_TRACE(grenze);
        dateiSchreiben(p("X.KAS"), alt);
        dateiSchreiben(p("X.BAK"), aelter);
        SchreibErgebnis r;
        {
            // The limit lives only in this block, so the reads that follow and the next round's
            // setup write without it.
            GroessenGrenze g(grenze);
            r = schreiben(p("X.KAS"), neu, p("X.BAK"));
        }
        EXPECT_EQ(r.status, SchreibErgebnis::SchreibFehler);
        EXPECT_FALSE(r.fehlertext.isEmpty());
        EXPECT_EQ(dateiLesen(p("X.KAS")), alt);
        EXPECT_EQ(dateiLesen(p("X.BAK")), aelter);
        EXPECT_EQ(eintraege(), (QStringList{"X.BAK", "X.KAS"}));
    }
}

// A folder that takes no new file: a target that can be written is written in place, without a
// backup; one that cannot is left alone.
TEST_F(SicheresSchreiben, FolderWithoutNewFiles) {
    // Handing a file to nobody with chown needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files for another user";
    ::chmod(QFile::encodeName(ordner.path()).constData(), 0755);
    dateiSchreiben(p("frei.KAS"), "alt");
    dateiSchreiben(p("gesperrt.KAS"), "alt");
    // frei.KAS belongs to nobody and can be written; gesperrt.KAS stays root's. The root-owned
    // folder with mode 0755 lets nobody create no file.
    ASSERT_EQ(::chown(QFile::encodeName(p("frei.KAS")).constData(), nobody, nobody), 0);
    // The inode is compared at the end to show that frei.KAS was rewritten in place and not
    // replaced.
    const ino_t inode = status(p("frei.KAS")).st_ino;

    struct Fall {
        const char* ziel;
        int status;
        const char* inhalt;  // afterwards; nullptr: no file
    } faelle[] = {{"frei.KAS", SchreibErgebnis::Ok, "neu"},
                  {"gesperrt.KAS", SchreibErgebnis::NichtErstellt, "alt"},
                  {"neu.KAS", SchreibErgebnis::NichtErstellt, nullptr}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ziel);
        const QString ziel = p(f.ziel);
        // A backup name is passed, yet the final listing shows no .BAK file: an in-place write
        // makes no backup.
        EXPECT_EQ(alsNobody([&] { return int(schreiben(ziel, "neu", sicherungsName(ziel)).status); }), f.status);
        if (f.inhalt) {
            EXPECT_EQ(dateiLesen(ziel), f.inhalt);
        } else {
            EXPECT_FALSE(QFile::exists(ziel));
        }
    }
    EXPECT_EQ(status(p("frei.KAS")).st_ino, inode);
    EXPECT_EQ(eintraege(), (QStringList{"frei.KAS", "gesperrt.KAS"}));
}

// In place, a write that fails part way puts the old bytes and the old length back: the file
// loads as before. Growing and shrinking both cross the limit here.
TEST_F(SicheresSchreiben, FailingWriteInPlaceKeepsOldContent) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files for another user";
    ::chmod(QFile::encodeName(ordner.path()).constData(), 0755);
    // With the limit at 1000, one case grows the file from 1489 to 2365 bytes, one shrinks it from
    // 2365 to 1489, and one keeps 2365; each case crosses the limit.
    struct Fall {
        size_t alt, neu;
    } faelle[] = {{1489, 2365}, {2365, 1489}, {2365, 2365}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.alt << " -> " << f.neu);
        std::string alt(f.alt, 'a');
        // A digit at every seventh byte ('0' at 0, '7' at 7, '4' at 14) makes a restore at a wrong
        // offset or length differ from alt.
        for (size_t i = 0; i < alt.size(); i += 7) alt[i] = char('0' + i % 10);
        dateiSchreiben(p("frei.KAS"), alt);
        ASSERT_EQ(::chown(QFile::encodeName(p("frei.KAS")).constData(), nobody, nobody), 0);
        const int status = alsNobody([&] {
            GroessenGrenze g(1000);
            const SchreibErgebnis r = schreiben(p("frei.KAS"), std::string(f.neu, 'n'), p("frei.BAK"));
            // The status and the presence of a text leave alsNobody as one int; 97 marks a missing
            // error text.
            return r.fehlertext.isEmpty() ? 97 : int(r.status);
        });
        EXPECT_EQ(status, SchreibErgebnis::SchreibFehler);
        EXPECT_EQ(dateiLesen(p("frei.KAS")), alt);
        // No backup and no temporary file stay next to the restored file.
        EXPECT_EQ(eintraege(), QStringList{"frei.KAS"});
    }
}

// Devices and pipes are never replaced by a plain file nor written into.
TEST_F(SicheresSchreiben, RefusesTargetThatIsNoRegularFile) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(p("fifo.KAS")).constData(), 0600), 0);
    // A link to the system's /dev/null; the refusal must leave the link pointing there.
    ASSERT_TRUE(QFile::link("/dev/null", p("null.KAS")));
    for (const char* name : {"fifo.KAS", "null.KAS"}) {
        SCOPED_TRACE(name);
        const SchreibErgebnis r = schreiben(p(name), "neu", p("X.BAK"));
        EXPECT_EQ(r.status, SchreibErgebnis::NichtErstellt);
        EXPECT_EQ(r.fehlertext, p(name) + " ist keine normale Datei.");
    }
    // The pipe is still a pipe and the link still a link.
    EXPECT_TRUE(S_ISFIFO(status(p("fifo.KAS")).st_mode));
    EXPECT_EQ(QFile::symLinkTarget(p("null.KAS")), "/dev/null");
}

TEST(SicherungsName, ReplacesLastExtensionOfFileName) {
    const std::pair<const char*, const char*> faelle[] = {
        {"/d/X.KAS", "/d/X.BAK"},         {"/d/x.kas", "/d/x.BAK"}, {"/d/X", "/d/X.BAK"}, {"/d.e/X", "/d.e/X.BAK"},
        {"/d/X.tar.KAS", "/d/X.tar.BAK"}, {"X.", "X.BAK"},          {"X.BAK", "X.BAK"},   {"KASSE", "KASSE.BAK"},
    };
    // Only the file name's last extension is replaced, and the replacement is upper-case: "x.kas"
    // gives "x.BAK". A dot in a folder name is not an extension, so "/d.e/X" gives "/d.e/X.BAK". A
    // name ending in a dot gets "BAK" appended, as in "X." to "X.BAK".
    for (auto [name, sicherung] : faelle) EXPECT_EQ(sicherungsName(QString(name)), QString(sicherung)) << name;
}
