#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <string>
#include "core/tabelle/CsvKodierung.h"

namespace {

// One file case; the name also names the generated test.
struct KodierungFall {
    const char* name;
    std::string bytes;
    CsvKodierung kodierung;
    // Holds the expected decoded text, or the expected reason when `kodierung` is Ungueltig, so
    // both branches of the test read this one field.
    const char* text;  // UTF-8; for Ungueltig the reason
    int zeile = 0;
};

class Kodierungen : public testing::TestWithParam<KodierungFall> {};

TEST_P(Kodierungen, DecidedByMarkValidityAndCharacterSet) {
    const KodierungFall& f = GetParam();
    const CsvEntschluesselt r = csvEntschluesseln(QByteArray::fromStdString(f.bytes));
    EXPECT_EQ(int(r.kodierung), int(f.kodierung));
    // Branches on the expected encoding, so a wrong detection also fails the checks of the branch
    // that follows.
    if (f.kodierung == CsvKodierung::Ungueltig) {
        EXPECT_EQ(r.zeile, f.zeile);
        EXPECT_EQ(r.grund.toStdString(), f.text);
        EXPECT_TRUE(r.text.isEmpty());
    } else {
        EXPECT_EQ(r.text.toStdString(), f.text);
        EXPECT_EQ(r.zeile, 0);
        EXPECT_TRUE(r.grund.isEmpty());
    }
}

const char* const gemischt =
    "Das Byte 0xF6 ist kein UTF-8, die Datei hat aber auch UTF-8-Zeichen: weder UTF-8 noch Windows-1252 (gemischte "
    "Kodierung).";
// One reason for every UTF-16 failure, whether an odd byte is left at the end or a surrogate has
// no partner.
const char* const keinUtf16 = "Die Datei ist als UTF-16 gekennzeichnet, hier steht aber kein gültiges UTF-16.";

using K = CsvKodierung;
// Only the first mark is taken off: in Utf8MarkTwice the second one stays at the front of the
// text.
INSTANTIATE_TEST_SUITE_P(
    Dateien, Kodierungen,
    testing::Values(
        KodierungFall{"Empty", "", K::Utf8, ""},
        KodierungFall{"Ascii", "Taste;Text1\r\n1;Tee\n", K::Utf8, "Taste;Text1\r\n1;Tee\n"},
        KodierungFall{"Utf8OfTheSet", "K\xC3\xA4se \xE2\x82\xAC \xC5\xA0 \xC2\x81", K::Utf8, "Käse € Š \xC2\x81"},
        KodierungFall{"Utf8Mark", "\xEF\xBB\xBFK\xC3\xA4se", K::Utf8MitBom, "Käse"},
        KodierungFall{"Utf8MarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBFx", K::Utf8MitBom, "\xEF\xBB\xBFx"},
        // The mark decides; the cell reader names the character the register lacks.
        KodierungFall{"Utf8MarkOutsideTheSet", "\xEF\xBB\xBF\xC5\x81\xF0\x9F\x98\x80", K::Utf8MitBom, "Ł😀"},
        KodierungFall{"Utf8MarkInvalidByte",
                      "\xEF\xBB\xBF"
                      "a\r\nb\rc\xE4",
                      K::Ungueltig, "Die Datei ist als UTF-8 gekennzeichnet, das Byte 0xE4 ist aber kein UTF-8.", 3},
        KodierungFall{"Utf8MarkSurrogate",
                      "\xEF\xBB\xBF"
                      "a\xED\xA0\x80",
                      K::Ungueltig, "Die Datei ist als UTF-8 gekennzeichnet, das Byte 0xED ist aber kein UTF-8.", 1},
        KodierungFall{"Cp1252", "K\xE4se\n\x80 \x81", K::Cp1252, "Käse\n€ \xC2\x81"},
        // ß€ is valid UTF-8 too, but of U+07C0, which the register lacks.
        KodierungFall{"Cp1252SharpSEuro", "Taste;Text1\n1;\xDF\x80\n", K::Cp1252, "Taste;Text1\n1;ß€\n"},
        KodierungFall{"Utf8OutsideTheSet", "\xC5\x81", K::Cp1252, "Å\xC2\x81"},
        KodierungFall{"InvalidOnlyOverlongAndCut", "\xC0\xA4 \xE2\x82", K::Cp1252, "À¤ â‚"},
        // A chance sequence of a character outside the set is no sign of UTF-8.
        KodierungFall{"Cp1252WithChanceSequence", "K\xE4se \xDF\x80", K::Cp1252, "Käse ß€"},
        KodierungFall{"MixedUtf8First", "Taste;Text1\r\n1;K\xC3\xA4se\r2;Br\xF6t\n", K::Ungueltig, gemischt, 3},
        KodierungFall{
            "MixedWithSurrogate", "K\xC3\xA4se\n\xED\xA0\x80\xF6", K::Ungueltig,
            "Das Byte 0xED ist kein UTF-8, die Datei hat aber auch UTF-8-Zeichen: weder UTF-8 noch Windows-1252 "
            "(gemischte Kodierung).",
            2},
        KodierungFall{
            "MixedWithOverlong", "K\xC3\xA4se\n\xC0\xAF", K::Ungueltig,
            "Das Byte 0xC0 ist kein UTF-8, die Datei hat aber auch UTF-8-Zeichen: weder UTF-8 noch Windows-1252 "
            "(gemischte Kodierung).",
            2},
        KodierungFall{"MixedCp1252First", "1;Br\xF6t\n2;K\xC3\xA4se\n", K::Ungueltig, gemischt, 1},
        KodierungFall{"Utf16LE", std::string("\xFF\xFEK\0\xE4\0\r\0\n\0\xAC\x20=\0", 14), K::Utf16LE, "Kä\r\n€="},
        KodierungFall{"Utf16BE", std::string("\xFE\xFF\0K\0\xE4\0\n\x20\xAC", 10), K::Utf16BE, "Kä\n€"},
        KodierungFall{"Utf16LESurrogatePair", std::string("\xFF\xFE\x3D\xD8\0\xDE", 6), K::Utf16LE, "😀"},
        KodierungFall{"Utf16LEOddByteAtTheEnd",
                      std::string("\xFF\xFE"
                                  "a\0\n\0b",
                                  7),
                      K::Ungueltig, keinUtf16, 2},
        KodierungFall{"Utf16BELoneSurrogate", std::string("\xFE\xFF\0a\0\n\0\n\xDC\0\0b", 12), K::Ungueltig, keinUtf16,
                      3},
        KodierungFall{"Utf16BEHighSurrogateLast", std::string("\xFE\xFF\0a\xD8\x3D", 6), K::Ungueltig, keinUtf16, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
