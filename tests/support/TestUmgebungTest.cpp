/*
 * Checks that Umgebungsvariable and TestUmgebung put the environment back, from each state a
 * variable can start in. Two helpers read and put a variable as an optional, where nullopt means
 * unset, so set-but-empty can be told apart from unset; the list of states differs per platform.
 * Each test puts the variables into every state in turn, works inside nested scopes and compares
 * after each scope ends.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include "support/TestUmgebung.h"
#include "support/Verketten.h"

namespace {

// qgetenv alone gives an empty array for an unset variable too, hence the check first.
std::optional<QByteArray> wert(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qgetenv(name);
}

void herstellen(const char* name, const std::optional<QByteArray>& wert) {
    if (wert)
        qputenv(name, *wert);
    else
        qunsetenv(name);
}

#ifdef _WIN32
// The C runtime removes a variable set to "": there it is unset, or set.
const std::optional<QByteArray> leerGesetzt = std::nullopt;
const std::optional<QByteArray> zustaende[] = {std::nullopt, QByteArray("/vorher")};
#else
// The states a variable can be found in: unset, set but empty, set.
const std::optional<QByteArray> leerGesetzt = QByteArray();
const std::optional<QByteArray> zustaende[] = {std::nullopt, QByteArray(), QByteArray("/vorher")};
#endif

}  // namespace

TEST(Umgebungsvariable, StelltDenVorigenZustandWiederHer) {
    for (const auto& vorher : zustaende) {
        // Names the starting state in any failure message.
        SCOPED_TRACE(vorher ? verketten('"', vorher->toStdString(), '"') : "unset");
        herstellen("BONOMAT_PROBE", vorher);
        {
            Umgebungsvariable v("BONOMAT_PROBE", "neu");
            EXPECT_EQ(wert("BONOMAT_PROBE"), QByteArray("neu"));
            v.entfernen();
            EXPECT_EQ(wert("BONOMAT_PROBE"), std::nullopt);
            // On Windows this removes the variable, which is why the expected value is
            // leerGesetzt.
            v.setzen("");
            EXPECT_EQ(wert("BONOMAT_PROBE"), leerGesetzt);
        }
        EXPECT_EQ(wert("BONOMAT_PROBE"), vorher);
        {
            Umgebungsvariable nurGemerkt("BONOMAT_PROBE");
            qputenv("BONOMAT_PROBE", "von Hand");  // changed behind its back
        }
        EXPECT_EQ(wert("BONOMAT_PROBE"), vorher);
    }
    // Leaves the probe variable unset after the last state.
    qunsetenv("BONOMAT_PROBE");
}

TEST(TestUmgebung, StelltVariablenUndVerzeichnisWiederHer) {
    const char* const namen[] = {"BONOMAT_HOME", "XDG_RUNTIME_DIR"};
    const QString verzeichnis = QDir::currentPath();
    for (const auto& vorher : zustaende) {
        SCOPED_TRACE(vorher ? verketten('"', vorher->toStdString(), '"') : "unset");
        // The real values are saved and put back at the end of each round, so the test leaves the
        // runner's own environment as it found it.
        std::optional<QByteArray> gesichert[2];
        for (int i = 0; i < 2; ++i) {
            gesichert[i] = wert(namen[i]);
            herstellen(namen[i], vorher);
        }
        QString home;
        {
            TestUmgebung aussen;
            home = aussen.home();
            EXPECT_EQ(wert("BONOMAT_HOME"), QFile::encodeName(aussen.home()));
            EXPECT_TRUE(QFileInfo(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))).isDir());
            // The current path is compared with the canonical form of the working directory, not
            // with its raw path.
            EXPECT_EQ(QDir::currentPath(), QFileInfo(aussen.arbeit()).canonicalFilePath());
            {
                TestUmgebung innen;
                EXPECT_EQ(wert("BONOMAT_HOME"), QFile::encodeName(innen.home()));
                // Changed from outside, to show that the inner environment still hands back the
                // outer value.
                qputenv("BONOMAT_HOME", "/anderswo");
            }
            // The inner one hands back what the outer one set, also after a test changed it.
            EXPECT_EQ(wert("BONOMAT_HOME"), QFile::encodeName(aussen.home()));
            EXPECT_EQ(QDir::currentPath(), QFileInfo(aussen.arbeit()).canonicalFilePath());
            // Unset inside the outer scope: its destructor must still restore the starting state.
            qunsetenv("BONOMAT_HOME");
        }
        // The outer temporary home is removed together with its owner.
        EXPECT_FALSE(QFileInfo::exists(home));
        EXPECT_EQ(QDir::currentPath(), verzeichnis);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(wert(namen[i]), vorher) << namen[i];
            herstellen(namen[i], gesichert[i]);
        }
    }
}
