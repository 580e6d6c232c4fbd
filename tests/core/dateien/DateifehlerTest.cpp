#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include "core/dateien/Dateifehler.h"
#include "core/dateien/SicheresSchreiben.h"
#include "core/dateien/Systemfehler.h"
#include "support/Schreibsperren.h"
#include "support/TestUmgebung.h"

// The reasons a file error box gives, and how a failed create finds its reason.

TEST(Dateifehler, GermanReasonForTheCommonCauses) {
    const struct {
        int nummer;
        const char* grund;
    } faelle[] = {
        {ENOENT, "Datei oder Ordner nicht gefunden."},
        {EACCES, "Keine Berechtigung."},
        {EPERM, "Keine Berechtigung."},
        {EROFS, "Das Dateisystem ist schreibgeschützt."},
        {ENOSPC, "Der Datenträger ist voll."},
        {EDQUOT, "Der Datenträger ist voll."},
        {EFBIG, "Die Datei ist zu groß."},
        {EISDIR, "Das ist ein Ordner."},
        {EIO, "Ein-/Ausgabefehler des Datenträgers."},
        {ENOTDIR, "Ein Teil des Pfades ist kein Ordner."},
        {ELOOP, "Zu viele Ebenen von symbolischen Links."},
        {0, ""},
    };
    for (const auto& f : faelle) EXPECT_EQ(dateifehlerGrund(f.nummer).toStdString(), f.grund) << f.nummer;
    // Rarer causes keep the system's own words rather than none.
    EXPECT_FALSE(dateifehlerGrund(EMLINK).isEmpty());
}

// One wording for each cause, whatever failed: a file, a port or a link.
TEST(Systemfehler, OneWordingForEachCause) {
    const struct {
        int nummer;
        const char* text;
    } faelle[] = {
        {ENOENT, "Datei oder Ordner nicht gefunden"},
        {EPERM, "Keine Berechtigung"},
        {EIO, "Eingabe-/Ausgabefehler"},
        {ENOTDIR, "Ein Teil des Pfades ist kein Ordner"},
        {ELOOP, "Zu viele Ebenen von symbolischen Links"},
        {EROFS, "Das Dateisystem ist schreibgeschützt"},
        {ENXIO, "Kein solches Gerät oder keine solche Adresse"},
        {ENOLCK, "Keine Sperren verfügbar"},
        {0, ""},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(systemfehlerText(f.nummer).toStdString(), f.text) << f.nummer;
        EXPECT_EQ(systemfehlerSatz(f.nummer).toStdString(), f.nummer ? f.text + std::string(".") : "") << f.nummer;
    }
    // The rarer causes in the system's own words, as they stand.
    EXPECT_EQ(systemfehlerText(EDOM), QString::fromLocal8Bit(std::strerror(EDOM)));
    EXPECT_EQ(systemfehlerSatz(EDOM), QString::fromLocal8Bit(std::strerror(EDOM)));
    EXPECT_EQ(dateifehlerGrund(EDOM), QString::fromLocal8Bit(std::strerror(EDOM)));
}

// A failure without an errno (a refused name, a write that Qt reports) gives its own text.
TEST(Dateifehler, ReasonElseTheFailuresText) {
    EXPECT_EQ(grundOderText(EACCES, "Permission denied"), "Keine Berechtigung.");
    EXPECT_EQ(grundOderText(0, "X ist keine normale Datei."), "X ist keine normale Datei.");
}

TEST(Dateifehler, LineNamesTheFullFile) {
    TestUmgebung umgebung;  // works in its own folder
    EXPECT_EQ(dateifehlerZeile("X.KAS", "Die Datei ist zu groß."),
              QDir(umgebung.arbeit()).filePath("X.KAS") + ": Die Datei ist zu groß.");
    EXPECT_EQ(dateifehlerZeile("/a/b/X.KAS", {}), "/a/b/X.KAS");
}

// A save that cannot create its file carries the reason the path gives.
TEST(Dateifehler, FailedCreateKnowsWhy) {
    QTemporaryDir ordner;
    const QString datei = ordner.filePath("datei");
    dateiSchreiben(datei, "x");
    QDir().mkpath(ordner.filePath("ordner.KAS"));
    const struct {
        QString ziel;
        int nummer;
    } faelle[] = {
        {ordner.filePath("fehlt/X.KAS"), ENOENT},
        {datei + "/X.KAS", ENOTDIR},
        {ordner.filePath("ordner.KAS"), EISDIR},
    };
    for (const auto& f : faelle) {
        const SchreibErgebnis r = dateiSicherSchreiben(f.ziel, "inhalt");
        EXPECT_EQ(r.status, SchreibErgebnis::NichtErstellt) << f.ziel.toStdString();
        EXPECT_EQ(r.fehlernummer, f.nummer) << f.ziel.toStdString();
    }
}

// Permission bits count only for an unprivileged user.
TEST(Dateifehler, NoPermission) {
    QTemporaryDir ordner;
    ::chmod(QFile::encodeName(ordner.path()).constData(), 0755);
    const QString ziel = ordner.filePath("X.KAS");
    EXPECT_EQ(alsNobody([&] { return dateiSicherSchreiben(ziel, "inhalt").fehlernummer; }), EACCES);
}

// A write that the file size limit stops reports EFBIG, as a full disk reports ENOSPC.
TEST(Dateifehler, WriteStoppedBySizeLimit) {
    QTemporaryDir ordner;
    GroessenGrenze grenze(100);
    const SchreibErgebnis r = dateiSicherSchreiben(ordner.filePath("X.KAS"), QByteArray(1000, 'x'));
    EXPECT_EQ(r.status, SchreibErgebnis::SchreibFehler);
    EXPECT_EQ(r.fehlernummer, EFBIG);
}
