#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <optional>

namespace {

// True while some process holds the lock on the file.
bool gesperrt(const QString& datei) {
    const int fd = ::open(QFile::encodeName(datei).constData(), O_RDWR);
    if (fd < 0) return false;
    const bool frei = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !frei;
}

bool warteAuf(const std::function<bool()>& bedingung) {
    for (int i = 0; i < 200; ++i) {
        if (bedingung()) return true;
        QThread::msleep(50);
    }
    return false;
}

// The real program, started with a program directory of its own choosing; `umgebung` sets
// (a value) or removes (nullopt) further variables.
class Programm {
public:
    explicit Programm(const QString& home, const std::map<QString, std::optional<QString>>& umgebung = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("BONOMAT_HOME", home);
        for (const auto& [name, wert] : umgebung) {
            if (wert)
                env.insert(name, *wert);
            else
                env.remove(name);
        }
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
    // Refused as a second copy: ends at once with the message.
    bool abgewiesen() {
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
               p.readAllStandardError().contains("Meldung:  Programm bitte nur einmal starten! ");
    }
    // Still running a while after its start, without the message.
    bool laeuft() {
        p.waitForFinished(1500);
        return p.state() == QProcess::Running && !p.readAllStandardError().contains("nur einmal");
    }
    QProcess p;
};

QString sperre(const QTemporaryDir& home) { return home.filePath("bonomat.lock"); }

}  // namespace

TEST(Einzelinstanz, SecondCopyRefusedAndKilledCopyDoesNotBlock) {
    QTemporaryDir home;
    auto erste = std::make_unique<Programm>(home.path());
    ASSERT_TRUE(warteAuf([&] { return gesperrt(sperre(home)); }));

    Programm zweite(home.path());
    EXPECT_TRUE(zweite.abgewiesen());
    EXPECT_EQ(erste->p.state(), QProcess::Running);  // the first copy is not disturbed

    ::kill(pid_t(erste->p.processId()), SIGKILL);
    ASSERT_TRUE(erste->p.waitForFinished(5000));
    erste.reset();
    EXPECT_FALSE(gesperrt(sperre(home)));

    Programm dritte(home.path());
    ASSERT_TRUE(warteAuf([&] { return gesperrt(sperre(home)); }));
    EXPECT_TRUE(dritte.laeuft());
}

// The program directory decides, not the session: the runtime directory plays no part.
TEST(Einzelinstanz, ProgramDirectoryDecides) {
    QTemporaryDir home, andererHome, laufzeit;
    auto mitLaufzeit = std::make_unique<Programm>(
        home.path(), std::map<QString, std::optional<QString>>{{"XDG_RUNTIME_DIR", laufzeit.path()}});
    ASSERT_TRUE(warteAuf([&] { return gesperrt(sperre(home)); }));

    Programm ohneLaufzeit(home.path(), {{"XDG_RUNTIME_DIR", std::nullopt}});
    EXPECT_TRUE(ohneLaufzeit.abgewiesen());

    Programm andererOrdner(andererHome.path(), {{"XDG_RUNTIME_DIR", std::nullopt}});
    EXPECT_TRUE(andererOrdner.laeuft());
    EXPECT_TRUE(gesperrt(sperre(andererHome)));
    EXPECT_EQ(mitLaufzeit->p.state(), QProcess::Running);
}

// Only a lock that another process holds means another copy: any other failure to take it
// lets the program start.
TEST(Einzelinstanz, FailureToLockIsNoSecondCopy) {
    struct Fall {
        const char* name;
        std::function<void(const QTemporaryDir&)> vorbereiten;
        std::map<QString, std::optional<QString>> umgebung;
    } faelle[] = {
        {"danglingLink", [](const QTemporaryDir& h) { ASSERT_TRUE(QFile::link(h.filePath("fehlt"), sperre(h))); }, {}},
        {"lockIsFolder", [](const QTemporaryDir& h) { ASSERT_TRUE(QDir().mkdir(sperre(h))); }, {}},
        {"runtimeNotWritable", [](const QTemporaryDir&) {}, {{"XDG_RUNTIME_DIR", "/proc/version/x"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir home;
        f.vorbereiten(home);
        Programm p(home.path(), f.umgebung);
        EXPECT_TRUE(p.laeuft());
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
