// bonomat-cli as a user meets it: the built program in its own process, real files, a real
// pseudo-terminal, the exit codes and the messages.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include "core/dateien/Dateifehler.h"
#include "core/daten/Datendatei.h"
#include "core/daten/KassenDaten.h"
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/Sendedaten.h"
#include "support/PdfLesen.h"
#include "support/PtyKasse.h"
#include "support/Schreibsperren.h"
#include "support/TestUmgebung.h"
#include "support/Testdaten.h"
#include "support/Verketten.h"

using namespace std::chrono_literals;

namespace {

struct Lauf {
    int code = -1;
    QByteArray aus;
    QByteArray fehler;
};

QProcessEnvironment cliUmgebung(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BONOMAT_HOME", home);
    env.insert("LC_ALL", "C.UTF-8");
    return env;
}

void starten(QProcess& p, const QStringList& argumente, const QString& home) {
    p.setProcessEnvironment(cliUmgebung(home));
    p.start(QStringLiteral(BONOMAT_CLI), argumente);
    ASSERT_TRUE(p.waitForStarted(10000));
}

Lauf beenden(QProcess& p, int grenzeMs) {
    Lauf l;
    if (!p.waitForFinished(grenzeMs)) {
        p.kill();
        p.waitForFinished(5000);
        ADD_FAILURE() << "bonomat-cli did not end in time";
    }
    l.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    l.aus = p.readAllStandardOutput();
    l.fehler = p.readAllStandardError();
    return l;
}

#ifndef _WIN32  // signals, /proc and other users are Linux's
// Never kill(0, ...), which would reach the test itself when the program has ended already.
// Whether the process has its handlers for SIGHUP, SIGINT and SIGTERM in place: a signal sent
// before that, on a slow start (sanitizers, a loaded machine), would kill it outright.
bool stoppsignaleAbgefangen(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& zeile : status.readAll().split('\n')) {
        if (!zeile.startsWith("SigCgt:")) continue;
        const qulonglong maske = zeile.mid(7).trimmed().toULongLong(nullptr, 16);
        const qulonglong noetig = (1ull << (SIGHUP - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
        return (maske & noetig) == noetig;
    }
    return false;
}

void signalSenden(const QProcess& p, int signal) {
    const qint64 pid = p.processId();
    ASSERT_GT(pid, 0) << "bonomat-cli has ended already";
    for (int i = 0; i < 1000 && !stoppsignaleAbgefangen(pid); ++i) QThread::msleep(10);
    ::kill(pid_t(pid), signal);
}
#endif

// A data file, who reads it, and how bonomat-cli answers.
struct Grundfall {
    QString datei;
    bool alsNobody;
    int code;
    const char* grund;  // nullptr: shown without a word
};

class Cli : public ::testing::Test {
protected:
    TestUmgebung umgebung;

#ifndef _WIN32
    // Starts sending `datei` to `kasse` and returns once 20 bytes of the block have arrived.
    void sendenBisImDatenblock(QProcess& p, const QString& datei, PtyKasse& kasse) {
        starten(p, {"senden", datei, "--anschluss", QString::fromStdString(kasse.pfad())}, umgebung.home());
        const auto frist = std::chrono::steady_clock::now() + 20s;
        while (kasse.blockfortschritt() < 20 && std::chrono::steady_clock::now() < frist) QThread::msleep(5);
        ASSERT_GE(kasse.blockfortschritt(), 20u);
    }
#endif

    Lauf aufrufen(const QStringList& argumente, const QByteArray& eingabe = {}, int grenzeMs = 60000) {
        QProcess p;
        starten(p, argumente, umgebung.home());
        if (!eingabe.isEmpty()) p.write(eingabe);
        p.closeWriteChannel();
        return beenden(p, grenzeMs);
    }
#ifndef _WIN32
    // As an unprivileged user, for whom permission bits count.
    Lauf alsNobodyAufrufen(const QStringList& argumente) {
        QProcess p;
        p.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
        });
        starten(p, argumente, umgebung.home());
        p.closeWriteChannel();
        return beenden(p, 60000);
    }
#endif
    QString pfad(const QString& name) const { return umgebung.pfad(name); }
#ifndef _WIN32
    // A command line run by bash in the working directory, "$CLI" being the program, in the C
    // locale: there a name that is no UTF-8 keeps its bytes only if the program keeps them.
    Lauf shell(const QString& befehl) {
        QProcess p;
        QProcessEnvironment env = cliUmgebung(umgebung.home());
        env.insert("LC_ALL", "C");
        env.insert("LANG", "C");
        env.insert("CLI", QStringLiteral(BONOMAT_CLI));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(umgebung.arbeit());
        p.start("bash", {"-c", befehl});
        EXPECT_TRUE(p.waitForStarted(10000));
        p.closeWriteChannel();
        return beenden(p, 60000);
    }
#endif
    void grundPruefen(const Grundfall& f);
    QString dateiAnlegen(const QString& name, const std::string& bytes) {
        dateiSchreiben(pfad(name), bytes);
        return pfad(name);
    }
    // The fields a load of the file shows, as the program reads it.
    static FeldTexte geladen(const QString& pfad) {
        const DateiLesenErgebnis r = datensatzLesen(pfad);
        EXPECT_EQ(r.status, DateiLesenErgebnis::Ok) << pfad.toStdString();
        bool zuGross = false;
        return felderAusDatensatz(r.daten, zuGross);
    }
};

std::string ohneEndLeerzeichen(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Fields that compare equal up to trailing blanks, keys beyond the type ignored.
void gleicheFelder(const FeldTexte& a, const FeldTexte& b, int tastenzahl) {
    EXPECT_EQ(ohneEndLeerzeichen(a[1]), ohneEndLeerzeichen(b[1]));
    for (int k = 1; k <= tastenzahl; ++k)
        for (int n : tastenFelder(k))
            EXPECT_EQ(ohneEndLeerzeichen(a[size_t(n)]), ohneEndLeerzeichen(b[size_t(n)])) << "field " << n;
}

// A record whose texts could have been typed: upper case, umlauts spelled out; with negative
// prices and keys left empty.
KassenDaten getippteDaten(int tastenzahl) {
    KassenDaten d;
    d.kopf = "BAECKEREI STRASSE 5";
    d.bedProzent = 10;
    for (int k = 1; k <= tastenzahl; ++k) {
        if (k % 5 == 0) {
            for (int t = 0; t < 5; ++t) d.texte[size_t(t)][size_t(k - 1)] = std::string(12, ' ');
            continue;
        }
        d.preis[size_t(k - 1)] = (k % 3 ? 1 : -1) * k * 137;
        d.bedPreis[size_t(k - 1)] = d.preis[size_t(k - 1)] * 9 / 10;
        d.texte[0][size_t(k - 1)] = "BROETCHEN " + std::to_string(k);
        d.texte[1][size_t(k - 1)] =
            "\xC9"
            "CLAIR 0,5L";  // É, typed as é
        d.texte[4][size_t(k - 1)] = "\"A;B\"";
    }
    return d;
}

}  // namespace

TEST_F(Cli, HilfeUndAufruffehler) {
    const Lauf version = aufrufen({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.aus, "bonomat-cli 3.31\n");
    const Lauf hilfe = aufrufen({"--help"});
    EXPECT_EQ(hilfe.code, 0);
    for (const char* befehl : {"zeigen", "export", "import", "senden", "drucken", "kasse"})
        EXPECT_TRUE(hilfe.aus.contains(befehl)) << befehl;
    for (const char* befehl : {"zeigen", "export", "import", "senden", "drucken", "kasse"}) {
        const Lauf l = aufrufen({befehl, "--help"});
        EXPECT_EQ(l.code, 0) << befehl;
        EXPECT_TRUE(l.aus.startsWith(QByteArray("Aufruf: bonomat-cli ") + befehl)) << l.aus.toStdString();
    }
    const QString datei = dateiAnlegen("a.KAS", kassenDatenKodieren(beispielDaten()));
    struct Fall {
        QStringList argumente;
        const char* meldung;
    };
    const Fall faelle[] = {
        {{}, "Aufruf: bonomat-cli BEFEHL"},
        {{"zeig", datei}, "Unbekannter Befehl \"zeig\""},
        {{"zeigen", datei, "--pdf", "x.pdf"}, "Unbekannte Option \"--pdf\" für \"zeigen\""},
        {{"zeigen"}, "Die Kassendatei fehlt"},
        {{"zeigen", datei, datei}, "nur eine Datei"},
        {{"zeigen", datei, "--tasten", "21"}, "\"21\" ist kein Kassentyp"},
        {{"senden", datei}, "Der Anschluss fehlt"},
        {{"senden", datei, "--anschluss", "/dev/null", "--verzoegerung", "0"}, "--verzoegerung"},
        {{"import", datei}, "Die Zieldatei fehlt"},
        {{"import", datei, "-o", pfad("b.KAS"), "--rabatt", "101"}, "--rabatt"},
        {{"drucken", datei}, "Die PDF-Datei fehlt"},
        {{"export", datei, "-o"}, "fehlt ihr Wert"},
    };
    for (const Fall& f : faelle) {
        const Lauf l = aufrufen(f.argumente);
        EXPECT_EQ(l.code, 1) << f.argumente.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(l.fehler).contains(QString::fromUtf8(f.meldung)))
            << f.argumente.join(' ').toStdString() << "\n"
            << l.fehler.toStdString();
    }
    EXPECT_FALSE(QFile::exists(pfad("b.KAS")));
}

// A typing error in the name must never send or export blank keys.
TEST_F(Cli, FehlendeOderUnbrauchbareDatenDatei) {
    const QString kurz = dateiAnlegen("kurz.KAS", std::string(1488, 'x'));
    const QString ordner = pfad("ordner.KAS");
    ASSERT_TRUE(QDir().mkpath(ordner));
    for (const QString& datei : {pfad("fehlt.KAS"), kurz, ordner}) {
        for (const QStringList& argumente : {QStringList{"zeigen", datei}, QStringList{"export", datei},
                                             QStringList{"senden", datei, "--trocken", pfad("aus.bin")},
                                             QStringList{"drucken", datei, "--pdf", pfad("a.pdf")}}) {
            const Lauf l = aufrufen(argumente);
            EXPECT_EQ(l.code, 2) << argumente.join(' ').toStdString();
            EXPECT_TRUE(QString::fromUtf8(l.fehler).contains(QFileInfo(datei).fileName())) << l.fehler.toStdString();
            EXPECT_TRUE(l.aus.isEmpty());
        }
    }
    EXPECT_FALSE(QFile::exists(pfad("aus.bin")));
    EXPECT_FALSE(QFile::exists(pfad("a.pdf")));
}

// A file that is there but cannot be opened is named with its cause, never as missing.
void Cli::grundPruefen(const Grundfall& f) {
    for (const char* befehl : {"zeigen", "export"}) {
        const QStringList argumente{befehl, f.datei};
#ifdef _WIN32
        const Lauf l = aufrufen(argumente);
#else
        const Lauf l = f.alsNobody ? alsNobodyAufrufen(argumente) : aufrufen(argumente);
#endif
        SCOPED_TRACE(argumente.join(' ').toStdString());
        EXPECT_EQ(l.code, f.code);
        const QString erwartet =
            f.grund ? "bonomat-cli: " + dateifehlerZeile(f.datei, QString::fromUtf8(f.grund)) + "\n" : QString();
        EXPECT_EQ(QString::fromUtf8(l.fehler).toStdString(), erwartet.toStdString());
        EXPECT_EQ(l.aus.isEmpty(), f.code != 0);
    }
}

#ifdef _WIN32
// A file another program holds without sharing; the same file free shows as usual.
TEST_F(Cli, BelegteDatendateiNenntDenGrund) {
    const QString belegt = dateiAnlegen("belegt.KAS", kassenDatenKodieren(beispielDaten()));
    const QString frei = dateiAnlegen("frei.KAS", kassenDatenKodieren(beispielDaten()));
    OhneFreigabe sperre(belegt);
    ASSERT_TRUE(sperre.ok());
    const Grundfall faelle[] = {
        {belegt, false, 2, "Die Datei wird von einem anderen Programm benutzt."},
        {frei, false, 0, nullptr},
        {pfad("fehlt.KAS"), false, 2, "Datei oder Ordner nicht gefunden."},
    };
    for (const Grundfall& f : faelle) grundPruefen(f);
}
#else
// The same file readable shows as usual, so the mode alone makes the difference.
TEST_F(Cli, NichtLesbareDatendateiNenntDenGrund) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files for another user";
    ::chmod(QFile::encodeName(umgebung.arbeit()).constData(), 0755);
    const QString gesperrt = dateiAnlegen("gesperrt.KAS", kassenDatenKodieren(beispielDaten()));
    ::chmod(QFile::encodeName(gesperrt).constData(), 0);
    const QString lesbar = dateiAnlegen("lesbar.KAS", kassenDatenKodieren(beispielDaten()));
    ::chmod(QFile::encodeName(lesbar).constData(), 0644);
    const QString schleife = pfad("schleife.KAS");
    ASSERT_TRUE(QFile::link(pfad("zurueck.KAS"), schleife));
    ASSERT_TRUE(QFile::link(schleife, pfad("zurueck.KAS")));
    const Grundfall faelle[] = {
        {gesperrt, true, 2, "Keine Berechtigung."},
        {lesbar, true, 0, nullptr},
        {schleife, false, 2, "Zu viele Ebenen von symbolischen Links."},
        {pfad("fehlt.KAS"), false, 2, "Datei oder Ordner nicht gefunden."},
    };
    for (const Grundfall& f : faelle) grundPruefen(f);
}
#endif

// A file between the short and the long layout is read as the short one, as the program reads
// it, with a warning: more likely it is a long file cut short. The short layout's own length
// and the long one are no cause for it.
TEST_F(Cli, DateiZwischenDenFormatenWirdGemeldet) {
    const struct {
        int laenge;
        bool warnung;
    } faelle[] = {{1489, false}, {1490, true}, {2364, true}, {2365, false}};
    for (const auto& f : faelle) {
        std::string bytes = kassenDatenKodieren(beispielDaten());
        bytes.resize(size_t(f.laenge));
        const QString datei = dateiAnlegen("K.KAS", bytes);
        const Lauf l = aufrufen({"zeigen", datei});
        EXPECT_EQ(l.code, 0) << f.laenge;
        EXPECT_FALSE(l.aus.isEmpty()) << f.laenge;
        const QString warnung =
            QStringLiteral("bonomat-cli: Hinweis: %1 hat %2 Bytes und wird als altes 20-Tasten-Format gelesen.\n")
                .arg(datei)
                .arg(f.laenge);
        EXPECT_EQ(QString::fromUtf8(l.fehler).toStdString(), f.warnung ? warnung.toStdString() : std::string())
            << f.laenge;
    }
}

TEST_F(Cli, ZeigenListetKopfUndAlleTasten) {
    for (int tasten : {20, 32}) {
        const KassenDaten d = getippteDaten(tasten);
        const QString datei = dateiAnlegen("z.KAS", kassenDatenKodieren(d));
        const Lauf l = aufrufen({"zeigen", datei, "--tasten", QString::number(tasten)});
        ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
        const QString text = QString::fromUtf8(l.aus);
        EXPECT_TRUE(text.contains("BAECKEREI STRASSE 5"));
        EXPECT_TRUE(text.contains(QString::fromUtf8("ÉCLAIR 0,5L")));
        // One line per key, found by its number, price and first text.
        for (int k = 1; k <= tasten; ++k) {
            if (k % 5 == 0) continue;
            const QString preis = QString::fromStdString(preisText(d.preis[size_t(k - 1)])).trimmed();
            const QRegularExpression zeile(
                QStringLiteral("(^|\\n) *%1 +%2 .*BROETCHEN %1\\b").arg(k).arg(QRegularExpression::escape(preis)));
            EXPECT_TRUE(zeile.match(text).hasMatch()) << tasten << " keys, key " << k << "\n" << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("BROETCHEN %1\n").arg(tasten + 1)));
    }
}

TEST_F(Cli, ExportUndImportGebenDieFelderZurueck) {
    for (int tasten : {20, 32}) {
        // Pasted umlauts and lower-case letters come back only unchanged; typed texts both ways.
        struct Fall {
            KassenDaten daten;
            QStringList optionen;
        };
        const Fall faelle[] = {{beispielDaten(25), {"--unveraendert"}}, {getippteDaten(tasten), {}}};
        for (const Fall& f : faelle) {
            const QString datei = dateiAnlegen("quelle.KAS", kassenDatenKodieren(f.daten));
            const Lauf aus = aufrufen({"export", datei, "--tasten", QString::number(tasten), "-o", pfad("t.csv")});
            ASSERT_EQ(aus.code, 0) << aus.fehler.toStdString();
            const std::string csv = dateiLesen(pfad("t.csv"));
            EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
            EXPECT_EQ(csv.substr(3, csv.find('\n') - 3), "Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5\r");
            // Standard output carries the same table.
            EXPECT_EQ(aufrufen({"export", datei, "--tasten", QString::number(tasten)}).aus.toStdString(), csv);

            QFile::remove(pfad("ziel.KAS"));
            const Lauf ein = aufrufen(
                QStringList{"import", pfad("t.csv"), "-o", pfad("ziel.KAS"), "--tasten", QString::number(tasten)} +
                f.optionen);
            ASSERT_EQ(ein.code, 0) << ein.fehler.toStdString();
            const std::string zurueck = dateiLesen(pfad("ziel.KAS"));
            EXPECT_EQ(zurueck.size(), langeSatzLaenge);
            gleicheFelder(geladen(pfad("ziel.KAS")), geladen(datei), tasten);
            EXPECT_EQ(kassenDatenDekodieren(zurueck)->bedProzent, f.daten.bedProzent);
        }
    }
}

// Windows-1252, ',' as separator, point decimals, no byte order mark, LF, rows shuffled.
TEST_F(Cli, ImportEinerTabelleAusDemTabellenprogramm) {
    const std::string csv =
        "Taste,Text1,Preis,BedPreis\n"
        "3,\"K\xE4se, alt\",\"12.5\",\n"
        "Kopf,Stra\xDF"
        "e 1,,\n"
        "1,Br\xF6tchen,-1.00,-0.90\n";
    const QString ein = dateiAnlegen("tabelle.csv", csv);
    const Lauf l = aufrufen({"import", ein, "-o", pfad("t.KAS"), "--rabatt", "10", "--tasten", "20"});
    ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
    const FeldTexte f = geladen(pfad("t.KAS"));
    EXPECT_EQ(ohneEndLeerzeichen(f[1]), "STRASSE 1");
    EXPECT_EQ(f[size_t(textFeld(1, 3))], "KAESE, ALT");
    EXPECT_EQ(f[size_t(preisFeld(3))], "   12,50");
    EXPECT_EQ(f[size_t(bedPreisFeld(3))], "   11,25");  // computed at 10 %
    EXPECT_EQ(f[size_t(textFeld(1, 1))], "BROETCHEN");
    EXPECT_EQ(f[size_t(preisFeld(1))], "   -1,00");
    EXPECT_EQ(f[size_t(bedPreisFeld(1))], "   -0,90");
    EXPECT_EQ(ohneEndLeerzeichen(f[size_t(textFeld(1, 2))]), "");  // a key not in the table
    EXPECT_EQ(f[size_t(preisFeld(2))], "    0,00");
}

// The encoding as the file's bytes decide it, for what spreadsheets and editors save: a byte
// order mark (UTF-8, UTF-16 LE and BE as "Unicode text"), plain UTF-8, Windows-1252 whose
// bytes happen to be valid UTF-8 of a character the register lacks, and a file mixing UTF-8
// and Windows-1252, which is refused on the line of its first byte that is not UTF-8.
TEST_F(Cli, ImportErkenntDieKodierung) {
    const QString tabelle = QStringLiteral("Taste;Text1\r\n1;Käse €\r\n2;Brötchen\r\n");
    const auto utf16 = [&tabelle](QStringConverter::Encoding kodierung) {
        QStringEncoder kodierer(kodierung, QStringConverter::Flag::WriteBom);
        return QByteArray(kodierer.encode(tabelle));
    };
    struct Fall {
        const char* was;
        QByteArray csv;
        const char* taste1;  // Text1 of key 1 as stored; nullptr: refused
        const char* taste2;  // Text1 of key 2; or the message when refused
    };
    const Fall faelle[] = {
        {"UTF-8", tabelle.toUtf8(), "KAESE \x80", "BROETCHEN"},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + tabelle.toUtf8(), "KAESE \x80", "BROETCHEN"},
        {"UTF-16 LE", utf16(QStringConverter::Utf16LE), "KAESE \x80", "BROETCHEN"},
        {"UTF-16 BE", utf16(QStringConverter::Utf16BE), "KAESE \x80", "BROETCHEN"},
        {"Windows-1252 with only sharp s and euro", "Taste;Text1\r\n1;\xDF\x80\r\n2;Tee\r\n", "SS\x80", "TEE"},
        {"mixed", "Taste;Text1\r\n1;K\xC3\xA4se\r\n2;Br\xF6t\r\n", nullptr,
         "gemischt.csv: Zeile 3: Das Byte 0xF6 ist kein UTF-8, die Datei hat aber auch UTF-8-Zeichen: weder UTF-8 noch "
         "Windows-1252 (gemischte Kodierung)."},
    };
    const std::string alt = kassenDatenKodieren(beispielDaten(3));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString ziel = dateiAnlegen("ziel.KAS", alt);
        const QString ein = dateiAnlegen(f.taste1 ? "tabelle.csv" : "gemischt.csv", f.csv.toStdString());
        const Lauf l = aufrufen({"import", ein, "-o", ziel});
        if (!f.taste1) {
            EXPECT_EQ(l.code, 2);
            EXPECT_TRUE(QString::fromUtf8(l.fehler).contains(QString::fromUtf8(f.taste2))) << l.fehler.toStdString();
            EXPECT_EQ(dateiLesen(ziel), alt);
            continue;
        }
        ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
        const FeldTexte felder = geladen(ziel);
        EXPECT_EQ(ohneEndLeerzeichen(felder[size_t(textFeld(1, 1))]), f.taste1);
        EXPECT_EQ(ohneEndLeerzeichen(felder[size_t(textFeld(1, 2))]), f.taste2);
    }
}

// Texts that a spreadsheet would run as formulas leave behind a ' and come back without it;
// `zeigen` writes control characters out instead of sending them to the terminal.
TEST_F(Cli, FormelnImExportUndSteuerzeichenBeimZeigen) {
    KassenDaten d;
    d.kopf = "=HYPERLINK(\"X\")";
    d.texte[0][0] = "=1+1";
    d.texte[1][0] = "-10% RABATT";
    d.texte[2][0] = "@SUM(1)";
    d.texte[3][0] = "'+1";
    d.texte[0][1] = "\tTAB\x07";
    d.texte[1][1] = "\x1B[2J";
    const QString datei = dateiAnlegen("formeln.KAS", kassenDatenKodieren(d));

    const Lauf aus = aufrufen({"export", datei, "--tasten", "20", "-o", pfad("f.csv")});
    ASSERT_EQ(aus.code, 0) << aus.fehler.toStdString();
    const std::string csv = dateiLesen(pfad("f.csv"));
    EXPECT_NE(csv.find("\r\nKopf;;;\"'=HYPERLINK(\"\"X\"\")\";;;;\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n1;0,00;0,00;'=1+1;'-10% RABATT;'@SUM(1);''+1;\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n2;0,00;0,00;'\tTAB\x07;\x1B[2J;;;\r\n"), std::string::npos) << csv;

    const Lauf ein = aufrufen({"import", pfad("f.csv"), "-o", pfad("zurueck.KAS"), "--tasten", "20", "--unveraendert"});
    ASSERT_EQ(ein.code, 0) << ein.fehler.toStdString();
    gleicheFelder(geladen(pfad("zurueck.KAS")), geladen(datei), 20);

    const Lauf zeigen = aufrufen({"zeigen", datei, "--tasten", "20"});
    ASSERT_EQ(zeigen.code, 0) << zeigen.fehler.toStdString();
    for (char c : zeigen.aus) EXPECT_TRUE(uint8_t(c) >= 0x20 || c == '\n') << int(uint8_t(c));
    const QStringList zeilen = QString::fromUtf8(zeigen.aus).split(QLatin1Char('\n'));
    ASSERT_GE(zeilen.size(), 5);
    EXPECT_EQ(zeilen[0], QStringLiteral("Kopf: =HYPERLINK(\"X\")"));
    EXPECT_TRUE(zeilen[4].endsWith(QStringLiteral("  \\tTAB\\x07  \\x1B[2J"))) << zeilen[4].toStdString();
    EXPECT_EQ(zeilen[4].indexOf(QStringLiteral("\\x1B")), zeilen[2].indexOf(QStringLiteral("Text 2")));
}

// A bad cell stops everything: the message names line and column, nothing is written and the
// target keeps its content; a good import keeps the previous content as .BAK.
TEST_F(Cli, ImportfehlerSchreibtNichtsUndBehaeltDasZiel) {
    const std::string alt = kassenDatenKodieren(beispielDaten(3));
    const QString ziel = dateiAnlegen("ziel.KAS", alt);
    struct Fall {
        const char* was;
        QByteArray csv;
        const char* stelle;
    };
    const Fall faelle[] = {
        {"price too big", "Taste;Preis;Text1\r\n1;1,00;A\r\n2;100000;B\r\n", "Zeile 3, Spalte 2"},
        {"text too long once spelled out", "Taste;Text1;Preis\r\n4;ABCDEFGHIJK\xC3\xBC;1\r\n", "Zeile 2, Spalte 2"},
        {"not in Windows-1252",
         "\xEF\xBB\xBFTaste;Preis;Text1\r\n1;1;\xC5\x81\xC3\xB3"
         "d\xC5\xBA\r\n",
         "Zeile 2, Spalte 3"},
        {"unknown column", "Taste;Preis;Farbe\r\n1;1;rot\r\n", "Zeile 1, Spalte 3"},
        {"key out of range", "Taste;Preis\r\n1;1\r\n33;1\r\n", "Zeile 3, Spalte 1"},
        {"broken quote", "Taste;Preis;Text1\r\n1;1;\"A\"B\r\n", "Zeile 2, Spalte 3"},
    };
    for (const Fall& f : faelle) {
        const Lauf l = aufrufen({"import", "-", "-o", ziel}, f.csv);
        EXPECT_EQ(l.code, 2) << f.was;
        EXPECT_TRUE(QString::fromUtf8(l.fehler).contains(f.stelle)) << f.was << ": " << l.fehler.toStdString();
        EXPECT_EQ(dateiLesen(ziel), alt) << f.was;
        EXPECT_EQ(QDir(umgebung.arbeit()).entryList(QDir::Files), QStringList{"ziel.KAS"}) << f.was;
    }

    const Lauf gut = aufrufen({"import", "-", "-o", ziel}, "Taste;Preis;Text1\r\n1;1,00;A\r\n");
    ASSERT_EQ(gut.code, 0) << gut.fehler.toStdString();
    EXPECT_EQ(dateiLesen(pfad("ziel.BAK")), alt);
    EXPECT_EQ(geladen(ziel)[size_t(preisFeld(1))], "    1,00");
}

// The dry run writes what the register would receive, composed as the transfer window composes.
TEST_F(Cli, TrockenlaufSchreibtDieBytesDerKasse) {
    const QString datei = dateiAnlegen("d.KAS", kassenDatenKodieren(beispielDaten(7)));
    const FeldTexte felder = geladen(datei);
    for (int tasten : {20, 32}) {
        for (bool vorgabe : {false, true}) {
            QStringList argumente{"senden", datei, "--trocken", pfad("aus.bin"), "--tasten", QString::number(tasten)};
            if (vorgabe) argumente << "--vorgabe";
            const Lauf l = aufrufen(argumente);
            ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
            std::vector<uint8_t> erwartet = sendedatenZusammenstellen(felder, tasten, vorgabe);
            if (tasten == 20) erwartet.push_back(0x00);
            const std::string bytes = dateiLesen(pfad("aus.bin"));
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), erwartet) << tasten << " " << vorgabe;
            EXPECT_EQ(size_t(bytes.size()), 1 + PtyKasse::blockLaenge(uint8_t(bytes[0])));
        }
    }
}

#ifndef _WIN32  // the register at the other end is a pseudo-terminal; Ctrl+C is a signal
TEST_F(Cli, SendenOhneAntwortUndOhneAnschluss) {
    const QString datei = dateiAnlegen("d.KAS", kassenDatenKodieren(beispielDaten()));
    {
        const QString fehlt = pfad("ttyFEHLT");
        const Lauf l = aufrufen({"senden", datei, "--anschluss", fehlt});
        EXPECT_EQ(l.code, 3);
        EXPECT_TRUE(QString::fromUtf8(l.fehler).contains(
            QString::fromStdString(ursachentext(fehlt.toStdString(), {Oeffnungsfehler::Oeffnen, ENOENT}))))
            << l.fehler.toStdString();
    }
    {
        PtyKasse kasse;
        kasse.antwort({});
        const Lauf l =
            aufrufen({"senden", datei, "--anschluss", QString::fromStdString(kasse.pfad()), "--versuche", "2"});
        EXPECT_EQ(l.code, 4) << l.fehler.toStdString();
        EXPECT_EQ(kasse.typbytes(), 2);
        EXPECT_TRUE(l.fehler.contains("nicht geantwortet"));
        // Not a terminal: one line per phase, no bar.
        EXPECT_FALSE(l.fehler.contains('\r'));
        EXPECT_TRUE(l.fehler.contains("Verbindung zur Kasse aufnehmen (Versuch 2 von 2)\n"));
    }
    {
        // A register that takes the data but never confirms.
        PtyKasse kasse;
        const QString d20 = dateiAnlegen("v.KAS", kassenDatenKodieren(getippteDaten(20)));
        QStringList argumente{"senden",   d20,  "--anschluss", QString::fromStdString(kasse.pfad()),
                              "--tasten", "20", "--vorgabe"};
        EXPECT_EQ(aufrufen(argumente).code, 4);
        ASSERT_TRUE(kasse.letzterBlock());
        EXPECT_TRUE(kasse.letzterBlock()->ok());
        EXPECT_EQ(aufrufen(argumente << "--ohne-bestaetigung").code, 0);
    }
}

// A pipe or a device link in the log's place neither holds up the transfer nor takes its line:
// the refusal names the log on standard error, and the result stays the register's.
TEST_F(Cli, SendenMitProtokollOhneNormaleDatei) {
    const QString datei = dateiAnlegen("d.KAS", kassenDatenKodieren(beispielDaten()));
    const QString protokoll = QDir(umgebung.home()).filePath("Uebertragungen.log");
    const QByteArray name = QFile::encodeName(protokoll);
    const std::function<int()> anlegen[] = {[&] { return ::mkfifo(name.constData(), 0600); },
                                            [&] { return ::symlink("/dev/null", name.constData()); }};
    for (const auto& anlegen : anlegen) {
        ASSERT_EQ(anlegen(), 0);
        PtyKasse kasse;
        kasse.antwort({});
        const Lauf l =
            aufrufen({"senden", datei, "--anschluss", QString::fromStdString(kasse.pfad()), "--versuche", "1"});
        EXPECT_EQ(l.code, 4) << l.fehler.toStdString();
        EXPECT_TRUE(QString::fromUtf8(l.fehler).contains(protokoll + " ist keine normale Datei.\n"))
            << l.fehler.toStdString();
        EXPECT_FALSE(QFileInfo(protokoll).isFile()) << "still what it was";
        ASSERT_TRUE(QFile::remove(protokoll));
    }
}

namespace {

// The fields of each line of the transfer log.
std::vector<QStringList> protokollzeilen(const QString& home) {
    std::vector<QStringList> zeilen;
    for (const QByteArray& z : QByteArray::fromStdString(dateiLesen(home + "/Uebertragungen.log")).split('\n'))
        if (!z.isEmpty()) zeilen.push_back(QString::fromUtf8(z).split('\t'));
    return zeilen;
}

}  // namespace

// A port that cannot be opened is logged with the first line of the cause the terminal shows;
// a confirmation with the byte that came.
TEST_F(Cli, ProtokollNenntUrsacheUndBestaetigung) {
    const QString datei = dateiAnlegen("d.KAS", kassenDatenKodieren(getippteDaten(20)));
    const QString keinTerminal = dateiAnlegen("ttyDATEI", "");
    PtyKasse belegt;
    const int sperre = ::open(belegt.pfad().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(sperre, 0);
    ASSERT_EQ(::flock(sperre, LOCK_EX | LOCK_NB), 0);  // another program holds the port
    const auto freigeben = qScopeGuard([&] { ::close(sperre); });
    const QString belegtPfad = QString::fromStdString(belegt.pfad());
    struct Fall {
        QString anschluss;
        QString ursache;  // how the line the terminal shows starts
    };
    const Fall faelle[] = {
        {pfad("ttyFEHLT"), "Anschluss " + pfad("ttyFEHLT") + " nicht gefunden."},
        {keinTerminal, keinTerminal + " ist kein serieller Anschluss."},
        {belegtPfad, "Anschluss " + belegtPfad + " wird von einem anderen Programm benutzt"},
    };
    for (const Fall& f : faelle) {
        QFile::remove(umgebung.home() + "/Uebertragungen.log");
        const Lauf l = aufrufen({"senden", datei, "--anschluss", f.anschluss});
        SCOPED_TRACE(f.anschluss.toStdString());
        EXPECT_EQ(l.code, 3);
        const QString fehler = QString::fromUtf8(l.fehler);
        const qsizetype anfang = fehler.indexOf("bonomat-cli: " + f.ursache);
        ASSERT_GE(anfang, 0) << l.fehler.toStdString();
        const QString zeile = fehler.mid(anfang + 13, fehler.indexOf('\n', anfang) - anfang - 13);
        const auto zeilen = protokollzeilen(umgebung.home());
        ASSERT_EQ(zeilen.size(), 1u);
        EXPECT_EQ(zeilen[0].mid(4), (QStringList{f.anschluss, "0", zeile}));
    }

    QFile::remove(umgebung.home() + "/Uebertragungen.log");
    PtyKasse kasse;
    kasse.bestaetigung(0x06);
    const QString geraet = QString::fromStdString(kasse.pfad());
    const Lauf l = aufrufen({"senden", datei, "--anschluss", geraet, "--tasten", "20", "--vorgabe"});
    EXPECT_EQ(l.code, 0) << l.fehler.toStdString();
    const auto zeilen = protokollzeilen(umgebung.home());
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[0][6], "programmiert");
    EXPECT_EQ(zeilen[1][6], "bestaetigt (0x06)");
}

// Ctrl+C in the middle of the data phase: nothing more goes out, the port is free again.
TEST_F(Cli, StrgCBrichtSofortAb) {
    const QString datei = dateiAnlegen("d.KAS", kassenDatenKodieren(beispielDaten()));
    PtyKasse kasse;
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(sendenBisImDatenblock(p, datei, kasse));
    ::kill(pid_t(p.processId()), SIGINT);
    const size_t beimSignal = kasse.empfangen().size();
    const Lauf l = beenden(p, 5000);
    EXPECT_EQ(l.code, 130) << l.fehler.toStdString();
    QThread::msleep(300);
    EXPECT_LE(kasse.empfangen().size(), beimSignal + 1);
    Oeffnungsfehler f;
    const int fd = geraetOeffnen(kasse.pfad(), f);
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
}

namespace {

// `bonomat-cli kasse` in its own process, up to its ready line.
struct Kassenprozess {
    QProcess p;
    QString geraet;
    QByteArray bereitZeile;

    Kassenprozess(const QStringList& argumente, const QString& home) {
        starten(p, QStringList{"kasse"} + argumente, home);
        const auto frist = std::chrono::steady_clock::now() + 10s;
        while (!p.canReadLine() && std::chrono::steady_clock::now() < frist) p.waitForReadyRead(100);
        bereitZeile = p.readLine();
        const QRegularExpressionMatch m =
            QRegularExpression("^Kasse bereit: (/dev/pts/\\d+)\n$").match(QString::fromUtf8(bereitZeile));
        EXPECT_TRUE(m.hasMatch()) << bereitZeile.toStdString() << p.readAllStandardError().toStdString();
        geraet = m.captured(1);
    }
};

}  // namespace

// The tool's transfer to its own register: every check of the register holds, and the register
// shows what `zeigen` shows of the file.
TEST_F(Cli, SendenAnDieNachgebildeteKasse) {
    struct Fall {
        int tasten;
        bool vorgabe;
        KassenDaten daten;
    };
    const Fall faelle[] = {{20, true, getippteDaten(20)}, {32, false, beispielDaten(10)}};
    for (const Fall& f : faelle) {
        const QString datei = dateiAnlegen("k.KAS", kassenDatenKodieren(f.daten));
        QStringList typ{"--tasten", QString::number(f.tasten)};
        if (f.vorgabe) typ << "--vorgabe";
        const QString link = pfad("kasse");
        Kassenprozess kasse(typ + QStringList{"--link", link}, umgebung.home());
        ASSERT_FALSE(kasse.geraet.isEmpty());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), kasse.geraet);

        const Lauf senden = aufrufen(QStringList{"senden", datei, "--anschluss", link} + typ, {}, 180000);
        const Lauf kassenlauf = beenden(kasse.p, 20000);
        EXPECT_EQ(senden.code, 0) << senden.fehler.toStdString();
        EXPECT_TRUE(senden.fehler.contains("Kasse programmiert !!!")) << senden.fehler.toStdString();
        EXPECT_EQ(kassenlauf.code, 0) << kassenlauf.fehler.toStdString();
        const Lauf zeigen = aufrufen(QStringList{"zeigen", datei} + typ);
        EXPECT_EQ(kassenlauf.aus.toStdString(), zeigen.aus.toStdString());
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
}

TEST_F(Cli, KasseMeldetFehlerUndEndetAufStrgC) {
    const QString datei = dateiAnlegen("k.KAS", kassenDatenKodieren(getippteDaten(20)));
    {
        // Sent at delay 1 to a register that expects delay 5: the ticks come too early.
        Kassenprozess kasse({"--tasten", "20", "--vorgabe", "--verzoegerung", "5"}, umgebung.home());
        const Lauf senden =
            aufrufen({"senden", datei, "--anschluss", kasse.geraet, "--tasten", "20", "--vorgabe"}, {}, 60000);
        const Lauf kassenlauf = beenden(kasse.p, 20000);
        EXPECT_EQ(kassenlauf.code, 4);
        EXPECT_TRUE(QString::fromUtf8(kassenlauf.fehler).contains(QString::fromUtf8("zu früh")))
            << kassenlauf.fehler.toStdString();
        EXPECT_FALSE(kassenlauf.aus.contains("BROETCHEN")) << kassenlauf.aus.toStdString();
        EXPECT_EQ(senden.code, 4) << senden.fehler.toStdString();
    }
    {
        // A register of the other type does not answer.
        Kassenprozess kasse({"--tasten", "32"}, umgebung.home());
        const Lauf senden =
            aufrufen({"senden", datei, "--anschluss", kasse.geraet, "--tasten", "20", "--versuche", "1"});
        EXPECT_EQ(senden.code, 4);
        ::kill(pid_t(kasse.p.processId()), SIGINT);
        const Lauf kassenlauf = beenden(kasse.p, 5000);
        EXPECT_EQ(kassenlauf.code, 130);
        EXPECT_TRUE(kassenlauf.fehler.contains("0x06")) << kassenlauf.fehler.toStdString();
    }
}

// A megabyte of noise before a transmission: its first byte is named and the rest counted in
// one line, and the transmission after it is taken as ever.
TEST_F(Cli, KasseFasstRauschenZusammen) {
    const QString datei = dateiAnlegen("k.KAS", kassenDatenKodieren(getippteDaten(20)));
    Kassenprozess kasse({"--tasten", "20", "--vorgabe"}, umgebung.home());
    ASSERT_FALSE(kasse.geraet.isEmpty());
    QByteArray rauschen(1 << 20, '\0');
    for (qsizetype i = 0; i < rauschen.size(); ++i) rauschen[i] = char(0x41 + i % 26);
    // Written while the register's error output is read, so that a register telling of every
    // byte fails here instead of waiting on a full pipe.
    const int leitung = ::open(QFile::encodeName(kasse.geraet).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(leitung, 0);
    QByteArray fehler;
    for (qsizetype ab = 0; ab < rauschen.size();) {
        const ssize_t n = ::write(leitung, rauschen.constData() + ab, size_t(rauschen.size() - ab));
        if (n > 0)
            ab += n;
        else
            kasse.p.waitForReadyRead(5);
        fehler += kasse.p.readAllStandardError();
        if (fehler.size() > 4096) break;
    }
    ::close(leitung);
    ASSERT_LE(fehler.size(), 4096) << "a line for every byte: " << fehler.left(200).toStdString();
    const Lauf senden = aufrufen({"senden", datei, "--anschluss", kasse.geraet, "--tasten", "20", "--vorgabe"});
    const Lauf kassenlauf = beenden(kasse.p, 20000);
    EXPECT_EQ(senden.code, 0) << senden.fehler.toStdString();
    EXPECT_EQ(kassenlauf.code, 0);
    EXPECT_EQ((fehler + kassenlauf.fehler).toStdString(),
              "bonomat-cli: Byte 0x41 außerhalb eines Datenblocks übergangen.\n"
              "bonomat-cli: … 1 048 575 weitere Bytes vor dem Typbyte übergangen.\n");
    EXPECT_TRUE(kassenlauf.aus.contains("BROETCHEN"));
}
#endif

// A one-page PDF without any display, in the printout's orientation, with the title and every key.
TEST_F(Cli, DruckenOhneBildschirm) {
    for (int tasten : {20, 32}) {
        const KassenDaten d = getippteDaten(tasten);
        const QString datei = dateiAnlegen("d.KAS", kassenDatenKodieren(d));
        QProcess p;
        QProcessEnvironment env = cliUmgebung(umgebung.home());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(BONOMAT_CLI),
                {"drucken", datei, "--pdf", pfad("d.pdf"), "--tasten", QString::number(tasten), "--fuenf-texte"});
        const Lauf l = beenden(p, 60000);
        ASSERT_EQ(l.code, 0) << l.fehler.toStdString();

        EXPECT_EQ(pdfInfo(pfad("d.pdf"), "Pages"), "1");
        const QRegularExpressionMatch groesse =
            QRegularExpression("([\\d.]+) x ([\\d.]+)").match(pdfInfo(pfad("d.pdf"), "Page size"));
        ASSERT_TRUE(groesse.hasMatch());
        EXPECT_EQ(groesse.captured(1).toDouble() > groesse.captured(2).toDouble(), tasten == 20);
        const QString inhalt = pdfText(pfad("d.pdf"));
        EXPECT_TRUE(inhalt.contains("Bonomat TARVIK Rel.:")) << inhalt.toStdString();
        for (int k = 1; k <= tasten; ++k) {
            EXPECT_TRUE(inhalt.contains(QRegularExpression(QStringLiteral("Taste +%1\\b").arg(k)))) << k;
            if (k % 5 != 0) {
                EXPECT_TRUE(inhalt.contains(QStringLiteral("BROETCHEN %1").arg(k))) << k;
            }
        }
    }
}

#ifndef _WIN32  // a pseudo-terminal as the terminal
// On a terminal the transfer shows a bar with percentage and time left, redrawn in place.
TEST_F(Cli, FortschrittsbalkenAufDemTerminal) {
    const QString datei = dateiAnlegen("k.KAS", kassenDatenKodieren(getippteDaten(20)));
    PtyKasse kasse;
    kasse.bestaetigung(0x06);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    QProcess p;
    p.setStandardErrorFile(QString::fromLocal8Bit(::ptsname(terminal)));
    starten(p, {"senden", datei, "--anschluss", QString::fromStdString(kasse.pfad()), "--tasten", "20", "--vorgabe"},
            umgebung.home());
    // The terminal is read while the program writes, so that it never waits on a full buffer.
    QByteArray gelesen;
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    char puffer[4096];
    while (!p.waitForFinished(20)) {
        ssize_t n;
        while ((n = ::read(terminal, puffer, sizeof puffer)) > 0) gelesen.append(puffer, n);
    }
    ssize_t n;
    while ((n = ::read(terminal, puffer, sizeof puffer)) > 0) gelesen.append(puffer, n);
    ::close(terminal);
    EXPECT_EQ(p.exitCode(), 0) << gelesen.toStdString();
    const QString text = QString::fromUtf8(gelesen);
    EXPECT_TRUE(text.contains(QRegularExpression("\\r\\[#*-*\\]\\s+\\d+ %  noch \\d+:\\d\\d"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("\\r\\[#{30}\\] 100 %  noch 0:00"))) << text.toStdString();
    EXPECT_GT(text.count('\r'), 20);
    EXPECT_TRUE(text.contains("Kasse programmiert !!!"));
}
#endif

namespace {

// An import table of 32 keys, one line per key.
QByteArray zweiunddreissigTasten() {
    QByteArray csv = "Taste;Preis;Text1\r\n";
    for (int k = 1; k <= 32; ++k)
        csv += QByteArray::number(k) + ";" + QByteArray::number(k) + ",00;T" + QByteArray::number(k) + "\r\n";
    return csv;
}

#ifndef _WIN32  // bash producers, descriptor flags, stop signals, names that are bytes
// The names in `ordner` as the system spells them, bytes that are no text included.
std::set<std::string> roheNamen(const QString& ordner) {
    std::set<std::string> namen;
    DIR* d = ::opendir(QFile::encodeName(ordner).constData());
    if (!d) return namen;
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) namen.insert(e->d_name);
    ::closedir(d);
    return namen;
}
#endif

}  // namespace

#ifndef _WIN32

// A producer may pause between rows: a pause is no end of the input, whether standard input
// blocks or came non-blocking from the caller.
TEST_F(Cli, ImportLiestDieEingabeBisZumEnde) {
    const std::string alt = kassenDatenKodieren(beispielDaten(3));
    const QByteArray csv = zweiunddreissigTasten();
    const QString zeilenweise =
        "{ printf 'Taste;Preis;Text1\\r\\n'; "
        "for k in $(seq 1 32); do printf '%d;%d,00;T%d\\r\\n' $k $k $k; sleep 0.02; done; }";
    struct Fall {
        const char* was;
        QString erzeuger;  // a shell producer; empty: the test writes the rows itself
        bool nichtBlockierend;
        int code;
    };
    const Fall faelle[] = {
        {"shell, row by row", zeilenweise, false, 0},
        {"shell, all at once", "printf '" + QString::fromLatin1(csv).replace("\r\n", "\\r\\n") + "'", false, 0},
        {"shell, empty", "printf ''", false, 2},
        {"rows with pauses, blocking", {}, false, 0},
        {"rows with pauses, non-blocking", {}, true, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        dateiSchreiben(pfad("K.KAS"), alt);
        QFile::remove(pfad("K.BAK"));
        Lauf l;
        if (!f.erzeuger.isEmpty()) {
            l = shell(f.erzeuger + " | \"$CLI\" import - -o K.KAS");
        } else {
            QProcess p;
            p.setChildProcessModifier([blockiert = !f.nichtBlockierend] {
                const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
                ::fcntl(STDIN_FILENO, F_SETFL, blockiert ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
            });
            starten(p, {"import", "-", "-o", pfad("K.KAS")}, umgebung.home());
            for (const QByteArray& zeile : csv.split('\n')) {
                if (zeile.isEmpty()) continue;
                p.write(zeile + '\n');
                p.waitForBytesWritten(1000);
                QThread::msleep(20);
            }
            p.closeWriteChannel();
            l = beenden(p, 20000);
        }
        ASSERT_EQ(l.code, f.code) << l.fehler.toStdString();
        if (f.code != 0) {
            EXPECT_EQ(dateiLesen(pfad("K.KAS")), alt);
            continue;
        }
        const FeldTexte felder = geladen(pfad("K.KAS"));
        for (int k = 1; k <= 32; ++k) {
            EXPECT_EQ(ohneEndLeerzeichen(felder[size_t(textFeld(1, k))]), verketten("T", std::to_string(k))) << k;
        }
        EXPECT_EQ(dateiLesen(pfad("K.BAK")), alt);
    }
}

// A producer that never ends: any stop signal ends the wait with 130, and the target is as it was.
TEST_F(Cli, ImportWartetUndEndetAufSignal) {
    const std::string alt = kassenDatenKodieren(beispielDaten(3));
    dateiSchreiben(pfad("K.KAS"), alt);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess p;
        starten(p, {"import", "-", "-o", pfad("K.KAS")}, umgebung.home());
        p.write("Taste;Preis;Text1\r\n1;1,00;A\r\n");
        p.waitForBytesWritten(1000);
        ASSERT_FALSE(p.waitForFinished(300)) << p.readAllStandardError().toStdString();  // waits for the rest
        signalSenden(p, signal);
        const Lauf l = beenden(p, 5000);
        EXPECT_EQ(l.code, 130) << l.fehler.toStdString();
        EXPECT_EQ(dateiLesen(pfad("K.KAS")), alt);
        EXPECT_EQ(roheNamen(umgebung.arbeit()), std::set<std::string>{"K.KAS"});
    }
}
#endif

namespace {

bool hartVerknuepfen(const QString& datei, const QString& neu) {
#ifdef _WIN32
    return ::CreateHardLinkW(neu.toStdWString().c_str(), datei.toStdWString().c_str(), nullptr);
#else
    return ::link(QFile::encodeName(datei).constData(), QFile::encodeName(neu).constData()) == 0;
#endif
}

}  // namespace

// An output that is the input itself, however it is spelled, would destroy the only data; a
// separate output is written.
TEST_F(Cli, AusgabeGleichEingabeWirdAbgelehnt) {
    const std::string kas = kassenDatenKodieren(beispielDaten(5));
    const std::string csv = zweiunddreissigTasten().toStdString();
    struct Befehl {
        QStringList argumente;  // "EIN" and "AUS" stand for the names
        const char* eingabe;
        const std::string& inhalt;
    };
    const Befehl befehle[] = {
        {{"export", "EIN", "-o", "AUS"}, "K.KAS", kas},
        {{"senden", "EIN", "--trocken", "AUS"}, "K.KAS", kas},
        {{"drucken", "EIN", "--pdf", "AUS"}, "K.KAS", kas},
        {{"import", "EIN", "-o", "AUS"}, "T.csv", csv},
    };
    struct Schreibweise {
        const char* was;
        std::function<QString(const QString&)> ausgabe;  // from the input's name
        int code;
    };
    const Schreibweise schreibweisen[] = {
        {"same name", [](const QString& e) { return e; }, 1},
        {"./name", [](const QString& e) { return "./" + e; }, 1},
#ifdef _WIN32  // names without regard to case, the system's separator; QFile::link makes a shortcut file
        {"other case", [](const QString& e) { return e.toLower(); }, 1},
        {".\\name", [](const QString& e) { return ".\\" + e; }, 1},
#else
        {"symbolic link", [](const QString& e) { return QFile::link(e, "link-" + e) ? "link-" + e : QString(); }, 1},
#endif
        {"hard link", [](const QString& e) { return hartVerknuepfen(e, "hart-" + e) ? "hart-" + e : QString(); }, 1},
        {"another file", [](const QString&) { return QStringLiteral("anders.out"); }, 0},
    };
    for (const Befehl& b : befehle) {
        for (const Schreibweise& s : schreibweisen) {
            SCOPED_TRACE(b.argumente.first().toStdString() + ", " + s.was);
            for (const QString& name : QDir(umgebung.arbeit()).entryList(QDir::Files | QDir::System))
                QFile::remove(pfad(name));
            dateiSchreiben(pfad(b.eingabe), b.inhalt);
            const QString aus = s.ausgabe(b.eingabe);
            ASSERT_FALSE(aus.isEmpty());
            QStringList argumente = b.argumente;
            argumente.replaceInStrings("EIN", b.eingabe).replaceInStrings("AUS", aus);
            const Lauf l = aufrufen(argumente);
            EXPECT_EQ(l.code, s.code) << l.fehler.toStdString();
            EXPECT_EQ(dateiLesen(pfad(b.eingabe)), b.inhalt);
            if (s.code == 1) {
                const QByteArray meldung = "Die Ausgabe " + aus.toUtf8() + " ist dieselbe Datei wie die Eingabe ";
                EXPECT_TRUE(l.fehler.contains(meldung + b.eingabe + ".")) << l.fehler.toStdString();
                EXPECT_FALSE(QFile::exists(pfad("T.BAK")));
            }
        }
    }
    // The import's backup is an output too.
    dateiSchreiben(pfad("T.BAK"), csv);
    dateiSchreiben(pfad("T.KAS"), kas);
    EXPECT_EQ(aufrufen({"import", "T.BAK", "-o", "T.KAS"}).code, 1);
    EXPECT_EQ(dateiLesen(pfad("T.BAK")), csv);
    EXPECT_EQ(dateiLesen(pfad("T.KAS")), kas);
}

#ifndef _WIN32  // byte names, other users and stop signals are Linux's
// Names that are no UTF-8 keep their bytes, for inputs and outputs alike: two names never
// collapse into one.
TEST_F(Cli, DateinamenBleibenByteFuerByte) {
    dateiSchreiben(pfad("T.csv"), zweiunddreissigTasten().toStdString());
    ASSERT_EQ(shell("cp T.csv $'K\\xe4se.csv'").code, 0);
    struct Fall {
        const char* befehl;
        const char* neu;  // the name that must appear
    };
    const Fall faelle[] = {
        {"\"$CLI\" import $'K\\xe4se.csv' -o $'K\\xe4.KAS'", "K\xe4.KAS"},
        {"\"$CLI\" import T.csv -o $'K\\xf6.KAS'", "K\xf6.KAS"},
        {"\"$CLI\" export $'K\\xe4.KAS' -o $'A\\xe4.csv'", "A\xe4.csv"},
        {"\"$CLI\" export $'K\\xe4.KAS' --ausgabe=$'A\\xf6.csv'", "A\xf6.csv"},
        {"\"$CLI\" senden $'K\\xf6.KAS' --trocken $'B\\xe4.bin'", "B\xe4.bin"},
        {"\"$CLI\" drucken $'K\\xe4.KAS' --pdf $'D\\xe4.pdf'", "D\xe4.pdf"},
    };
    std::set<std::string> erwartet{"T.csv", "K\xe4se.csv"};
    for (const Fall& f : faelle) {
        const Lauf l = shell(f.befehl);
        EXPECT_EQ(l.code, 0) << f.befehl << "\n" << l.fehler.toStdString();
        erwartet.insert(f.neu);
        EXPECT_EQ(roheNamen(umgebung.arbeit()), erwartet) << f.befehl;
    }
    EXPECT_EQ(shell("cmp $'A\\xe4.csv' $'A\\xf6.csv'").code, 0);
    // Qt cannot name these files, so the temporary folder would not go.
    for (const std::string& name : roheNamen(umgebung.arbeit()))
        ::unlink((QFile::encodeName(umgebung.arbeit()) + "/" + name.c_str()).constData());
}

// For a user that may write the target but not make its backup, the data are written and the
// missing backup is said; a target and folder that allow both get the backup without a word.
TEST_F(Cli, FehlendeSicherungWirdGemeldet) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files for another user";
    const std::string alt = kassenDatenKodieren(beispielDaten(3));
    const QString ordner = umgebung.arbeit();
    ::chmod(QFile::encodeName(ordner).constData(), 0755);
    dateiSchreiben(pfad("T.csv"), zweiunddreissigTasten().toStdString());
    struct Fall {
        const char* was;
        const char* unter;
        bool ordnerFrei;    // nobody owns the folder
        mode_t modus;       // of the target, which nobody owns
        const char* grund;  // nullptr: the backup is made
    };
    const Fall faelle[] = {
        {"folder without write permission", "ro", false, 0644, "Keine Berechtigung."},
        {"write-only target", "wo", true, 0200, "Keine Berechtigung."},
        {"both allowed", "rw", true, 0644, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString unter = pfad(f.unter);
        ASSERT_TRUE(QDir().mkpath(unter));
        const QString ziel = unter + "/T.KAS";
        dateiSchreiben(ziel, alt);
        ASSERT_EQ(::chown(QFile::encodeName(ziel).constData(), nobody, nobody), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(ziel).constData(), f.modus), 0);
        if (f.ordnerFrei) {
            ASSERT_EQ(::chown(QFile::encodeName(unter).constData(), nobody, nobody), 0);
        }
        int rohr[2];
        ASSERT_EQ(::pipe(rohr), 0);
        const QByteArray cli = BONOMAT_CLI, csv = QFile::encodeName(pfad("T.csv")), aus = QFile::encodeName(ziel);
        const int code = alsNobody([&] {
            ::dup2(rohr[1], STDERR_FILENO);
            const char* argv[] = {cli.constData(), "import", csv.constData(), "-o", aus.constData(), nullptr};
            ::execv(argv[0], const_cast<char* const*>(argv));
            return 97;
        });
        ::close(rohr[1]);
        QByteArray fehler;
        char b[4096];
        for (ssize_t n; (n = ::read(rohr[0], b, sizeof b)) > 0;) fehler.append(b, n);
        ::close(rohr[0]);

        EXPECT_EQ(code, 0) << fehler.toStdString();
        EXPECT_EQ(ohneEndLeerzeichen(geladen(ziel)[size_t(textFeld(1, 32))]), "T32");
        const QString bak = unter + "/T.BAK";
        if (f.grund) {
            EXPECT_EQ(QString::fromUtf8(fehler),
                      "bonomat-cli: Hinweis: Keine Sicherung " + bak + " angelegt: " + f.grund + "\n");
            EXPECT_FALSE(QFile::exists(bak));
        } else {
            EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
            EXPECT_EQ(dateiLesen(bak), alt);
        }
    }
}

// A closed terminal (SIGHUP) stops like Ctrl+C and SIGTERM: the transfer logs its end and the
// register removes its link.
TEST_F(Cli, HaltesignaleBeendenSendenUndKasse) {
    const QString datei = dateiAnlegen("d.KAS", kassenDatenKodieren(beispielDaten()));
    const QString protokoll = QDir(umgebung.home()).filePath("Uebertragungen.log");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        {
            QFile::remove(protokoll);
            PtyKasse kasse;
            QProcess p;
            ASSERT_NO_FATAL_FAILURE(sendenBisImDatenblock(p, datei, kasse));
            signalSenden(p, signal);
            const Lauf l = beenden(p, 5000);
            EXPECT_EQ(l.code, 130) << l.fehler.toStdString();
            const QList<QByteArray> zeilen = QByteArray::fromStdString(dateiLesen(protokoll)).split('\n');
            ASSERT_EQ(zeilen.size(), 2) << dateiLesen(protokoll);
            EXPECT_TRUE(zeilen[0].endsWith("\tabgebrochen")) << zeilen[0].toStdString();
        }
        {
            const QString link = pfad("kasse");
            Kassenprozess kasse({"--link", link}, umgebung.home());
            ASSERT_TRUE(QFileInfo(link).isSymLink());
            signalSenden(kasse.p, signal);
            const Lauf l = beenden(kasse.p, 5000);
            EXPECT_EQ(l.code, 130) << l.fehler.toStdString();
            EXPECT_FALSE(QFileInfo(link).isSymLink());
        }
    }
}
#endif
