#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include "support/Schreibsperren.h"
#include "core/daten/Datendatei.h"
#include "core/dateien/SicheresSchreiben.h"
#include "support/TestUmgebung.h"

namespace {


struct stat Status(const QString& pfad) {
    struct stat st{};
    ::lstat(QFile::encodeName(pfad).constData(), &st);
    return st;
}

class SicheresSchreiben : public ::testing::Test {
protected:
    QTemporaryDir ordner;
    QString P(const QString& name) const { return ordner.filePath(name); }
    QStringList Eintraege(const QString& unter = {}) const {
        return QDir(unter.isEmpty() ? ordner.path() : P(unter))
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    static SchreibErgebnis Schreiben(const QString& ziel, const std::string& inhalt, const QString& sicherung = {}) {
        return DateiSicherSchreiben(ziel, QByteArray::fromStdString(inhalt), sicherung);
    }
};

}  // namespace

TEST_F(SicheresSchreiben, CreatesAndReplaces) {
    EXPECT_EQ(Schreiben(P("X.KAS"), "eins").status, SchreibErgebnis::Ok);
    EXPECT_EQ(DateiLesen(P("X.KAS")), "eins");
    EXPECT_EQ(Schreiben(P("X.KAS"), "zwei").status, SchreibErgebnis::Ok);
    EXPECT_EQ(DateiLesen(P("X.KAS")), "zwei");
    EXPECT_EQ(Eintraege(), QStringList{"X.KAS"});
}

TEST_F(SicheresSchreiben, KeepsModeAndOwner) {
    DateiSchreiben(P("X.KAS"), "alt");
    ::chmod(QFile::encodeName(P("X.KAS")).constData(), 0640);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(P("X.KAS")).constData(), Nobody, Nobody), 0);
    }
    ASSERT_EQ(Schreiben(P("X.KAS"), "neu", P("X.BAK")).status, SchreibErgebnis::Ok);
    for (const char* name : {"X.KAS", "X.BAK"}) {
        SCOPED_TRACE(name);
        const struct stat st = Status(P(name));
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (root) {
            EXPECT_EQ(st.st_uid, Nobody);
        }
    }
}

TEST_F(SicheresSchreiben, FollowsSymbolicLink) {
    ASSERT_TRUE(QDir(ordner.path()).mkdir("echt"));
    DateiSchreiben(P("echt/b.KAS"), "alt");
    ASSERT_TRUE(QFile::link("echt/b.KAS", P("a.KAS")));
    ASSERT_EQ(Schreiben(P("a.KAS"), "neu", P("a.BAK")).status, SchreibErgebnis::Ok);
    EXPECT_EQ(QFile::symLinkTarget(P("a.KAS")), P("echt/b.KAS"));
    EXPECT_EQ(DateiLesen(P("echt/b.KAS")), "neu");
    EXPECT_TRUE(S_ISREG(Status(P("a.BAK")).st_mode));
    EXPECT_EQ(DateiLesen(P("a.BAK")), "alt");
    EXPECT_EQ(Eintraege("echt"), QStringList{"b.KAS"});
    EXPECT_EQ(Eintraege(), (QStringList{"a.BAK", "a.KAS"}));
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
        QFile::remove(P("X.KAS"));
        QFile::remove(P("X.BAK"));
        if (f.zielDa) DateiSchreiben(P("X.KAS"), "alt");
        if (f.alteSicherung) DateiSchreiben(P("X.BAK"), "aelter");
        ASSERT_EQ(Schreiben(P("X.KAS"), "neu", P("X.BAK")).status, SchreibErgebnis::Ok);
        EXPECT_EQ(DateiLesen(P("X.KAS")), "neu");
        if (f.sicherungDanach) {
            EXPECT_EQ(DateiLesen(P("X.BAK")), f.sicherungDanach);
        } else {
            EXPECT_FALSE(QFile::exists(P("X.BAK")));
        }
        EXPECT_EQ(Eintraege().size(), f.sicherungDanach ? 2 : 1);
    }
}

// A backup name that leads to the target itself must not put the old content back over the new.
TEST_F(SicheresSchreiben, BackupThatIsTheTarget) {
    DateiSchreiben(P("X.BAK"), "alt");
    ASSERT_EQ(Schreiben(P("X.BAK"), "neu", P("X.BAK")).status, SchreibErgebnis::Ok);
    EXPECT_EQ(DateiLesen(P("X.BAK")), "neu");

    DateiSchreiben(P("Y.KAS"), "alt");
    ASSERT_TRUE(QFile::link("Y.KAS", P("Y.BAK")));
    ASSERT_EQ(Schreiben(P("Y.KAS"), "neu", P("Y.BAK")).status, SchreibErgebnis::Ok);
    EXPECT_EQ(DateiLesen(P("Y.KAS")), "neu");
    EXPECT_EQ(QFile::symLinkTarget(P("Y.BAK")), P("Y.KAS"));
}

TEST_F(SicheresSchreiben, TargetThatCannotBeCreated) {
    ASSERT_TRUE(QDir(ordner.path()).mkdir("X.KAS"));
    for (const QString& ziel : {P("fehlt/X.KAS"), P("X.KAS")}) {
        SCOPED_TRACE(ziel.toStdString());
        const SchreibErgebnis r = Schreiben(ziel, "neu");
        EXPECT_EQ(r.status, SchreibErgebnis::NichtErstellt);
        EXPECT_FALSE(r.fehlertext.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(P("X.KAS")).isDir());
    EXPECT_TRUE(Eintraege().isEmpty());
}

// A write that fails part way leaves the target and its older backup as they were, also when
// the backup copy itself would have fitted, and no temporary file behind.
TEST_F(SicheresSchreiben, WriteFailingPartWay) {
    const std::string alt(1489, 'a'), aelter(100, 'b'), neu(2365, 'n');
    for (rlim_t grenze : {rlim_t(0), rlim_t(1000), rlim_t(2000)}) {
        SCOPED_TRACE(grenze);
        DateiSchreiben(P("X.KAS"), alt);
        DateiSchreiben(P("X.BAK"), aelter);
        SchreibErgebnis r;
        {
            GroessenGrenze g(grenze);
            r = Schreiben(P("X.KAS"), neu, P("X.BAK"));
        }
        EXPECT_EQ(r.status, SchreibErgebnis::SchreibFehler);
        EXPECT_FALSE(r.fehlertext.isEmpty());
        EXPECT_EQ(DateiLesen(P("X.KAS")), alt);
        EXPECT_EQ(DateiLesen(P("X.BAK")), aelter);
        EXPECT_EQ(Eintraege(), (QStringList{"X.BAK", "X.KAS"}));
    }
}

// A folder that takes no new file: a target that can be written is written in place, without a
// backup; one that cannot is left alone.
TEST_F(SicheresSchreiben, FolderWithoutNewFiles) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files for another user";
    ::chmod(QFile::encodeName(ordner.path()).constData(), 0755);
    DateiSchreiben(P("frei.KAS"), "alt");
    DateiSchreiben(P("gesperrt.KAS"), "alt");
    ASSERT_EQ(::chown(QFile::encodeName(P("frei.KAS")).constData(), Nobody, Nobody), 0);
    const ino_t inode = Status(P("frei.KAS")).st_ino;

    struct Fall {
        const char* ziel;
        int status;
        const char* inhalt;  // afterwards; nullptr: no file
    } faelle[] = {{"frei.KAS", SchreibErgebnis::Ok, "neu"},
                  {"gesperrt.KAS", SchreibErgebnis::NichtErstellt, "alt"},
                  {"neu.KAS", SchreibErgebnis::NichtErstellt, nullptr}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ziel);
        const QString ziel = P(f.ziel);
        EXPECT_EQ(AlsNobody([&] { return int(Schreiben(ziel, "neu", SicherungsName(ziel)).status); }), f.status);
        if (f.inhalt) {
            EXPECT_EQ(DateiLesen(ziel), f.inhalt);
        } else {
            EXPECT_FALSE(QFile::exists(ziel));
        }
    }
    EXPECT_EQ(Status(P("frei.KAS")).st_ino, inode);
    EXPECT_EQ(Eintraege(), (QStringList{"frei.KAS", "gesperrt.KAS"}));

}

// In place, a write that fails part way puts the old bytes and the old length back: the file
// loads as before. Growing and shrinking both cross the limit here.
TEST_F(SicheresSchreiben, FailingWriteInPlaceKeepsOldContent) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files for another user";
    ::chmod(QFile::encodeName(ordner.path()).constData(), 0755);
    struct Fall {
        size_t alt, neu;
    } faelle[] = {{1489, 2365}, {2365, 1489}, {2365, 2365}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.alt << " -> " << f.neu);
        std::string alt(f.alt, 'a');
        for (size_t i = 0; i < alt.size(); i += 7) alt[i] = char('0' + i % 10);
        DateiSchreiben(P("frei.KAS"), alt);
        ASSERT_EQ(::chown(QFile::encodeName(P("frei.KAS")).constData(), Nobody, Nobody), 0);
        const int status = AlsNobody([&] {
            GroessenGrenze g(1000);
            const SchreibErgebnis r = Schreiben(P("frei.KAS"), std::string(f.neu, 'n'), P("frei.BAK"));
            return r.fehlertext.isEmpty() ? 97 : int(r.status);
        });
        EXPECT_EQ(status, SchreibErgebnis::SchreibFehler);
        EXPECT_EQ(DateiLesen(P("frei.KAS")), alt);
        EXPECT_EQ(Eintraege(), QStringList{"frei.KAS"});
    }
}

// Devices and pipes are never replaced by a plain file nor written into.
TEST_F(SicheresSchreiben, RefusesTargetThatIsNoRegularFile) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(P("fifo.KAS")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/null", P("null.KAS")));
    for (const char* name : {"fifo.KAS", "null.KAS"}) {
        SCOPED_TRACE(name);
        const SchreibErgebnis r = Schreiben(P(name), "neu", P("X.BAK"));
        EXPECT_EQ(r.status, SchreibErgebnis::NichtErstellt);
        EXPECT_EQ(r.fehlertext, P(name) + " ist keine normale Datei.");
    }
    EXPECT_TRUE(S_ISFIFO(Status(P("fifo.KAS")).st_mode));
    EXPECT_EQ(QFile::symLinkTarget(P("null.KAS")), "/dev/null");
}

TEST(SicherungsName, ReplacesLastExtensionOfFileName) {
    const std::pair<const char*, const char*> faelle[] = {
        {"/d/X.KAS", "/d/X.BAK"},     {"/d/x.kas", "/d/x.BAK"},         {"/d/X", "/d/X.BAK"},
        {"/d.e/X", "/d.e/X.BAK"},     {"/d/X.tar.KAS", "/d/X.tar.BAK"}, {"X.", "X.BAK"},
        {"X.BAK", "X.BAK"},           {"KASSE", "KASSE.BAK"},
    };
    for (auto [name, sicherung] : faelle) EXPECT_EQ(SicherungsName(QString(name)), QString(sicherung)) << name;
}
