#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// True while some process holds the lock on the file.
bool Gesperrt(const QString& datei) {
    const int fd = ::open(QFile::encodeName(datei).constData(), O_RDWR);
    if (fd < 0) return false;
    const bool frei = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !frei;
}

bool WarteAuf(const std::function<bool()>& bedingung) {
    for (int i = 0; i < 200; ++i) {
        if (bedingung()) return true;
        QThread::msleep(50);
    }
    return false;
}

class Programm {
public:
    explicit Programm(const QString& laufzeit, const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("BONOMAT_TESTMODUS", "1");
        env.insert("XDG_RUNTIME_DIR", laufzeit);
        env.insert("BONOMAT_HOME", home);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(home);
        p.start(BONOMAT_PROGRAMM, {});
        p.waitForStarted(10000);
    }
    ~Programm() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    QProcess p;
};

}  // namespace

TEST(Einzelinstanz, SecondCopyRefusedAndKilledCopyDoesNotBlock) {
    QTemporaryDir laufzeit, home;
    const QString sperre = laufzeit.filePath("bonomat.lock");

    auto erste = std::make_unique<Programm>(laufzeit.path(), home.path());
    ASSERT_TRUE(WarteAuf([&] { return Gesperrt(sperre); }));

    Programm zweite(laufzeit.path(), home.path());
    ASSERT_TRUE(zweite.p.waitForFinished(20000));
    EXPECT_EQ(zweite.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zweite.p.exitCode(), 0);
    EXPECT_TRUE(zweite.p.readAllStandardError().contains("Meldung:  Programm bitte nur einmal starten! "));
    EXPECT_EQ(erste->p.state(), QProcess::Running);  // the first copy is not disturbed

    ::kill(pid_t(erste->p.processId()), SIGKILL);
    ASSERT_TRUE(erste->p.waitForFinished(5000));
    erste.reset();
    EXPECT_FALSE(Gesperrt(sperre));

    Programm dritte(laufzeit.path(), home.path());
    ASSERT_TRUE(WarteAuf([&] { return Gesperrt(sperre); }));
    EXPECT_FALSE(dritte.p.readAllStandardError().contains("nur einmal"));
    EXPECT_EQ(dritte.p.state(), QProcess::Running);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
