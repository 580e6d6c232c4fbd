#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include "Tabellenfelder.h"
#include "core/daten/Cp1252.h"
#include "core/tabelle/Tastentabelle.h"

namespace {

QStringList zeilen(const std::string& tabelle) {
    QStringList z = QString::fromStdString(tabelle).split(QLatin1Char('\n'));
    EXPECT_EQ(z.last(), QString()) << "the table ends with a newline";
    z.removeLast();
    return z;
}

// Two keys with letters that take two bytes in UTF-8 before later columns.
FeldTexte zweiTasten() {
    FeldTexte f = leereFelder();
    f[1] = "KOPF \xC4\xD6\xDC \x80       ";
    f[size_t(preisFeld(1))] = "   12,50";
    f[size_t(bedPreisFeld(1))] = "   11,25";
    f[size_t(textFeld(1, 1))] = "K\xC4SE        ";
    f[size_t(textFeld(2, 1))] = "BR\xD6TCHEN";
    f[size_t(preisFeld(2))] = "-9999,99";
    f[size_t(textFeld(2, 2))] = "TEE";
    f[size_t(textFeld(5, 2))] = "Ende";
    return f;
}

}  // namespace

TEST(TastenTabelle, LinesUpByCharactersNotBytes) {
    const QStringList z = zeilen(tastenTabelle(zweiTasten(), 20, false));
    ASSERT_EQ(z.size(), 3 + 20);
    EXPECT_EQ(z[0], QString::fromUtf8("Kopf: KOPF ÄÖÜ €"));
    EXPECT_EQ(z[1], QString());
    EXPECT_EQ(z[2], QString("Taste     Preis  Bed. Preis  Text 1  Text 2    Text 3  Text 4  Text 5"));
    EXPECT_EQ(z[3], QString::fromUtf8("    1     12,50       11,25  KÄSE    BRÖTCHEN"));
    EXPECT_EQ(z[4], QString("    2  -9999,99        0,00          TEE                       Ende"));
    EXPECT_EQ(z[5], QString("    3      0,00        0,00"));
    EXPECT_EQ(z[22], QString("   20      0,00        0,00"));
}

TEST(TastenTabelle, DefaultTextModeShowsTextOneOnly) {
    const QStringList z = zeilen(tastenTabelle(zweiTasten(), 32, true));
    ASSERT_EQ(z.size(), 3 + 32);
    EXPECT_EQ(z[2], QString("Taste  Text 1"));
    EXPECT_EQ(z[3], QString::fromUtf8("    1  KÄSE"));
    EXPECT_EQ(z[4], QString("    2"));
    EXPECT_EQ(z[34], QString("   32"));
}

// Every key of a full record: each column starts at the character where its title starts, and
// each price ends where its title ends, for both register types.
TEST(TastenTabelle, ColumnsOfAllKeys) {
    const FeldTexte f = felderVon(beispielDaten());
    for (int tasten : {20, 32}) {
        SCOPED_TRACE(tasten);
        const QStringList z = zeilen(tastenTabelle(f, tasten, false));
        ASSERT_EQ(z.size(), 3 + tasten);
        EXPECT_EQ(z[0], QStringLiteral("Kopf: ") + cp1252ZuText(beispielDaten().kopf));
        const QString& titel = z[2];
        for (int k = 1; k <= tasten; ++k) {
            const QString& zeile = z[2 + k];
            SCOPED_TRACE(zeile.toStdString());
            EXPECT_FALSE(zeile.endsWith(QLatin1Char(' ')));
            EXPECT_EQ(zeile.left(5), QString::number(k).rightJustified(5));
            for (const auto& [titelText, feld] : {std::pair{QStringLiteral("Preis"), preisFeld(k)},
                                                  std::pair{QStringLiteral("Bed. Preis"), bedPreisFeld(k)}}) {
                const QString preis = QString::fromStdString(f[size_t(feld)]).trimmed();
                const qsizetype ende = titel.indexOf(titelText) + titelText.size();
                EXPECT_TRUE(zeile.left(ende).endsWith(QLatin1Char(' ') + preis)) << titelText.toStdString();
                EXPECT_EQ(zeile.mid(ende, 1), QStringLiteral(" "));
            }
            for (int t = 1; t <= 5; ++t)
                EXPECT_EQ(zeile.indexOf(cp1252ZuText(f[size_t(textFeld(t, k))])),
                          titel.indexOf(QStringLiteral("Text %1").arg(t)))
                    << "text " << t;
        }
    }
}

// A field loaded from a file may hold any byte; none of them may reach the terminal as a control
// character or break a line: each is written out, and the columns after it still line up.
TEST(TastenTabelle, ControlCharactersAreWrittenOut) {
    FeldTexte f = leereFelder();
    f[1] = "A\x1B[2J\x07";
    f[size_t(textFeld(1, 1))] = "X\nY\rZ\x7F\x81";
    f[size_t(textFeld(2, 1))] = "\tB";
    // Moved in rather than assigned from the literal: for that assignment an optimised GCC 12
    // build reports a false -Wrestrict inside std::string.
    f[size_t(textFeld(3, 1))] = std::string("C");
    f[size_t(textFeld(3, 2))] = "D\x9D";
    const std::string tabelle = tastenTabelle(f, 20, false);
    for (char c : tabelle) EXPECT_TRUE(uint8_t(c) >= 0x20 || c == '\n') << int(uint8_t(c));
    const QStringList z = zeilen(tabelle);
    ASSERT_EQ(z.size(), 3 + 20);
    EXPECT_EQ(z[0], QStringLiteral("Kopf: A\\x1B[2J\\x07"));
    EXPECT_EQ(z[3], QStringLiteral("    1   0,00        0,00  X\\nY\\rZ\\x7F\\x81  \\tB     C"));
    EXPECT_EQ(z[4].indexOf(QStringLiteral("D\\x9D")), z[2].indexOf(QStringLiteral("Text 3")));
    EXPECT_EQ(z[3].indexOf(QStringLiteral("\\tB")), z[2].indexOf(QStringLiteral("Text 2")));
}
