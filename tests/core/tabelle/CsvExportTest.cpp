/*
 * Checks csvExportieren, which writes the editor's field texts, a key count and a discount
 * percentage as CSV bytes. The output has a UTF-8 BOM, then a header row, a Kopf row, a Rabatt row
 * and one row per key. Cells are separated by ';' and every row ends in CRLF. zeilen strips and
 * checks the line ends so the tests can compare whole rows.
 */
#include <gtest/gtest.h>
#include <QByteArray>
#include <QList>
#include "Tabellenfelder.h"
#include "core/tabelle/CsvTabelle.h"

namespace {

// Splitting on LF leaves an empty last piece when the final row ends in CRLF, and a CR at the end
// of every other piece. A quoted cell holding a line break yields one piece more.
QList<QByteArray> zeilen(const QByteArray& csv) {
    QList<QByteArray> z = csv.split('\n');
    EXPECT_EQ(z.last(), QByteArray()) << "the last row ends with CRLF too";
    z.removeLast();
    for (QByteArray& zeile : z) {
        EXPECT_TRUE(zeile.endsWith('\r')) << zeile.toStdString();
        zeile.chop(1);
    }
    return z;
}

}  // namespace

// Written out by hand: the spreadsheet reads exactly these cells.
TEST(CsvExport, RowsAndCells) {
    FeldTexte f = leereFelder();
    f[1] = "KOPF; \"1\"          ";
    f[size_t(preisFeld(1))] = "   12,50";
    f[size_t(bedPreisFeld(1))] = "   -1,00";
    f[size_t(textFeld(1, 1))] = " VORNE";
    f[size_t(textFeld(2, 1))] = "K\xC4SE        ";
    f[size_t(textFeld(5, 1))] = "A\r\nB";
    f[size_t(preisFeld(2))] = "99999,00";
    f[size_t(bedPreisFeld(2))] = "   -0,00";
    f[size_t(textFeld(3, 2))] = "1,5 L";
    f[size_t(preisFeld(3))] = "-9999,99";
    f[size_t(bedPreisFeld(3))] = "    0,05";

    // The export is asked for 20 keys with discount 10. Keys without data still get a row with
    // 0,00 prices.
    const QByteArray csv = csvExportieren(f, 20, 10);
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> z = zeilen(csv.mid(3));
    ASSERT_EQ(z.size(), 3 + 20 + 1);  // the text with a line break spans two lines
    EXPECT_EQ(z[0], "Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5");
    EXPECT_EQ(z[1], "Kopf;;;\"KOPF; \"\"1\"\"\";;;;");
    EXPECT_EQ(z[2], "Rabatt;10;;;;;;");
    // Trailing blanks of texts and leading blanks of prices are left out. A text with a leading
    // blank is quoted. The Windows-1252 text comes out as UTF-8, and "-0,00" is written as "0,00".
    EXPECT_EQ(z[3], "1;12,50;-1,00;\" VORNE\";K\xC3\x84SE;;;\"A");
    EXPECT_EQ(z[4], "B\"");
    EXPECT_EQ(z[5], "2;99999,00;0,00;;;1,5 L;;");
    EXPECT_EQ(z[6], "3;-9999,99;0,05;;;;;");
    EXPECT_EQ(z[7], "4;0,00;0,00;;;;;");
    EXPECT_EQ(z[23], "20;0,00;0,00;;;;;");
}

TEST(CsvExport, TastenzahlUndProzentsatz) {
    // Both key counts are tried, together with the bounds 0 and 100 of the percentage. There are 3
    // + tasten rows, and the last one is numbered tasten.
    for (const auto& [tasten, prozent] : {std::pair{20, 0}, std::pair{32, 100}}) {
        const QList<QByteArray> z = zeilen(csvExportieren(felderVon(beispielDaten()), tasten, prozent).mid(3));
        ASSERT_EQ(z.size(), 3 + tasten);
        EXPECT_EQ(z[2], "Rabatt;" + QByteArray::number(prozent) + ";;;;;;");
        EXPECT_TRUE(z.last().startsWith(QByteArray::number(tasten) + ";"));
    }
}
