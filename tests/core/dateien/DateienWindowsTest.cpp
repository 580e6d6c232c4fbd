/*
 * Exercises the file layer on Windows, each test in its own QTemporaryDir. The tests cover how
 * Windows error codes become errno values and German sentences, which paths open as normal files,
 * how a safe write replaces its target and keeps a backup, how appending to a program file works,
 * and how file names are compared. Each case table drives one entry point and checks the returned
 * status and error number against the bytes left on disk.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include "core/dateien/Dateivergleich.h"
#include "core/dateien/NormaleDatei.h"
#include "core/dateien/Programmdatei.h"
#include "core/dateien/SicheresSchreiben.h"
#include "core/dateien/Systemfehler.h"
#include "core/dateien/WindowsDatei.h"

namespace {

// Gives "<fehlt>" when the file cannot be opened, so a missing file never compares equal to an
// expected empty content.
QByteArray inhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// ASSERT_TRUE inside a void helper returns only from this helper on failure; the calling test goes
// on and fails at its own checks.
void anlegen(const QString& pfad, const QByteArray& bytes) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(WindowsFehler, GleicheUrsacheGleicherSatz) {
    const struct {
        DWORD code;
        const char* satz;
    } faelle[] = {{ERROR_FILE_NOT_FOUND, "Datei oder Ordner nicht gefunden."},
                  {ERROR_PATH_NOT_FOUND, "Datei oder Ordner nicht gefunden."},
                  {ERROR_ACCESS_DENIED, "Keine Berechtigung."},
                  {ERROR_SHARING_VIOLATION, "Die Datei wird von einem anderen Programm benutzt."},
                  {ERROR_LOCK_VIOLATION, "Die Datei wird von einem anderen Programm benutzt."},
                  {ERROR_BUSY, "Das Gerät oder die Ressource ist belegt."},
                  {ERROR_DISK_FULL, "Der Datenträger ist voll."},
                  {ERROR_HANDLE_DISK_FULL, "Der Datenträger ist voll."},
                  {ERROR_WRITE_PROTECT, "Das Dateisystem ist schreibgeschützt."}};
    // Each code passes through errnoAusWindows and then systemfehlerSatz, so two Windows codes for
    // one cause must end in the same sentence; the code is streamed so that a failing row can be
    // found.
    for (const auto& f : faelle) EXPECT_EQ(systemfehlerSatz(errnoAusWindows(f.code)).toStdString(), f.satz) << f.code;
    // ERROR_INVALID_FUNCTION has no errno of its own here and maps to 0.
    EXPECT_EQ(errnoAusWindows(ERROR_INVALID_FUNCTION), 0);
}

TEST(NormaleDateiWindows, NurNormaleDateienOeffnen) {
    QTemporaryDir tmp;
    anlegen(tmp.filePath("da.kas"), "x");
    QDir(tmp.path()).mkdir("ordner");
    const struct {
        QString pfad;
        Oeffnung erwartet;
    } faelle[] = {{tmp.filePath("da.kas"), Oeffnung::Offen},
                  {tmp.filePath("ordner"), Oeffnung::KeineNormaleDatei},
                  {tmp.filePath("fehlt.kas"), Oeffnung::NichtDa},
                  {QStringLiteral("NUL"), Oeffnung::KeineNormaleDatei}};
    // "NUL" is the Windows null device, reachable from any folder; like the folder it must be
    // refused rather than opened.
    for (const auto& f : faelle) {
        QFile datei;
        EXPECT_EQ(normaleDateiOeffnen(datei, f.pfad), f.erwartet) << f.pfad.toStdString();
    }
}

TEST(SicheresSchreibenWindows, ErsetztUndSichertDenAltenInhalt) {
    QTemporaryDir tmp;
    const QString ziel = tmp.filePath("Daten.kas"), bak = tmp.filePath("Daten.bak");
    anlegen(ziel, "alt");
    anlegen(bak, "aelter");
    // The older backup "aelter" is overwritten with the target's previous content "alt", while the
    // target receives "neu".
    const SchreibErgebnis r = dateiSicherSchreiben(ziel, "neu", bak);
    EXPECT_EQ(r.status, SchreibErgebnis::Ok);
    EXPECT_EQ(r.sicherungFehlernummer, 0);
    EXPECT_EQ(inhalt(ziel), "neu");
    EXPECT_EQ(inhalt(bak), "alt");
    // No temporary file stays behind.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 2);
    // The backup named as the target itself in another case is the target: none is made.
    EXPECT_EQ(dateiSicherSchreiben(ziel, "neuer", tmp.filePath("DATEN.KAS")).status, SchreibErgebnis::Ok);
    EXPECT_EQ(inhalt(ziel), "neuer");
}

TEST(SicheresSchreibenWindows, FehlerLassenDasZielWieEsWar) {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir("ordner");
    const QString schreibgeschuetzt = tmp.filePath("fest.kas");
    anlegen(schreibgeschuetzt, "alt");
    // With only the owner's read right, the write must fail with EACCES and leave both the content
    // and the absence of a backup as they were.
    ASSERT_TRUE(QFile::setPermissions(schreibgeschuetzt, QFile::ReadOwner));
    const struct {
        QString ziel;
        SchreibErgebnis::Status status;
        int fehlernummer;
    } faelle[] = {{tmp.filePath("ordner"), SchreibErgebnis::NichtErstellt, EISDIR},
                  {tmp.filePath("fehlt/x.kas"), SchreibErgebnis::NichtErstellt, ENOENT},
                  {schreibgeschuetzt, SchreibErgebnis::NichtErstellt, EACCES}};
    // The backup path is derived from each target, so a refused write must not create ziel +
    // ".bak" either.
    for (const auto& f : faelle) {
        const SchreibErgebnis r = dateiSicherSchreiben(f.ziel, "neu", f.ziel + ".bak");
        EXPECT_EQ(r.status, f.status) << f.ziel.toStdString();
        EXPECT_EQ(r.fehlernummer, f.fehlernummer) << f.ziel.toStdString();
    }
    EXPECT_EQ(inhalt(schreibgeschuetzt), "alt");
    EXPECT_FALSE(QFile::exists(schreibgeschuetzt + ".bak"));
    // Gives the write right back so that the file does not stay read-only when the temporary
    // folder is cleaned up.
    QFile::setPermissions(schreibgeschuetzt, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(ProgrammdateiWindows, HaengtAnUndLehntOrdnerAb) {
    QTemporaryDir tmp;
    // The folder "neu" does not exist yet, so the first append succeeds only if that folder gets
    // created.
    const QString log = tmp.filePath("neu/Uebertragungen.log");
    EXPECT_EQ(programmdateiAnhaengen(log, "eins\n").status, SchreibErgebnis::Ok);
    EXPECT_EQ(programmdateiAnhaengen(log, "zwei\n").status, SchreibErgebnis::Ok);
    EXPECT_EQ(inhalt(log), "eins\nzwei\n");
    // By now "neu" exists as a folder, so appending to it is refused with EISDIR.
    const SchreibErgebnis r = programmdateiAnhaengen(tmp.filePath("neu"), "x");
    EXPECT_EQ(r.status, SchreibErgebnis::NichtErstellt);
    EXPECT_EQ(r.fehlernummer, EISDIR);
}

TEST(Dateivergleich, NamenOhneRuecksichtAufGrossschreibung) {
    // The two names differ in case and in slash direction and still count as one name.
    EXPECT_TRUE(gleicherDateiname("C:/Daten/KASSE.KAS", "c:\\daten\\kasse.kas"));
    EXPECT_FALSE(gleicherDateiname("C:/Daten/KASSE.KAS", "C:/Daten/KASSE2.KAS"));
}
