#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include "core/dateien/Programmdatei.h"
#include "core/einstellungen/Dialogordner.h"
#include "core/einstellungen/EinstellungenDatei.h"
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/Uebertragungsprotokoll.h"
#include "core/umgebung/Programmverzeichnis.h"
#include "support/TestUmgebung.h"

// The program's own files, each through its real entry points, with a pipe, a device link, a
// link to a regular file or an oversized file in its place.

namespace {

// A read or write that waits for ever ends the test with the case's name instead of hanging.
const char* laufenderFall = "";
class Wachhund {
public:
    explicit Wachhund(const char* fall) {
        laufenderFall = fall;
        std::signal(SIGALRM, [](int) {
            const char text[] = "blockiert: ";
            (void)!::write(STDERR_FILENO, text, sizeof text - 1);
            (void)!::write(STDERR_FILENO, laufenderFall, std::strlen(laufenderFall));
            ::_exit(1);
        });
        ::alarm(30);
    }
    ~Wachhund() { ::alarm(0); }
};

struct Programmdatei {
    const char* name;
    std::function<QString()> pfad;
    std::string inhalt;                  // what the file holds when it is found
    std::function<bool()> gefunden;      // read through the program: was `inhalt` seen? empty: never read
    std::function<QString()> schreiben;  // write through the program: the message, empty on success
    std::string geschrieben;             // what the written file then contains
};

std::vector<Programmdatei> programmdateien(const TestUmgebung& u) {
    const QString ordner = u.arbeit();
    const Protokolleintrag eintrag{QDateTime::currentDateTime(),  QStringLiteral("X.KAS"), 32, false, "/dev/ttyUSB7", 1,
                                   QStringLiteral("programmiert")};
    Einstellungswerte com3;
    com3.comNummer = 3;
    return {
        {"Orvex.INI", [] { return einstellungenDateiPfad(programmVerzeichnis()); }, "[Com]\r\nCOM3\r\n",
         [] { return einstellungenLaden(programmVerzeichnis(), {}).werte.comNummer == 3; },
         [=] { return einstellungenSpeichern(programmVerzeichnis(), com3); }, "[Com]\r\nCOM3\r\n"},
        {"Bonomat.conf", [] { return dialogEinstellungenPfad(programmVerzeichnis()); },
         "[Dialoge]\nLetzterOrdner=" + ordner.toStdString() + "\n",
         [=] { return gemerkterOrdner(programmVerzeichnis()) == ordner; },
         [=] { return ordnerMerken(programmVerzeichnis(), ordner + "/X.KAS"); },
         "LetzterOrdner=" + ordner.toStdString()},
        {"Anschluesse.txt",
         [] { return QFile::decodeName(QByteArray::fromStdString(wahlDateiPfad(programmVerzeichnis()))); },
         "COM3=/dev/ttyUSB7\n",
         [] { return gewaehltesGeraet(3, wahlDateiPfad(programmVerzeichnis())) == "/dev/ttyUSB7"; },
         [] { return QString::fromStdString(geraetWaehlen(3, "/dev/ttyUSB7", wahlDateiPfad(programmVerzeichnis()))); },
         "COM3=/dev/ttyUSB7\n"},
        {"Uebertragungen.log",
         [] { return protokollPfad(programmVerzeichnis()); },
         "",
         {},
         [=] { return protokollAnhaengen(protokollPfad(programmVerzeichnis()), eintrag); },
         "\tprogrammiert\n"},
    };
}

enum class Art { Fifo, GeraetNull, GeraetZero, VerweisAufDatei, ZuGross };
struct Fall {
    const char* name;
    Art art;
};
const Fall faelle[] = {{"FIFO", Art::Fifo},
                       {"link to a null device", Art::GeraetNull},
                       {"link to a zero device", Art::GeraetZero},
                       {"link to a regular file", Art::VerweisAufDatei},
                       {"too large", Art::ZuGross}};

bool angenommen(Art art) { return art == Art::VerweisAufDatei || art == Art::ZuGross; }

// The test's own device node, so that a program that replaced a device would not replace the
// machine's /dev/null.
QByteArray geraet(const TestUmgebung& u, const char* name, unsigned neben) {
    const QByteArray pfad = QFile::encodeName(u.pfad(name));
    if (QFileInfo::exists(u.pfad(name))) return pfad;
    EXPECT_EQ(::mknod(pfad.constData(), S_IFCHR | 0666, ::makedev(1, neben)), 0) << std::strerror(errno);
    return pfad;
}

// Puts `art` in place of `pfad`; the regular file that then holds the content, if any.
QString anlegen(Art art, const QString& pfad, const std::string& inhalt, const TestUmgebung& u) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    const QByteArray name = QFile::encodeName(pfad);
    switch (art) {
    case Art::Fifo:
        EXPECT_EQ(::mkfifo(name.constData(), 0600), 0);
        return {};
    case Art::GeraetNull:
        EXPECT_EQ(::symlink(geraet(u, "null", 3).constData(), name.constData()), 0);
        return {};
    case Art::GeraetZero:
        EXPECT_EQ(::symlink(geraet(u, "zero", 5).constData(), name.constData()), 0);
        return {};
    case Art::VerweisAufDatei: {
        const QString ziel = u.pfad("ziel-" + QFileInfo(pfad).fileName());
        dateiSchreiben(ziel, inhalt);
        EXPECT_EQ(::symlink(QFile::encodeName(ziel).constData(), name.constData()), 0);
        return ziel;
    }
    case Art::ZuGross:
        dateiSchreiben(pfad, inhalt + std::string(programmdateiHoechstGroesse, '\n'));
        return pfad;
    }
    return {};
}

// What lies at `pfad` itself and, for a link, at its target.
std::string wasDaLiegt(const QString& pfad) {
    const QFileInfo info(pfad);
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0) return "nichts";
    const std::string art = S_ISFIFO(st.st_mode)  ? "fifo"
                            : S_ISREG(st.st_mode) ? "datei"
                            : S_ISCHR(st.st_mode) ? "geraet"
                                                  : "anderes";
    return info.isSymLink() ? info.symLinkTarget().toStdString() + " -> " + art : art;
}

}  // namespace

// Reading never blocks and never reads past the cap: a pipe, a device or an oversized file
// counts as absent, a link to a regular file is read. Writing goes into the regular file a link
// leads to and keeps the link; a pipe or device is refused with a message naming the file and
// stays as it was.
TEST(Programmdateien, PipesGeraeteVerweiseUndGroesse) {
    for (const Fall& f : faelle) {
        TestUmgebung umgebung;
        for (const Programmdatei& d : programmdateien(umgebung)) {
            const std::string fall = std::string(d.name) + ", " + f.name;
            SCOPED_TRACE(fall);
            Wachhund wachhund(fall.c_str());
            const QString pfad = d.pfad();
            const QString ziel = anlegen(f.art, pfad, d.inhalt, umgebung);
            const std::string vorher = wasDaLiegt(pfad);
            if (d.gefunden) {
                EXPECT_EQ(d.gefunden(), f.art == Art::VerweisAufDatei);
            }

            const QString meldung = d.schreiben();
            EXPECT_EQ(wasDaLiegt(pfad), vorher) << "a link stays a link, a device a device";
            if (angenommen(f.art)) {
                EXPECT_EQ(meldung, QString());
                EXPECT_NE(dateiLesen(ziel).find(d.geschrieben), std::string::npos);
            } else {
                EXPECT_EQ(meldung, pfad + " ist keine normale Datei.");
            }
            if (d.gefunden) {
                EXPECT_EQ(d.gefunden(), angenommen(f.art)) << "what was written is read back";
            }
            if (!QFile::remove(pfad)) QDir().rmdir(pfad);
        }
    }
}
