/*
 * Runs CsvLeser over UTF-8 text and checks the separator it picked from the text. Then it calls
 * naechste until amEnde and draws each row with zeichnen. The first error is drawn as "!line,cell:
 * reason" and ends the reading. The whole list is compared with the expected rows in one check.
 */
#include <gtest/gtest.h>
#include <QString>
#include <string>
#include <vector>
#include "core/tabelle/CsvLeser.h"
#include "support/Verketten.h"

// The CSV reader alone: cells and the lines they start on, the separator, and where a quote breaks.

namespace {

struct LeserFall {
    const char* name;
    const char* text;  // UTF-8
    // The separator the reader must pick: a semicolon wins whenever the cases hold one outside
    // quotes, and a comma is picked otherwise.
    char trenner;
    // Each row as "line:cell|cell|…"; a broken quote as "!line,cell: reason", last.
    std::vector<std::string> zeilen;
};

std::string zeichnen(const CsvZeile& z) {
    std::string s = std::to_string(z.zeile) + ":";
    for (size_t j = 0; j < z.zellen.size(); ++j) {
        if (j > 0) s += "|";
        if (z.zellen[j].zeile != z.zeile) s += verketten("@", std::to_string(z.zellen[j].zeile));
        s += z.zellen[j].text.toStdString();
    }
    return s;
}

class Leser : public testing::TestWithParam<LeserFall> {};

TEST_P(Leser, RowsCellsAndLines) {
    const LeserFall& f = GetParam();
    const QString text = QString::fromUtf8(f.text);
    CsvLeser leser(text);
    EXPECT_EQ(leser.trenner(), QLatin1Char(f.trenner));
    std::vector<std::string> gelesen;
    while (!leser.amEnde()) {
        CsvZeile z;
        CsvFehler fehler;
        if (!leser.naechste(z, fehler)) {
            gelesen.push_back(verketten("!", std::to_string(fehler.zeile), ",", std::to_string(fehler.spalte), ": ",
                                        fehler.grund.toStdString()));
            // An error is always the last expected entry, so reading stops here instead of trying
            // to continue past a broken quote.
            break;
        }
        gelesen.push_back(zeichnen(z));
    }
    EXPECT_EQ(gelesen, f.zeilen);
}

// The reason for a quote that is never closed. It is reported at the line and cell where the quote
// opens: "!2,2" in BrokenQuoteAtItsStart.
const char* const nichtGeschlossen = "Das Anführungszeichen wird nicht geschlossen.";

INSTANTIATE_TEST_SUITE_P(
    Texte, Leser,
    testing::Values(
        LeserFall{"Empty", "", ';', {}},
        LeserFall{"LineEndsLfCrlfCr", "a;b\nc\r\nd\re;", ';', {"1:a|b", "2:c", "3:d", "4:e|"}},
        LeserFall{"EmptyLinesAreRows", "\n\r\nx", ';', {"1:", "2:", "3:x"}},
        LeserFall{
            "QuotesHoldSeparatorsAndDoubledQuotes", "\"a;b\";\"say \"\"hi\"\"\";\"\"", ';', {"1:a;b|say \"hi\"|"}},
        LeserFall{"QuoteInsideUnquotedCellIsACharacter", "a\"b;c", ';', {"1:a\"b|c"}},
        // A quoted line end counts as a line; the next cell starts on the later line.
        LeserFall{"QuotedLineEnds", "\"1\n2\r\n3\r4\";x\ny", ';', {"1:1\n2\r\n3\r4|@4x", "5:y"}},
        LeserFall{
            "CommaWhenTheFirstLineHasNoSemicolon", "\n  \na,\"b;c\",d\ne;f", ',', {"1:", "2:  ", "3:a|b;c|d", "4:e;f"}},
        LeserFall{"SemicolonWins", "a,b;c", ';', {"1:a,b|c"}},
        LeserFall{"QuotedCommasDoNotCount", "\"a,b\"", ';', {"1:a,b"}},
        LeserFall{"BrokenQuoteAtItsStart", "a;b\nc;\"d\ne", ';', {"1:a|b", std::string("!2,2: ") + nichtGeschlossen}},
        LeserFall{"TextAfterTheClosingQuote",
                  "a;\"b\"x y;c",
                  ';',
                  {"!1,2: Nach dem schließenden Anführungszeichen steht noch \"x y\"."}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
