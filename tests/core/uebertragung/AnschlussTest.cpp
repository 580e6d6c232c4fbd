#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <string>
#include "core/einstellungen/EinstellungenDatei.h"
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/Uebertragungsprotokoll.h"
#include "core/umgebung/Programmverzeichnis.h"
#include "support/PtyKasse.h"
#include "support/Schreibsperren.h"
#include "support/TestUmgebung.h"

namespace {

// Another program that holds a device as this one does (flock and TIOCEXCL) under the command
// name "kassenhalter", until it is destroyed. With `vorherEnden` the process that took the lock
// ends at once and a child of it keeps the device: the lock then names a process that is gone.
class Halter {
public:
    explicit Halter(const std::string& pfad, bool vorherEnden = false) {
        int bereit[2], ende[2];
        if (::pipe(bereit) != 0 || ::pipe(ende) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(bereit[0]);
            ::close(ende[1]);
            ::prctl(PR_SET_NAME, "kassenhalter");
            const int f = ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (f < 0 || ::flock(f, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
            ::ioctl(f, TIOCEXCL);
            if (vorherEnden && ::fork() != 0) ::_exit(0);  // the child inherits the locked file
            char c = 1;
            (void)!::write(bereit[1], &c, 1);
            (void)!::read(ende[0], &c, 1);  // until the test closes its end
            ::_exit(0);
        }
        ::close(bereit[1]);
        ::close(ende[0]);
        char c = 0;
        ok = ::read(bereit[0], &c, 1) == 1;
        ::close(bereit[0]);
        m_endeFd = ende[1];
        if (vorherEnden) {
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    ~Halter() {
        ::close(m_endeFd);  // the holder (or its child) ends
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        ::usleep(20000);  // the child of an ended holder is no child of ours to wait for
    }
    pid_t pid = -1;
    bool ok = false;

private:
    int m_endeFd = -1;
};

// The cause text that an unprivileged user gets for `pfad`.
std::string alsNobodyPruefen(const std::string& pfad) {
    int rohr[2];
    if (::pipe(rohr) != 0) return "pipe";
    alsNobody([&] {
        const std::string text = anschlussPruefen(pfad);
        return ::write(rohr[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 1;
    });
    ::close(rohr[1]);
    std::string text;
    char b[256];
    for (ssize_t n; (n = ::read(rohr[0], b, sizeof b)) > 0;) text.append(b, size_t(n));
    ::close(rohr[0]);
    return text;
}

}  // namespace

// The causes on real devices: missing, busy, not a terminal, ready.
TEST(Anschluss, UrsachenAnEchtenGeraeten) {
    TestUmgebung umgebung;
    PtyKasse kasse;  // keeps the device open itself, as a program that merely has it open
    const std::string pty = kasse.pfad();
    dateiSchreiben(umgebung.pfad("datei"), "x");
    const std::string datei = QFile::encodeName(umgebung.pfad("datei")).toStdString();

    EXPECT_EQ(anschlussPruefen("/dev/ttyGibtEsNicht"), "Anschluss /dev/ttyGibtEsNicht nicht gefunden.");
    EXPECT_EQ(anschlussPruefen(datei), datei + " ist kein serieller Anschluss.");
    EXPECT_EQ(anschlussPruefen(QFile::encodeName(umgebung.arbeit()).toStdString()),
              QFile::encodeName(umgebung.arbeit()).toStdString() + " ist kein serieller Anschluss.");
    EXPECT_EQ(dateiLesen(umgebung.pfad("datei")), "x");
    EXPECT_EQ(anschlussPruefen(pty), "Anschluss bereit.");
    EXPECT_EQ(anschlussPruefen(pty), "Anschluss bereit.") << "the check left the device free";
    {
        Halter halter(pty);
        ASSERT_TRUE(halter.ok);
        EXPECT_EQ(anschlussPruefen(pty), "Anschluss " + pty + " wird von einem anderen Programm benutzt (PID " +
                                             std::to_string(halter.pid) + ", kassenhalter).");
        auto inhaber = sperrinhaberSuchen(pty);
        ASSERT_TRUE(inhaber);
        EXPECT_EQ(inhaber->pid, halter.pid);
    }
    EXPECT_EQ(anschlussPruefen(pty), "Anschluss bereit.");
    {
        // Held by this program itself (its transfer keeps the port after sending): ready.
        const int eigenes = ::open(pty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_EQ(::flock(eigenes, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(anschlussPruefen(pty), "Anschluss bereit.");
        Oeffnungsfehler f;
        EXPECT_EQ(geraetOeffnen(pty, f), -1);
        EXPECT_EQ(f.stufe, Oeffnungsfehler::Gesperrt);
        ::close(eigenes);
    }
    {
        Halter halter(pty, true);  // the lock names a process that has ended
        ASSERT_TRUE(halter.ok);
        EXPECT_EQ(anschlussPruefen(pty), "Anschluss " + pty + " wird von einem anderen Programm benutzt.");
    }
}

// Permission bits count only for an unprivileged user: the check runs as nobody. The remedy
// names the device's group only when that group may read and write it and is not root.
TEST(Anschluss, KeineBerechtigung) {
    PtyKasse kasse;
    const std::string pty = kasse.pfad();
    const group* dialout = ::getgrgid(20);
    ASSERT_NE(dialout, nullptr);
    const std::string gruppe = dialout->gr_name;
    const std::string nutzer = ::getpwuid(nobody)->pw_name;
    const std::string keine = "Keine Berechtigung für " + pty + ".";
    struct Fall {
        gid_t gid;
        mode_t modus;
        std::string erwartet;
    } faelle[] = {
        {20, 0660, keine + "\nAbhilfe: sudo usermod -aG " + gruppe + " " + nutzer + ", danach neu anmelden."},
        {20, 0620, keine},  // the group may not read
        {0, 0660, keine},   // root's group is no remedy
        {20, 0600, keine},
    };
    for (const Fall& f : faelle) {
        ASSERT_EQ(::chown(pty.c_str(), 0, f.gid), 0);
        ASSERT_EQ(::chmod(pty.c_str(), f.modus), 0);
        EXPECT_EQ(alsNobodyPruefen(pty), f.erwartet) << f.gid << " " << std::oct << f.modus;
    }
    ASSERT_EQ(::chmod(pty.c_str(), 0666), 0);
    EXPECT_EQ(alsNobodyPruefen(pty), "Anschluss bereit.");
}

// Any other failure names the system's reason, in German where known.
TEST(Anschluss, AndereFehler) {
    const Oeffnungsfehler io{Oeffnungsfehler::Oeffnen, EIO};
    EXPECT_EQ(ursachentext("/dev/ttyS0", io),
              "Anschluss /dev/ttyS0 kann nicht geöffnet werden (Eingabe-/Ausgabefehler).");
    EXPECT_EQ(ursachentext("/dev/ttyS0", {Oeffnungsfehler::Gesperrt, ENOLCK}),
              "Anschluss /dev/ttyS0 kann nicht geöffnet werden (Keine Sperren verfügbar).");
    EXPECT_EQ(ursachentext("/dev/ttyS0", {}), "");
}

// BONOMAT_COM<n> first, then the device chosen, then /dev/ttyS<n-1>; the choice is kept in its
// own file of the program's directory, by its stable name where there is one.
TEST(Anschluss, VorrangUndWahl) {
    TestUmgebung umgebung;
    const std::string wahl = wahlDateiPfad(programmVerzeichnis());
    unsetenv("BONOMAT_COM3");
    PtyKasse kasse;
    const std::string pty = kasse.pfad();
    EXPECT_EQ(geraetePfad(3, wahl), "/dev/ttyS2");
    EXPECT_EQ(gewaehltesGeraet(3, wahl), "");

    ASSERT_EQ(geraetWaehlen(3, pty, wahl), "");
    EXPECT_EQ(geraetePfad(3, wahl), pty);
    EXPECT_EQ(genanntesGeraet(3, wahl), pty);
    EXPECT_EQ(geraetePfad(2, wahl), "/dev/ttyS1");
    EXPECT_EQ(wahl, QFile::encodeName(QDir(umgebung.home()).filePath("Anschluesse.txt")).toStdString());
    EXPECT_EQ(dateiLesen(QString::fromStdString(wahl)), "COM3=" + pty + "\n");
    EXPECT_FALSE(QFile::exists(umgebung.home() + "/Orvex.INI")) << "the settings file is not touched";

    setenv("BONOMAT_COM3", "/dev/ttyUSB7", 1);
    EXPECT_EQ(geraetePfad(3, wahl), "/dev/ttyUSB7");
    EXPECT_EQ(gewaehltesGeraet(3, wahl), pty);
    EXPECT_EQ(genanntesGeraet(3, wahl), "") << "not the device that COM 3 means now";
    unsetenv("BONOMAT_COM3");

    // A stable name leading to the same device is kept instead.
    QDir(umgebung.arbeit()).mkdir("by-id");
    const std::string byId = QFile::encodeName(umgebung.pfad("by-id")).toStdString();
    const std::string stabil = byId + "/usb-FTDI_FT232R_A9XYZ-if00-port0";
    ASSERT_EQ(::symlink(pty.c_str(), stabil.c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", (byId + "/usb-anderes").c_str()), 0);
    EXPECT_EQ(stabilerName(pty, byId), stabil);
    EXPECT_EQ(stabilerName("/dev/ttyGibtEsNicht", byId), "/dev/ttyGibtEsNicht");
    ASSERT_EQ(geraetWaehlen(1, pty, wahl, byId), "");
    EXPECT_EQ(geraetePfad(1, wahl), stabil);
    EXPECT_EQ(geraetePfad(3, wahl), pty);

    ASSERT_EQ(geraetWaehlen(3, "", wahl), "");  // forgotten: the standard device again
    EXPECT_EQ(geraetePfad(3, wahl), "/dev/ttyS2");
    EXPECT_EQ(dateiLesen(QString::fromStdString(wahl)), "COM1=" + stabil + "\n");
}

// One line per entry, seven tab-separated UTF-8 fields; appending never cuts what is there.
TEST(Uebertragungsprotokoll, ZeilenUndAnhaengen) {
    TestUmgebung umgebung;
    const QDateTime zeit(QDate(2026, 3, 4), QTime(5, 6, 7));
    Protokolleintrag e{zeit, QStringLiteral("Café.KAS"),    20, false, "/dev/ttyUSB0",
                       1390, QStringLiteral("programmiert")};
    EXPECT_EQ(protokollzeile(e),
              QByteArray("2026-03-04T05:06:07\tCaf\xC3\xA9.KAS\t20\tnormal\t/dev/ttyUSB0\t1390\tprogrammiert\n"));
    Protokolleintrag ohne{
        zeit, QString(), 32, true, "/dev/pts/3", 0, QStringLiteral("Keine Berechtigung für /dev/pts/3.")};
    EXPECT_EQ(
        protokollzeile(ohne),
        QByteArray("2026-03-04T05:06:07\t-\t32\tvorgabe\t/dev/pts/3\t0\tKeine Berechtigung f\xC3\xBCr /dev/pts/3.\n"));
    Protokolleintrag tab{zeit, QStringLiteral("a\tb\nc"), 32, false, "x", 1, QStringLiteral("abgebrochen")};
    EXPECT_EQ(protokollzeile(tab).count('\t'), 6);
    EXPECT_EQ(protokollzeile(tab).count('\n'), 1);

    const QString pfad = umgebung.home() + "/neu/Uebertragungen.log";
    ASSERT_EQ(protokollAnhaengen(pfad, e), QString());
    ASSERT_EQ(protokollAnhaengen(pfad, ohne), QString());
    EXPECT_EQ(dateiLesen(pfad), (protokollzeile(e) + protokollzeile(ohne)).toStdString());
    EXPECT_EQ(protokollAnhaengen(umgebung.home(), e), umgebung.home() + " ist keine normale Datei.");
    {
        GroessenGrenze grenze(QFile(pfad).size() + 10);  // a full disk: the line does not fit
        EXPECT_EQ(protokollAnhaengen(pfad, e), pfad + ": Die Datei ist zu groß.");
    }
    EXPECT_EQ(dateiLesen(pfad).size(), size_t((protokollzeile(e) + protokollzeile(ohne)).size()));
}
