/*
 * Checks the folder probe and, on Windows, how the program folder is chosen.
 * verzeichnisBeschreibbar is true only for an existing folder, false for a missing path or a plain
 * file, and must leave no probe entry behind. programmVerzeichnis gets a writability predicate and
 * returns the application folder or APPDATA plus Bonomat, with BONOMAT_HOME taking precedence over
 * both.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "core/umgebung/Programmverzeichnis.h"
#include "support/TestUmgebung.h"

TEST(Programmverzeichnis, BeschreibbarNurWoEineDateiEntstehenKann) {
    QTemporaryDir tmp;
    QFile datei(tmp.filePath("datei"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    // The third case is a plain file, which does not count as a writable folder.
    const struct {
        QString ordner;
        bool beschreibbar;
    } faelle[] = {{tmp.path(), true}, {tmp.filePath("fehlt"), false}, {tmp.filePath("datei"), false}};
    for (const auto& f : faelle) {
        EXPECT_EQ(verzeichnisBeschreibbar(f.ordner), f.beschreibbar) << f.ordner.toStdString();
        // The probe leaves nothing behind.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"datei"});
    }
}

#ifdef _WIN32
// The program's folder where it can be written, else the per-user folder; BONOMAT_HOME before both.
TEST(Programmverzeichnis, ProgrammordnerOderAppdata) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication anwendung(argc, argv);
    Umgebungsvariable home("BONOMAT_HOME");
    Umgebungsvariable appdata("APPDATA", "C:\\Nutzer\\Roaming");
    const auto ja = [](const QString&) { return true; };
    const auto nein = [](const QString&) { return false; };
    EXPECT_EQ(programmVerzeichnis(ja), QCoreApplication::applicationDirPath());
    // The backslashes of APPDATA come back as forward slashes, with Bonomat appended.
    EXPECT_EQ(programmVerzeichnis(nein), QStringLiteral("C:/Nutzer/Roaming/Bonomat"));
    home.setzen("D:/eigen/");
    // The trailing slash is dropped, and the predicate no longer changes the answer.
    EXPECT_EQ(programmVerzeichnis(ja), QStringLiteral("D:/eigen"));
    EXPECT_EQ(programmVerzeichnis(nein), QStringLiteral("D:/eigen"));
}
#endif
