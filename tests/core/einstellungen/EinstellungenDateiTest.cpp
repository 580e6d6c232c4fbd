/*
 * Exercises the settings file: a text of key lines in square brackets, each followed by its value
 * line. `einstellungenLesen` turns such a text, the current values and the default data path into
 * values plus a `geaendert` flag. `einstellungenText` writes values back as twelve CRLF lines, and
 * `iniZahl` reads a number line. The file tests build a temporary home with `TestUmgebung` and
 * drive `einstellungenSpeichern` and `einstellungenLaden` through `programmVerzeichnis`. They
 * cover missing folders, symbolic links, file modes, size limits, odd file types and in-place
 * writes that fail part way.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include "core/daten/Cp1252.h"
#include "core/einstellungen/EinstellungenDatei.h"
#include "core/umgebung/Programmverzeichnis.h"
#ifndef _WIN32
#include "support/Schreibsperren.h"
#endif
#include "support/TestUmgebung.h"

namespace {

// Serves as both the default data path and the fallback for an empty path line. `pfadBytes` is its
// CP1252 form, as the file stores it.
const QString pfad = QStringLiteral("/home/kasse/.local/share/bonomat/Daten/");
const std::string pfadBytes = textZuCp1252(pfad);

// Defaults with only the data path set. The "leer" case shows the other fields: COM 1, delay 1, 0
// percent, both flags false.
Einstellungswerte standard() {
    Einstellungswerte e;
    e.datenPfad = pfad;
    return e;
}

// One file text and the values expected after reading it on top of `standard()`.
struct DateiFall {
    const char* name;
    std::string inhalt;
    int com, verz, proz;
    bool ausDatei, fuenf;
    std::string pfad;  // as the file holds it; empty means the default
    bool geaendert;    // starting from the defaults
};

// The value lines the table pins down: a COM value after a valid one can reset the port ("com6"
// gives 1) or leave it ("COM1" keeps 3). A delay of 0 or "abc" is ignored, 12345 is capped at
// 9999, 70000 wraps to 4464 (70000 − 65536), and "$1F" gives 31. Rabatt −1 or 65535 sets the
// per-file flag with 0 percent, and a later percent keeps the flag. 150 and −5 both give 100. A
// set five-keys flag stays set.
class Lesen : public testing::TestWithParam<DateiFall> {};

TEST_P(Lesen, ErgibtDieEinstellungen) {
    const DateiFall& f = GetParam();
    // The third argument is the path used when the file has no path or an empty one.
    const EinstellungenGelesen g = einstellungenLesen(f.inhalt, standard(), pfad);
    // The stored raw path line is expected only when the text has a `[DatenPfad]` key. Without one
    // it stays empty, even though `f.pfad` then holds `pfadBytes` for the shown path.
    const bool pfadZeile = f.inhalt.find("[DatenPfad]") != std::string::npos;
    // Positional order: port, delay, percent, per-file flag, five texts, shown path, stored raw
    // line.
    Einstellungswerte erwartet{f.com,
                               f.verz,
                               f.proz,
                               f.ausDatei,
                               f.fuenf,
                               f.pfad.empty() ? pfad : cp1252ZuText(f.pfad),
                               pfadZeile ? f.pfad : ""};
    // The whole struct is compared first, then each field, so a failure names the field that
    // differs.
    EXPECT_EQ(g.werte, erwartet);
    EXPECT_EQ(g.werte.comNummer, f.com);
    EXPECT_EQ(g.werte.verzoegerung, f.verz);
    EXPECT_EQ(g.werte.prozentsatz, f.proz);
    EXPECT_EQ(g.werte.prozentAusDatei, f.ausDatei);
    EXPECT_EQ(g.werte.fuenfTexte, f.fuenf);
    EXPECT_EQ(g.werte.datenPfad, erwartet.datenPfad);
    EXPECT_EQ(g.werte.gespeicherterDatenPfad, erwartet.gespeicherterDatenPfad);
    EXPECT_EQ(g.geaendert, f.geaendert);
}

// Key lines match case-insensitively but must be exact: a trailing blank or an extra CR makes the
// pair ignored. So do "true" in lower case, "com3" and unknown keys. Lines are taken in pairs from
// the top, so one leading line ("verschoben") shifts every key into a value slot. The later of two
// pairs wins. A path is kept byte for byte, blanks and CP1252 umlaut included.
INSTANTIATE_TEST_SUITE_P(
    Dateien, Lesen,
    testing::Values(
        DateiFall{"leer", "", 1, 1, 0, false, false, pfadBytes, false},
        DateiFall{"vollstaendig",
                  "[Com]\r\nCOM3\r\n[Verz]\r\n50\r\n[Rabatt]\r\n10\r\n[5_Tasten]\r\nTrue\r\n"
                  "[PRBEDTEXT]\r\nFalse\r\n[DatenPfad]\r\n/srv/kasse/\r\n",
                  3, 50, 10, false, true, "/srv/kasse/", true},
        DateiFall{"nurLF", "[Com]\nCOM3\n[Verz]\n50\n[DatenPfad]\n/srv/\n", 3, 50, 0, false, false, "/srv/", true},
        DateiFall{"grossGeschrieben", "[COM]\r\nCOM2\r\n", 2, 1, 0, false, false, pfadBytes, true},
        DateiFall{"kleinGeschrieben", "[com]\r\nCOM4\r\n", 4, 1, 0, false, false, pfadBytes, true},
        DateiFall{"schluesselMitBlank", "[Com] \r\nCOM4\r\n", 1, 1, 0, false, false, pfadBytes, false},
        DateiFall{"zweiCR", "[Com]\r\r\nCOM4\r\n", 1, 1, 0, false, false, pfadBytes, false},
        DateiFall{"trueKlein", "[5_Tasten]\r\ntrue\r\n", 1, 1, 0, false, false, pfadBytes, false},
        DateiFall{"comKlein", "[Com]\r\ncom3\r\n", 1, 1, 0, false, false, pfadBytes, false},
        DateiFall{"com6", "[Com]\r\nCOM3\r\n[Com]\r\nCOM6\r\n", 1, 1, 0, false, false, pfadBytes, true},
        DateiFall{"com1BehaeltDenPort", "[Com]\r\nCOM3\r\n[Com]\r\nCOM1\r\n", 3, 1, 0, false, false, pfadBytes, true},
        DateiFall{"verz0", "[Verz]\r\n0\r\n", 1, 1, 0, false, false, pfadBytes, false},
        DateiFall{"verz12345", "[Verz]\r\n12345\r\n", 1, 9999, 0, false, false, pfadBytes, true},
        DateiFall{"verz70000", "[Verz]\r\n70000\r\n", 1, 4464, 0, false, false, pfadBytes, true},
        DateiFall{"verz50ms", "[Verz]\r\n50ms\r\n", 1, 50, 0, false, false, pfadBytes, true},
        DateiFall{"verzAbc", "[Verz]\r\nabc\r\n", 1, 1, 0, false, false, pfadBytes, false},
        DateiFall{"verzHex", "[Verz]\r\n$1F\r\n", 1, 31, 0, false, false, pfadBytes, true},
        DateiFall{"rabattMinus1", "[Rabatt]\r\n20\r\n[Rabatt]\r\n-1\r\n", 1, 1, 0, true, false, pfadBytes, true},
        DateiFall{"rabatt65535", "[Rabatt]\r\n65535\r\n", 1, 1, 0, true, false, pfadBytes, false},
        DateiFall{"rabattDanach", "[Rabatt]\r\n-1\r\n[Rabatt]\r\n20\r\n", 1, 1, 20, true, false, pfadBytes, true},
        DateiFall{"rabatt150", "[Rabatt]\r\n150\r\n", 1, 1, 100, false, false, pfadBytes, true},
        DateiFall{"rabattMinus5", "[Rabatt]\r\n-5\r\n", 1, 1, 100, false, false, pfadBytes, true},
        DateiFall{"fuenfBleibt", "[5_Tasten]\r\nTrue\r\n[5_Tasten]\r\nFalse\r\n", 1, 1, 0, false, true, pfadBytes,
                  true},
        DateiFall{"spaeteresPaarGewinnt", "[Verz]\r\n5\r\n[verz]\r\n7\r\n", 1, 7, 0, false, false, pfadBytes, true},
        DateiFall{"fremdeSchluessel", "[PRBEDTEXT]\r\nTrue\r\n[Farbe]\r\nCOM2\r\n", 1, 1, 0, false, false, pfadBytes,
                  false},
        DateiFall{"verschoben", "Kommentar\r\n[Com]\r\nCOM2\r\n", 1, 1, 0, false, false, pfadBytes, false},
        DateiFall{"letzterWertFehlt", "[Verz]\r\n9\r\n[DatenPfad]", 1, 9, 0, false, false, "", true},
        DateiFall{"pfadLeer", "[DatenPfad]\r\n\r\n", 1, 1, 0, false, false, "", false},
        DateiFall{"ohneZeilenende", "[DatenPfad]\r\n/srv/x/", 1, 1, 0, false, false, "/srv/x/", false},
        DateiFall{"pfadMitBlankUndUmlaut", "[DatenPfad]\r\n C:\\K\xE4sse\\ \r\n", 1, 1, 0, false, false,
                  " C:\\K\xE4sse\\ ", false}),
    [](const testing::TestParamInfo<DateiFall>& i) { return std::string(i.param.name); });

TEST(LesenGeaendert, ZaehltJedenSchritt) {
    // No file: the defaults, and the next "Ok" must create one.
    EinstellungenGelesen g = einstellungenLesen(std::nullopt, standard(), pfad);
    EXPECT_EQ(g.werte, standard());
    EXPECT_TRUE(g.geaendert);

    // The reset to the defaults counts even when the file brings the same port back.
    Einstellungswerte com2 = standard();
    com2.comNummer = 2;
    g = einstellungenLesen("[Com]\r\nCOM2\r\n", com2, pfad);
    EXPECT_EQ(g.werte, com2);
    EXPECT_TRUE(g.geaendert);

    // A port set and taken back within the file counts too.
    g = einstellungenLesen("[Com]\r\nCOM2\r\n[Com]\r\nCOM5\r\n", standard(), pfad);
    // COM5 after COM2 falls back to port 1, like COM6 in the table.
    EXPECT_EQ(g.werte.comNummer, 1);
    EXPECT_TRUE(g.geaendert);

    // The data path and the per-file flag are not among the watched settings.
    g = einstellungenLesen("[DatenPfad]\r\n/x/\r\n[Rabatt]\r\n-1\r\n", standard(), pfad);
    // The flag is set, yet `geaendert` stays false.
    EXPECT_TRUE(g.werte.prozentAusDatei);
    EXPECT_FALSE(g.geaendert);
}

struct ZahlFall {
    const char* zeile;
    long long wert;
};

class Zahl : public testing::TestWithParam<ZahlFall> {};

TEST_P(Zahl, Modulo65536) {
    // Wraps the expected value into 0..65535 even for negatives: −1 gives ((−1 % 65536) + 65536) %
    // 65536 = 65535, and 70000 gives 4464.
    const long long m = ((GetParam().wert % 65536) + 65536) % 65536;
    EXPECT_EQ(iniZahl(GetParam().zeile), m) << "\"" << GetParam().zeile << "\"";
}

// Leading blanks are skipped but a tab is not, and hex needs a `$`, `0x` or `0X` prefix ("ff"
// gives 0). Reading stops at the first non-digit ("12abc" gives 12). A negative number followed by
// other characters comes back without its sign (" -12 " gives 12, "-0x1G" gives 1).
INSTANTIATE_TEST_SUITE_P(Zeilen, Zahl,
                         testing::Values(ZahlFall{"0", 0}, ZahlFall{"", 0}, ZahlFall{"  42", 42}, ZahlFall{"+42", 42},
                                         ZahlFall{"-1", -1}, ZahlFall{"-5", -5}, ZahlFall{"70000", 70000},
                                         ZahlFall{"99999999999", 99999999999LL}, ZahlFall{"$ff", 255},
                                         ZahlFall{"0x1F", 31}, ZahlFall{"0XFF", 255}, ZahlFall{"-$10", -16},
                                         ZahlFall{"50ms", 50}, ZahlFall{" -12 ", 12}, ZahlFall{"-0x1G", 1},
                                         ZahlFall{"12abc", 12}, ZahlFall{"1-2", 1}, ZahlFall{"--1", 0},
                                         ZahlFall{"-", 0}, ZahlFall{"$", 0}, ZahlFall{"0x", 0}, ZahlFall{"ff", 0},
                                         ZahlFall{"\t5", 0}, ZahlFall{"007", 7}));

// Key order is Com, Verz, Rabatt, 5_Tasten, PRBEDTEXT, DatenPfad. Booleans are written
// "True"/"False", and the path is written as its CP1252 bytes.
TEST(Schreiben, ZwoelfZeilenDerStandardwerte) {
    EXPECT_EQ(einstellungenText(standard()),
              "[Com]\r\nCOM1\r\n[Verz]\r\n1\r\n[Rabatt]\r\n0\r\n[5_Tasten]\r\nFalse\r\n"
              "[PRBEDTEXT]\r\nFalse\r\n[DatenPfad]\r\n" +
                  pfadBytes + "\r\n");
}

TEST(Schreiben, HinUndZurueck) {
    // Covers a blank, an umlaut, backslashes, and characters that CP1252 holds but Latin-1 does
    // not.
    const QString pfade[] = {pfad, QStringLiteral("/a b/Kässe/"), QStringLiteral("C:\\Daten\\"),
                             QStringLiteral("/x/€‚ƒ/")};
    int faelle = 0;
    for (int com = 1; com <= 4; ++com)
        for (int verz : {1, 50, 9999})
            for (int proz : {0, 37, 100})
                for (bool ausDatei : {false, true})
                    for (bool fuenf : {false, true})
                        for (const QString& pfad : pfade) {
                            // The per-file flag writes "-1", which reads back as 0 percent.
                            Einstellungswerte e{com,   verz, ausDatei ? 0 : proz, ausDatei,
                                                fuenf, pfad, textZuCp1252(pfad)};
                            const std::string text = einstellungenText(e);
                            EXPECT_EQ(einstellungenLesen(text, standard(), pfad).werte, e) << text;
                            ++faelle;
                        }
    // 4 ports × 3 delays × 3 percents × 2 × 2 flags × 4 paths = 576 round trips.
    EXPECT_EQ(faelle, 4 * 3 * 3 * 2 * 2 * 4);
    // An empty path line reads as the default path.
    Einstellungswerte leer = standard();
    // An empty path writes an empty value line, which reads back as the default.
    leer.datenPfad.clear();
    EXPECT_EQ(einstellungenLesen(einstellungenText(leer), standard(), pfad).werte.datenPfad, pfad);
    Einstellungswerte mitFlag = standard();
    mitFlag.prozentAusDatei = true;
    mitFlag.prozentsatz = 25;
    // With the flag set, "-1" is written whatever `prozentsatz` holds, here 25.
    EXPECT_NE(einstellungenText(mitFlag).find("[Rabatt]\r\n-1\r\n"), std::string::npos);
}

TEST(Verzeichnis, FolgtDerUmgebung) {
    TestUmgebung umgebung;
    // `TestUmgebung` points the program directory at its temporary home. The settings file
    // "Orvex.INI" and the "Daten/" folder sit directly inside it.
    EXPECT_EQ(programmVerzeichnis(), QDir::cleanPath(umgebung.home()));
    EXPECT_EQ(einstellungenDateiPfad(programmVerzeichnis()), umgebung.home() + "/Orvex.INI");
    EXPECT_EQ(standardDatenPfad(programmVerzeichnis()), umgebung.home() + "/Daten/");
#ifndef _WIN32                  // Windows' own directory is tried in ProgrammverzeichnisTest
    // Without `BONOMAT_HOME` the directory is "bonomat" under `XDG_DATA_HOME`, and without that it
    // is under "~/.local/share".
    qunsetenv("BONOMAT_HOME");  // the fixture puts it back
    Umgebungsvariable xdg("XDG_DATA_HOME", (umgebung.home() + "/xdg").toLocal8Bit());
    EXPECT_EQ(programmVerzeichnis(), umgebung.home() + "/xdg/bonomat");
    xdg.entfernen();
    EXPECT_EQ(programmVerzeichnis(), QDir::homePath() + "/.local/share/bonomat");
#endif
}

TEST(Datei, SpeichernLegtDasVerzeichnisAnUndLiestZurueck) {
    TestUmgebung umgebung;
    // Neither "neu" nor "bonomat" exists yet, so saving has to create both.
    qputenv("BONOMAT_HOME", (umgebung.home() + "/neu/bonomat").toLocal8Bit());
    Einstellungswerte e{3,
                        120,
                        15,
                        false,
                        true,
                        standardDatenPfad(programmVerzeichnis()),
                        textZuCp1252(standardDatenPfad(programmVerzeichnis()))};
    // An empty message means the save succeeded.
    ASSERT_EQ(einstellungenSpeichern(programmVerzeichnis(), e), QString());
    EXPECT_EQ(dateiLesen(umgebung.home() + "/neu/bonomat/Orvex.INI"), einstellungenText(e));
    const EinstellungenGelesen g = einstellungenLaden(programmVerzeichnis(), standard());
    EXPECT_EQ(g.werte, e);
}

TEST(Datei, FehlendeDateiGiltAlsGeaendert) {
    TestUmgebung umgebung;
    // A missing file reports `geaendert` so the next confirmation writes one, and the path falls
    // back to "Daten/" in the program directory.
    const EinstellungenGelesen g = einstellungenLaden(programmVerzeichnis(), standard());
    EXPECT_TRUE(g.geaendert);
    EXPECT_EQ(g.werte.datenPfad, standardDatenPfad(programmVerzeichnis()));
}

#ifndef _WIN32
// Windows replaces the file by name and has no modes to keep.
TEST(Datei, BehaeltRechteUndSymbolischenVerweis) {
    TestUmgebung umgebung;
    const QString ziel = umgebung.pfad("woanders.ini");
    dateiSchreiben(ziel, "alt");
    ASSERT_EQ(chmod(QFile::encodeName(ziel).constData(), 0640), 0);
    // The settings file becomes a symbolic link to a file with mode 0640. After saving, the link
    // must remain, the target must hold the new text, and the mode must be unchanged.
    ASSERT_TRUE(QFile::link(ziel, einstellungenDateiPfad(programmVerzeichnis())));

    const Einstellungswerte e = standard();
    ASSERT_EQ(einstellungenSpeichern(programmVerzeichnis(), e), QString());
    EXPECT_TRUE(QFileInfo(einstellungenDateiPfad(programmVerzeichnis())).isSymLink());
    EXPECT_EQ(dateiLesen(ziel), einstellungenText(e));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(ziel).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
#endif

TEST(Datei, VerzeichnisNichtAnlegbarMeldetDenFehler) {
    TestUmgebung umgebung;
    // A plain file stands where a parent folder would have to be created, so saving must fail with
    // a message and leave that file as it was.
    const QString imWeg = umgebung.pfad("datei");
    dateiSchreiben(imWeg, "x");
    qputenv("BONOMAT_HOME", (imWeg + "/bonomat").toLocal8Bit());
    EXPECT_FALSE(einstellungenSpeichern(programmVerzeichnis(), standard()).isEmpty());
    EXPECT_EQ(dateiLesen(imWeg), "x");
}

#ifndef _WIN32
// A file size limit (Linux only) stops the write part way.
TEST(Datei, FehlgeschlagenesSchreibenLaesstDieAlteDatei) {
    TestUmgebung umgebung;
    Einstellungswerte alt = standard();
    alt.comNummer = 2;
    ASSERT_EQ(einstellungenSpeichern(programmVerzeichnis(), alt), QString());
    const std::string vorher = dateiLesen(einstellungenDateiPfad(programmVerzeichnis()));

    Einstellungswerte neu = alt;
    // A 200-character path makes the text far longer than the 16-byte limit set below.
    neu.datenPfad = QString(200, 'x') + "/";
    QString fehler;
    {
        // The limit lasts only for this block, so the checks below read the file freely.
        GroessenGrenze grenze(16);
        fehler = einstellungenSpeichern(programmVerzeichnis(), neu);
    }
    // The message is the system text for a file that is too large.
    EXPECT_EQ(fehler, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(dateiLesen(einstellungenDateiPfad(programmVerzeichnis())), vorher);
    // Only the settings file remains: the failed attempt left no other file behind.
    EXPECT_EQ(QDir(umgebung.home()).entryList(QDir::Files), QStringList{"Orvex.INI"});
}
#endif

// A path that the file's character set cannot hold never replaces the stored line, and is never
// written as question marks: with nothing stored the line stays empty, which reads as the default.
TEST(Schreiben, PfadAusserhalbDesZeichensatzes) {
    // "Ł" has no CP1252 code, so the path cannot be written. The stored raw line is written
    // instead, or an empty line when nothing was stored.
    const QString fremd = QStringLiteral("/home/Łukasz/.local/share/bonomat/Daten/");
    struct Fall {
        std::string gespeichert, zeile;
        QString gelesen;
    } faelle[] = {{"", "", pfad}, {"/srv/alt/", "/srv/alt/", "/srv/alt/"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.gespeichert);
        Einstellungswerte e = standard();
        e.datenPfad = fremd;
        e.gespeicherterDatenPfad = f.gespeichert;
        const std::string text = einstellungenText(e);
        EXPECT_EQ(text.substr(text.find("[DatenPfad]")), "[DatenPfad]\r\n" + f.zeile + "\r\n");
        EXPECT_EQ(einstellungenLesen(text, standard(), pfad).werte.datenPfad, f.gelesen);
    }
}

// Only a regular file of at most 64 KiB is read; anything else counts as absent, at once.
TEST(Datei, NurNormaleDateienBegrenzt) {
    TestUmgebung umgebung;
    // Thirteen bytes. Padding them with 65523 blanks gives exactly 64 KiB, which is still read
    // ("geradeNoch"), while 65536 blanks exceed it.
    const std::string gueltig = "[Com]\r\nCOM3\r\n";
    struct Fall {
        const char* name;
        std::function<void()> anlegen;
        int com;
    } faelle[] = {
#ifndef _WIN32
        {"fifo",
         [&] {
             // A FIFO with no writer; reading must treat it as absent rather than wait on it.
             ASSERT_EQ(::mkfifo(QFile::encodeName(einstellungenDateiPfad(programmVerzeichnis())).constData(), 0600), 0);
         },
         1},
        {"devZero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", einstellungenDateiPfad(programmVerzeichnis()))); }, 1},
#endif
        {"ordner", [&] { ASSERT_TRUE(QDir().mkdir(einstellungenDateiPfad(programmVerzeichnis()))); }, 1},
        {"zuGross",
         [&] { dateiSchreiben(einstellungenDateiPfad(programmVerzeichnis()), gueltig + std::string(64 * 1024, ' ')); },
         1},
        {"geradeNoch",
         [&] {
             dateiSchreiben(einstellungenDateiPfad(programmVerzeichnis()),
                            gueltig + std::string(64 * 1024 - gueltig.size(), ' '));
         },
         3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        f.anlegen();
        // Every rejected kind counts as a missing file: port 1 and `geaendert`. The largest
        // accepted file also reports `geaendert`, because its port differs from the defaults.
        const EinstellungenGelesen g = einstellungenLaden(programmVerzeichnis(), standard());
        EXPECT_EQ(g.werte.comNummer, f.com);
        EXPECT_TRUE(g.geaendert);
        // Clears the file or folder so the next case starts with nothing there.
        if (!QFile::remove(einstellungenDateiPfad(programmVerzeichnis())))
            QDir().rmdir(einstellungenDateiPfad(programmVerzeichnis()));
    }
}

#ifndef _WIN32
// In a folder that takes no new file the settings file is written in place; a write that fails
// there leaves the old file byte for byte.
TEST(Datei, FehlschlagAnOrtLaesstDieAlteDatei) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files for another user";
    TestUmgebung umgebung;
    ::chmod(QFile::encodeName(umgebung.home()).constData(), 0755);
    Einstellungswerte alt = standard();
    alt.comNummer = 3;
    ASSERT_EQ(einstellungenSpeichern(programmVerzeichnis(), alt), QString());
    const std::string vorher = dateiLesen(einstellungenDateiPfad(programmVerzeichnis()));
    ASSERT_EQ(::chown(QFile::encodeName(einstellungenDateiPfad(programmVerzeichnis())).constData(), nobody, nobody), 0);

    Einstellungswerte neu = alt;
    // A 300-character path makes the text exceed the 64-byte limit used below.
    neu.datenPfad = QString(300, 'x') + "/";
    // The lambda's result comes back as the status: 0 for success, 1 for an error message.
    const int status = alsNobody([&] {
        GroessenGrenze grenze(64);
        return einstellungenSpeichern(programmVerzeichnis(), neu).isEmpty() ? 0 : 1;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dateiLesen(einstellungenDateiPfad(programmVerzeichnis())), vorher);
    EXPECT_EQ(QDir(umgebung.home()).entryList(QDir::Files), QStringList{"Orvex.INI"});
    // Without the limit the same write in place goes through.
    EXPECT_EQ(alsNobody([&] { return einstellungenSpeichern(programmVerzeichnis(), neu).isEmpty() ? 0 : 1; }), 0);
    EXPECT_EQ(dateiLesen(einstellungenDateiPfad(programmVerzeichnis())), einstellungenText(neu));
}
#endif

}  // namespace
