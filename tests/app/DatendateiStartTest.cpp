// A start with a data file that is there but cannot be opened, as a user who may not read it
// meets it (on Windows: as another program holds it): the real program in its own process.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include "core/daten/KassenDaten.h"
#include "support/Schreibsperren.h"
#include "support/TestUmgebung.h"
#include "support/Testdaten.h"

namespace {

struct Fall {
    const char* name;
    int modus;  // of the data file; -1: there is none
    bool abgelehnt;
};

// Starts the program on `datei` in `arbeit`; refused with the load error box `box` (the
// system's text, then the file and the cause) it ends, otherwise it starts the editor without
// a word and is still running.
void startPruefen(const Fall& f, const QString& home, const QString& arbeit, const QString& datei, const QString& box,
                  const std::function<void(QProcess&)>& vorbereiten = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifndef _WIN32  // Windows programs run on the display of the Windows desktop
    env.insert("QT_QPA_PLATFORM", "offscreen");
#endif
    env.insert("BONOMAT_HOME", home);
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("XDG_RUNTIME_DIR");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(arbeit);
    if (vorbereiten) vorbereiten(p);
    p.start(BONOMAT_PROGRAMM, {datei});
    ASSERT_TRUE(p.waitForStarted(10000));
    const bool geendet = p.waitForFinished(f.abgelehnt ? 20000 : 1500);
    if (!geendet) {
        p.kill();
        p.waitForFinished(5000);
    }
    const QString fehler = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(geendet, f.abgelehnt) << fehler.toStdString();
    EXPECT_EQ(fehler.contains("Warnung:"), f.abgelehnt) << fehler.toStdString();
    if (f.abgelehnt) {
        EXPECT_TRUE(fehler.contains(box)) << fehler.toStdString();
        EXPECT_EQ(p.exitCode(), 0);
    }
}

}  // namespace

#ifdef _WIN32
// Refused while another program holds the file without sharing; the same file free, or none at
// all, starts the editor.
TEST(DatendateiStart, BelegteDateiWirdMitGrundAbgelehnt) {
    const Fall faelle[] = {{"belegt", 0, true}, {"frei", 0644, false}, {"fehlt", -1, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir home, arbeit;
        const QString datei = arbeit.filePath("Kunde.KAS");
        if (f.modus >= 0) dateiSchreiben(datei, kassenDatenKodieren(beispielDaten()));
        std::unique_ptr<OhneFreigabe> sperre;
        if (f.abgelehnt) sperre = std::make_unique<OhneFreigabe>(datei);
        const QString box = QStringLiteral("Warnung: %1 / %2: %3")
                                .arg(qt_error_string(ERROR_SHARING_VIOLATION), datei,
                                     QString::fromUtf8("Die Datei wird von einem anderen Programm benutzt."));
        startPruefen(f, home.path(), arbeit.path(), datei, box);
    }
}
#else
// Refused as an unprivileged user, for whom permission bits count; the same file readable, or
// none at all, starts the editor.
TEST(DatendateiStart, UnlesbareDateiWirdMitGrundAbgelehnt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files for another user";
    const Fall faelle[] = {{"gesperrt", 0, true}, {"lesbar", 0644, false}, {"fehlt", -1, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir home, arbeit;
        for (const QTemporaryDir* d : {&home, &arbeit})
            ASSERT_EQ(::chown(QFile::encodeName(d->path()).constData(), nobody, nobody), 0);
        const QString datei = arbeit.filePath("Kunde.KAS");
        if (f.modus >= 0) {
            dateiSchreiben(datei, kassenDatenKodieren(beispielDaten()));
            ASSERT_EQ(::chmod(QFile::encodeName(datei).constData(), mode_t(f.modus)), 0);
        }
        const QString box = QStringLiteral("Warnung: %1 / %2: Keine Berechtigung.")
                                .arg(QString::fromLocal8Bit(std::strerror(EACCES)), datei);
        startPruefen(f, home.path(), arbeit.path(), datei, box, [](QProcess& p) {
            p.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
            });
        });
    }
}
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
