/*
 * Checks csvImportieren, which reads a CSV key table into the editor's field texts and a discount
 * percentage. Its options give the key count, a discount that overrides the file, and whether
 * texts are taken unchanged or as the editor's typing would leave them. Round trips export fields
 * and import them again, once also through a data file. Fixed inputs show the many ways a
 * spreadsheet may write the same table. Parameterized suites check single price and text cells,
 * the derived Bed. price, and the exact messages with line and column for each refused input. On
 * any error the result carries no fields and a percentage of 0.
 */
#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include "Tabellenfelder.h"
#include "core/daten/Cp1252.h"
#include "core/daten/Datendatei.h"
#include "core/daten/KassenDaten.h"
#include "core/tabelle/CsvTabelle.h"

namespace {

// The exact header in export order, ending in LF; the tests append their rows to it.
const std::string kopfzeile = "Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5\n";

// The defaults are 32 keys, texts as typed and no override, so the percentage comes from a Rabatt
// row or is 0.
CsvImport importieren(const std::string& csv, int tasten = 32, bool unveraendert = false,
                      std::optional<int> rabatt = std::nullopt) {
    return csvImportieren(QByteArray::fromStdString(csv), {tasten, rabatt, unveraendert});
}

void felderGenau(const FeldTexte& ist, const FeldTexte& soll) {
    // Fields 1 to 225 are compared one by one, so a failure names the field number.
    for (int n = 1; n <= 225; ++n) EXPECT_EQ(ist[size_t(n)], soll[size_t(n)]) << "field " << n;
}

// A CSV cell holding exactly `text`.
std::string angefuehrt(std::string text) {
    // A quote is inserted before each quote. The original quote moves to i + 1, so i += 2 steps
    // past both. For example, a"b becomes a""b and then "a""b".
    for (size_t i = 0; (i = text.find('"', i)) != std::string::npos; i += 2) text.insert(i, 1, '"');
    return '"' + text + '"';
}

// ---- round trips ----

FeldTexte beispiel() { return felderVon(beispielDaten()); }

// Pasted text (small letters, umlauts), every byte of the character set, quotes, separators,
// line breaks and leading blanks in texts, negative prices, empty keys, keys above 20 in use.
FeldTexte eingefuegt() {
    FeldTexte f = leereFelder();
    f[1] = "A;B\"C \xE4\xF6\xFC\xDF  \x80";
    std::string alle;
    // alle holds every byte value from 0 to 255. The 12-byte slices below therefore carry control
    // characters, CR, LF, quotes and separators into the texts.
    for (int b = 0; b < 256; ++b) alle += char(b);
    for (int k = 1; k <= 32; ++k) {
        // Keys 5, 10, 15, 20, 25 and 30 stay empty.
        if (k % 5 == 0) continue;  // an empty key
        // Odd keys get negative prices and even keys positive ones. The modulo keeps the magnitude
        // below 999999.
        f[size_t(preisFeld(k))] = preisText((k % 2 ? -1 : 1) * (k * 31337 % 999999));
        f[size_t(bedPreisFeld(k))] = preisText(-k * 7);
        f[size_t(textFeld(1, k))] = "K\xE4se " + std::to_string(k);
        // Text2 of key k starts at byte 12*(k-1) mod 256, and Text3 starts 128 bytes further on.
        // Key 1 thus gets bytes 0..11 and 128..139. A slice that starts at 252 holds only 4 bytes.
        f[size_t(textFeld(2, k))] = alle.substr(size_t(k - 1) * 12 % 256, 12);
        f[size_t(textFeld(3, k))] = alle.substr((size_t(k - 1) * 12 + 128) % 256, 12);
    }
    // Leading blanks, quotes, a separator and CRLF in one text, all of which the CSV must quote.
    f[size_t(textFeld(4, 1))] = "  \"x\";y\r\n";
    f[size_t(textFeld(5, 2))] = "\t";
    return f;
}

// Texts as the editor's typing leaves them.
FeldTexte getippte() {
    FeldTexte f = leereFelder();
    // The header is typed with its limit of 20.
    f[1] = getippt("Bäckerei Müller am Markt", 20);
    const char* woerter[] = {"käse", "Straße", "Brötchen groß", "Tür", "café", "12 x 0,5l", "ÿšœž", "\"zitat\";x"};
    for (int k = 1; k <= 32; ++k) {
        // Keys 7, 14, 21 and 28 stay empty.
        if (k % 7 == 0) continue;
        // Keys not divisible by 3 get k * 1234; the others get the negative -k * 301. The Bed.
        // prices stay as leereFelder gives them.
        f[size_t(preisFeld(k))] = preisText(k % 3 ? k * 1234 : -k * 301);
        for (int t = 1; t <= 5; ++t) {
            // (k + t) % 8 rotates the eight words over the columns and keys, so each word lands in
            // every text column.
            const std::string utf8 = woerter[(k + t) % 8];
            // The word is turned into Windows-1252 first and then typed, which gives the text the
            // field would hold.
            f[size_t(textFeld(t, k))] = getippt(textZuCp1252(QString::fromStdString(utf8)));
        }
    }
    return f;
}

// unveraendert is the import option. The pasted fields hold small letters and control characters,
// so only an unchanged import can give them back. The typed fields are already in typed form, so
// they come back even when imported as typed.
struct RundFall {
    const char* name;
    int tasten;
    bool unveraendert;
    FeldTexte (*felder)();
};

class RundReise : public testing::TestWithParam<RundFall> {};

TEST_P(RundReise, ExportThenImportGivesTheSameFields) {
    const RundFall& fall = GetParam();
    const FeldTexte f = fall.felder();
    // The export uses discount 37, and the import has no override, so 37 must come back from the
    // Rabatt row.
    const CsvImport r =
        csvImportieren(ueberDatei(csvExportieren(f, fall.tasten, 37)), {fall.tasten, std::nullopt, fall.unveraendert});
    ASSERT_TRUE(r.ok) << r.fehler.toStdString();
    EXPECT_EQ(r.prozent, 37);
    // nurTasten restricts the expected fields to the exported keys, because keys above 20 are not
    // written in a 20-key table.
    felderGleich(r.felder, nurTasten(f, fall.tasten));
}

// The lambda names each instance after its case, so failures read as, for example, "Getippt20".
INSTANTIATE_TEST_SUITE_P(
    Felder, RundReise,
    testing::Values(RundFall{"Beispiel32", 32, true, beispiel}, RundFall{"Beispiel20", 20, true, beispiel},
                    RundFall{"Eingefuegt32", 32, true, eingefuegt}, RundFall{"Eingefuegt20", 20, true, eingefuegt},
                    RundFall{"Getippt32", 32, false, getippte}, RundFall{"Getippt20", 20, false, getippte}),
    [](const auto& info) { return std::string(info.param.name); });

// A data file read into the fields, exported, imported and composed into a record again: the
// same record, for both layouts of the file.
TEST(CsvImport, RoundTripThroughADataFile) {
    TestUmgebung umgebung;
    const KassenDaten d = beispielDaten(25);
    for (const auto& [tasten, bytes, erwartet] :
         {std::tuple{32, kassenDatenKodieren(d), d}, std::tuple{20, kurzeBytes(d), kurz(d)}}) {
        SCOPED_TRACE(tasten);
        dateiSchreiben(umgebung.pfad("KASSE.KAS"), bytes);
        const DateiLesenErgebnis gelesen = datensatzLesen(umgebung.pfad("KASSE.KAS"));
        ASSERT_EQ(gelesen.status, DateiLesenErgebnis::Ok);
        bool zuGross = false;
        const FeldTexte f = felderAusDatensatz(gelesen.daten, zuGross);
        // felderAusDatensatz sets zuGross when a value does not fit the fields; a round trip only
        // makes sense without that.
        ASSERT_FALSE(zuGross);

        // The export takes the percentage stored in the record, so the record's percentage comes
        // back through the Rabatt row.
        dateiSchreiben(umgebung.pfad("kasse.csv"), csvExportieren(f, tasten, gelesen.daten.bedProzent).toStdString());
        const CsvImport r = csvImportieren(QByteArray::fromStdString(dateiLesen(umgebung.pfad("kasse.csv"))),
                                           {tasten, std::nullopt, true});
        ASSERT_TRUE(r.ok) << r.fehler.toStdString();
        const KassenDaten zurueck = datensatzAusFeldern(r.felder, r.prozent);
        EXPECT_EQ(zurueck, erwartet);
        // Both the record and its encoded bytes are compared, so a difference that record equality
        // might not show still fails.
        EXPECT_EQ(kassenDatenKodieren(zurueck), kassenDatenKodieren(erwartet));
    }
}

// A text that a spreadsheet would run as a formula or read as a number goes out behind a ',
// which the import takes away again; so does a text that starts with ' before such a
// character, so that every text comes back as it was.
TEST(CsvImport, FormulaLookingTextsGoOutQuotedAndComeBackAsTheyWere) {
    struct Fall {
        const char* feld;   // Windows-1252
        const char* zelle;  // as the export writes it
    };
    // Each case gives a field text and the cell the export must write for it. Texts starting with
    // =, @, +, - or a tab get a leading '. A text starting with ' before such a character gets one
    // more '. A lone ', or a ' before an ordinary character, stays as it is. A text with a leading
    // blank is quoted instead. The prefix can make a cell 13 characters long although the field
    // holds 12.
    const Fall faelle[] = {{"=1+1", "'=1+1"},
                           {"@SUM(1)", "'@SUM(1)"},
                           {"+1", "'+1"},
                           {"-10% RABATT", "'-10% RABATT"},
                           {"-", "'-"},
                           {"\tX", "'\tX"},
                           {"\rX", "\"'\rX\""},
                           {"'=X", "''=X"},
                           {"''+X", "'''+X"},
                           {"'\t", "\"''\t\""},
                           {"=ABCDEFGHIJK", "'=ABCDEFGHIJK"},  // 13 characters in the cell, 12 in the field
                           {"'", "'"},
                           {"''", "''"},
                           {"'A", "'A"},
                           {"A=B", "A=B"},
                           {" =X", "\" =X\""},
                           {"\xE4=", "\xC3\xA4="}};
    FeldTexte f = leereFelder();
    f[1] = "=HYPERLINK(\"x\")";
    // The cases go five to a key: i % 5 picks Text1..Text5 and i / 5 picks the key. The 17 cases
    // fill keys 1 to 4, and key 4 has two empty cells.
    for (size_t i = 0; i < std::size(faelle); ++i) f[size_t(textFeld(1 + int(i % 5), 1 + int(i / 5)))] = faelle[i].feld;

    const QByteArray csv = csvExportieren(f, 20, 0);
    // The header text gets the prefix too, and its embedded quotes are doubled inside a quoted
    // cell.
    EXPECT_TRUE(csv.contains("\r\nKopf;;;\"'=HYPERLINK(\"\"x\"\")\";;;;\r\n"));
    for (size_t taste = 0; taste * 5 < std::size(faelle); ++taste) {
        // The expected row for each key has its number, two zero prices and five text cells, with
        // an empty cell where there is no case left.
        QByteArray zeile = QByteArray::number(int(taste) + 1) + ";0,00;0,00";
        for (size_t i = taste * 5; i < taste * 5 + 5; ++i)
            zeile += ';' + QByteArray(i < std::size(faelle) ? faelle[i].zelle : "");
        EXPECT_TRUE(csv.contains("\r\n" + zeile + "\r\n")) << zeile.toStdString();
    }

    // The import is unchanged, so only the added ' is taken away and every text must match its
    // field exactly.
    const CsvImport r = csvImportieren(ueberDatei(csv), {20, std::nullopt, true});
    ASSERT_TRUE(r.ok) << r.fehler.toStdString();
    felderGleich(r.felder, nurTasten(f, 20));
}

// ---- what spreadsheets write ----

// Saved by a spreadsheet with English number settings: Windows-1252, ',' between cells,
// decimal points, no BOM, LF, columns moved, rows sorted otherwise, an empty row, surplus empty
// cells, a row with every cell quoted and no line end after the last row.
TEST(CsvImport, FileSavedByASpreadsheet) {
    // The file is read from the directory that TABELLEN_BEISPIELE names. The two asserts confirm
    // that it really has no BOM and uses LF line ends.
    const QByteArray bytes = QByteArray::fromStdString(dateiLesen(TABELLEN_BEISPIELE "/tabellenkalkulation.csv"));
    ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_FALSE(bytes.contains('\r'));
    const CsvImport r = csvImportieren(bytes, {20, std::nullopt, false});
    ASSERT_TRUE(r.ok) << r.fehler.toStdString();
    EXPECT_EQ(r.prozent, 10);

    FeldTexte soll = leereFelder();
    soll[1] = "TARVIK KASSE";
    // Fills the expected price, Bed. price and five texts of key k; an empty text is expected as
    // 12 blanks.
    const auto taste = [&soll](int k, const char* preis, const char* bed, std::array<const char*, 5> texte) {
        soll[size_t(preisFeld(k))] = preis;
        soll[size_t(bedPreisFeld(k))] = bed;
        for (int t = 1; t <= 5; ++t)
            soll[size_t(textFeld(t, k))] = *texte[size_t(t - 1)] ? texte[size_t(t - 1)] : std::string(12, ' ');
    };
    // The expected values are the as-typed forms: capitals, letters spelled out, and prices with a
    // decimal comma and padded to 8 characters.
    taste(1, "   -1,15", "   -1,03", {"KAESE", "BROETCHEN, 2", "", "", ""});
    taste(3, "    1,50", "    1,35", {"KAFFEE", "GROSS", "", "", ""});
    taste(7, "    0,05", "    0,04", {"WASSER 0.5L", "", "", "", ""});
    taste(20, "   12,00", "   11,50", {"CAF\xC9 \x80", "", "", "", "ENDE"});
    felderGenau(r.felder, soll);
}

// The same table written in every way the reader takes: each gives the same fields.
struct Schreibweise {
    // The name is used for the test name, and csv holds the raw file bytes.
    const char* name;
    std::string csv;
};

class Schreibweisen : public testing::TestWithParam<Schreibweise> {};

TEST_P(Schreibweisen, GiveTheSameFields) {
    // Every spelling is imported as typed with 20 keys. The Rabatt row gives 10 %.
    const CsvImport r =
        csvImportieren(ueberDatei(QByteArray::fromStdString(GetParam().csv)), {20, std::nullopt, false});
    ASSERT_TRUE(r.ok) << r.fehler.toStdString();
    EXPECT_EQ(r.prozent, 10);
    FeldTexte soll = leereFelder();
    soll[1] = "TARVIK";
    soll[size_t(preisFeld(1))] = "    1,50";
    // Key 1 has an empty Bed. price cell, so the field follows the price: 1,50 less 10 % gives
    // 1,35. Key 2's Bed. price is given in the file.
    soll[size_t(bedPreisFeld(1))] = "    1,35";
    soll[size_t(textFeld(1, 1))] = "KAESE";
    soll[size_t(preisFeld(2))] = "   -2,85";
    soll[size_t(bedPreisFeld(2))] = "    1,00";
    soll[size_t(textFeld(2, 2))] = "A;B \"C\"";
    soll[size_t(textFeld(5, 4))] = "ENDE";
    felderGenau(r.felder, soll);
}

// The spellings are the exported form, LF without BOM, and Windows-1252 with ',' between cells and
// a decimal point. Further spellings use quoted decimal commas with short rows and surplus empty
// rows, moved columns whose names have any case and blanks, and shuffled rows with blank lines and
// no final line end. The rest quote every cell, use CR-only line ends, or put blanks around
// numbers. Key 4 only carries Ende in Text5.
INSTANTIATE_TEST_SUITE_P(
    Tabellen, Schreibweisen,
    testing::Values(
        Schreibweise{
            "AsExported",
            "\xEF\xBB\xBFTaste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5\r\nKopf;;;Tarvik;;;;\r\nRabatt;10;;;;;;\r\n"
            "1;1,50;;K\xC3\xA4se;;;;\r\n2;-2,85;1,00;;\"A;B \"\"C\"\"\";;;\r\n4;0,00;;;;;;Ende\r\n"},
        Schreibweise{"NoBomLf",
                     "Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5\nKopf;;;Tarvik;;;;\nRabatt;10;;;;;;\n"
                     "1;1,50;;K\xC3\xA4se;;;;\n2;-2,85;1,00;;\"A;B \"\"C\"\"\";;;\n4;0,00;;;;;;Ende\n"},
        Schreibweise{"Cp1252CommaPoint",
                     "Taste,Preis,BedPreis,Text1,Text2,Text3,Text4,Text5\r\nKopf,,,Tarvik,,,,\r\nRabatt,10,,,,,,\r\n"
                     "1,1.50,,K\xE4se,,,,\r\n2,-2.85,1,,\"A;B \"\"C\"\"\",,,\r\n4,0,,,,,,Ende\r\n"},
        Schreibweise{
            "CommaSeparatorQuotedDecimalComma",
            "Taste,Preis,BedPreis,Text1,Text2,Text3,Text4,Text5\nKopf,,,Tarvik\nRabatt,10\n1,\"1,5\",,K\xE4se\n"
            "2,\"-2,85\",\"1,00\",,\"A;B \"\"C\"\"\"\n4,,,,,,,Ende\n"
            "\n"
            ",,,,\n"},
        Schreibweise{
            "ColumnsMovedNamesInAnyCase",
            " text5 ;TEXT2;Text1;bedpreis; Taste ;PREIS\nEnde;;;;4;\n;\"A;B \"\"C\"\"\";;1,00;2;-2,85\n;;Käse;;1;1.5\n"
            ";;Tarvik;; kopf ;\n;;;;RABATT;10\n"},
        Schreibweise{"RowsShuffledEmptyLinesNoFinalNewline",
                     "\n\r\n   \nTaste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5;;;\n4;;;;;;;Ende;;;\n;;;;;;;\n\n"
                     "Rabatt;10;;;;;;\n2;-2,85;1,00;;\"A;B \"\"C\"\"\";;;\n1;1,50;;K\xC3\xA4se\nKopf;;;Tarvik"},
        Schreibweise{
            "EveryCellQuoted",
            "\"Taste\";\"Preis\";\"BedPreis\";\"Text1\";\"Text2\";\"Text3\";\"Text4\";\"Text5\"\r\n"
            "\"Kopf\";\"\";\"\";\"Tarvik\";\"\";\"\";\"\";\"\"\r\n\"Rabatt\";\"10\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
            "\"1\";\"1,50\";\"\";\"Käse\";\"\";\"\";\"\";\"\"\r\n\"2\";\"-2,85\";\"1,00\";\"\";\"A;B "
            "\"\"C\"\"\";\"\";\"\";\"\"\r\n"
            "\"4\";\"0,00\";\"\";\"\";\"\";\"\";\"\";\"Ende\""},
        Schreibweise{"OldMacLineEnds",
                     "Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5\rKopf;;;Tarvik\rRabatt;10\r"
                     "1;1,50;;K\xE4se\r2;-2,85;1,00;;\"A;B \"\"C\"\"\"\r4;;;;;;;Ende\r"},
        Schreibweise{"BlanksAroundNumbers",
                     "Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5\nKopf;;;Tarvik\nRabatt; 10 \n"
                     " 1 ; 1,50 ; ;K\xE4se\n2 ;-2,85; 1,00;;\"A;B \"\"C\"\"\"\n4;  ;;;;;;Ende\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Columns other than Taste may be left out: prices then are zero, Bed. prices follow, texts
// are cleared.
TEST(CsvImport, MissingColumns) {
    // A table with only Taste and Text3: the fields not given keep the values of leereFelder.
    const CsvImport nurTexte = importieren("Taste;Text3\n1;Tee\n");
    ASSERT_TRUE(nurTexte.ok) << nurTexte.fehler.toStdString();
    FeldTexte soll = leereFelder();
    soll[size_t(textFeld(3, 1))] = "TEE";
    felderGenau(nurTexte.felder, soll);

    // Only prices with 50 % from the Rabatt row. Each Bed. price follows its price, giving the
    // editor's results: 9,95 gives 4,97 and 0,05 gives 0,03.
    const CsvImport nurPreise = importieren("Taste;Preis\nRabatt;50\n1;9,95\n2;0,05\n", 20);
    ASSERT_TRUE(nurPreise.ok) << nurPreise.fehler.toStdString();
    soll = leereFelder();
    soll[size_t(preisFeld(1))] = "    9,95";
    soll[size_t(bedPreisFeld(1))] = "    4,97";
    soll[size_t(preisFeld(2))] = "    0,05";
    soll[size_t(bedPreisFeld(2))] = "    0,03";
    felderGenau(nurPreise.felder, soll);
    EXPECT_EQ(nurPreise.prozent, 50);
}

// ---- cells ----

struct PreisFall {
    const char* zelle;
    const char* feld;
};

// Price cells are read as amounts. The expected field is the formatted 8-character text.
class Preiszellen : public testing::TestWithParam<PreisFall> {};

// Amounts, not typed digits: 12 is 12,00.
TEST_P(Preiszellen, AreAmounts) {
    // The cell is quoted by angefuehrt and lands in the Preis column of key 5. The trailing ";0"
    // fills the Bed. price, so it is not derived.
    const CsvImport r = importieren(kopfzeile + "5;" + angefuehrt(GetParam().zelle) + ";0\n");
    ASSERT_TRUE(r.ok) << r.fehler.toStdString();
    EXPECT_EQ(r.felder[size_t(preisFeld(5))], GetParam().feld);
}

// The cases cover whole numbers getting ",00", a comma or a point as the decimal sign, trimmed
// blanks, leading zeros, "-0" becoming 0,00, an empty cell meaning 0,00, and both limits.
INSTANTIATE_TEST_SUITE_P(Betraege, Preiszellen,
                         testing::Values(PreisFall{"12", "   12,00"}, PreisFall{"12,5", "   12,50"},
                                         PreisFall{"12.5", "   12,50"}, PreisFall{"12,05", "   12,05"},
                                         PreisFall{"-1", "   -1,00"}, PreisFall{"-0,01", "   -0,01"},
                                         PreisFall{" 3,20 ", "    3,20"}, PreisFall{"007", "    7,00"},
                                         PreisFall{"-0", "    0,00"}, PreisFall{"", "    0,00"},
                                         PreisFall{"99999", "99999,00"}, PreisFall{"99999,00", "99999,00"},
                                         PreisFall{"-9999,99", "-9999,99"}, PreisFall{"0.01", "    0,01"}));

class UngueltigeBetraege : public testing::TestWithParam<const char*> {};

TEST_P(UngueltigeBetraege, AreRefused) {
    const std::string zelle = GetParam();
    // The BOM makes the file UTF-8, so multibyte cells are quoted back in the message as written.
    const CsvImport r =
        importieren("\xEF\xBB\xBF" + kopfzeile + "1;" + angefuehrt(zelle) + "\n");  // as exported: UTF-8
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.zeile, 2);
    EXPECT_EQ(r.spalte, 2);
    EXPECT_EQ(r.fehler.toStdString(),
              "Zeile 2, Spalte 2 (Preis): \"" + zelle + "\" ist kein Betrag (zum Beispiel 12,50 oder -1,00 oder 12).");
}

// The cases refuse a dangling or leading comma, a plus sign, an exponent, a lone or doubled minus,
// trailing characters, letters, hexadecimal and a trailing minus.
INSTANTIATE_TEST_SUITE_P(Zellen, UngueltigeBetraege,
                         testing::Values("1,", ",50", "+5", "1e3", "-", "--1", "12,5x", "1,2,3x", "12 \xE2\x82\xAC",
                                         "zwölf", "\xEF\xBC\x91\xEF\xBC\x92", "0x10", "1-"));

struct TextFall {
    const char* zelle;  // UTF-8
    bool unveraendert;
    std::string feld;  // Windows-1252
};

class Textzellen : public testing::TestWithParam<TextFall> {};

TEST_P(Textzellen, AsTypedOrUnchanged) {
    const TextFall& fall = GetParam();
    // The same cell is written once as the header text (Kopf, Text1) and once as key 9's Text3, so
    // both length limits and both fields are checked.
    const CsvImport r =
        importieren(kopfzeile + "Kopf;;;" + angefuehrt(fall.zelle) + "\n9;;;;;" + angefuehrt(fall.zelle) + "\n", 32,
                    fall.unveraendert);
    ASSERT_TRUE(r.ok) << r.fehler.toStdString();
    // An empty cell gives a field of 12 blanks for key texts and 20 blanks for the header.
    EXPECT_EQ(r.felder[size_t(textFeld(3, 9))], fall.feld.empty() ? std::string(12, ' ') : fall.feld);
    EXPECT_EQ(r.felder[1], fall.feld.empty() ? std::string(20, ' ') : fall.feld);
}

// As typed, small letters become capitals and some letters are spelled out, while quotes,
// separators and leading blanks stay. A 12-character result still fits. Unchanged, texts keep
// small letters and control characters and are only converted to Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Texte, Textzellen,
    testing::Values(TextFall{"käse", false, "KAESE"}, TextFall{"Straße", false, "STRASSE"},
                    TextFall{"Brötchen", false, "BROETCHEN"}, TextFall{"Tür", false, "TUER"},
                    TextFall{"ÄÖÜ", false, "AEOEUE"}, TextFall{"é", false, "\xC9"},
                    TextFall{"12 x 0,5l", false, "12 X 0,5L"}, TextFall{"ÿšœž€µ", false, "\x9F\x8A\x8C\x8E\x80\xB5"},
                    TextFall{"  links", false, "  LINKS"}, TextFall{"\"zitat\";", false, "\"ZITAT\";"},
                    TextFall{"ABCDEFGHIJKL", false, "ABCDEFGHIJKL"}, TextFall{"ABCDEFGHIJü", false, "ABCDEFGHIJUE"},
                    TextFall{"", false, ""}, TextFall{"", true, ""}, TextFall{"käse", true, "k\xE4se"},
                    TextFall{"a\tb\r\nc", true, "a\tb\r\nc"}, TextFall{"ABCDEFGHIJKÜ", true, "ABCDEFGHIJK\xDC"},
                    TextFall{"\xC2\x81\xC2\x9D", true, "\x81\x9D"}));

// ---- the Bed. price ----

struct BedFall {
    // bed is the Bed. price cell. rabattZeile is the value of a Rabatt row, if any. rabattOption
    // is the override passed in the options. prozent is the percentage expected back.
    const char* preis;
    const char* bed;  // the cell; empty: follows the price
    std::optional<int> rabattZeile, rabattOption;
    int prozent;
    const char* feld;
};

class BedPreise : public testing::TestWithParam<BedFall> {};

// The editor's results when the price field is left, for the same price and percentage.
TEST_P(BedPreise, FollowThePriceOrAreTakenAsGiven) {
    const BedFall& f = GetParam();
    std::string csv = kopfzeile;
    // A Rabatt row is written only when the case has one.
    if (f.rabattZeile) csv += "Rabatt;" + std::to_string(*f.rabattZeile) + "\n";
    csv += std::string("3;") + f.preis + ";" + f.bed + "\n";
    const CsvImport r = importieren(csv, 20, false, f.rabattOption);
    ASSERT_TRUE(r.ok) << r.fehler.toStdString();
    EXPECT_EQ(r.prozent, f.prozent);
    EXPECT_EQ(r.felder[size_t(bedPreisFeld(3))], f.feld);
}

// With an empty Bed. cell the price less the percentage is taken: 1,50 at 10 % gives 1,35, and 1
// at 33 % gives 0,67. The option wins over the row (row 50, option 10 gives 10). Without either
// the percentage is 0 and the Bed. price equals the price. A given cell is taken as it is. At 100
// % a negative price gives "-0,00".
INSTANTIATE_TEST_SUITE_P(
    Prozente, BedPreise,
    testing::Values(BedFall{"1,15", "", 10, {}, 10, "    1,03"}, BedFall{"1,50", "", 10, {}, 10, "    1,35"},
                    BedFall{"2,85", "", 10, {}, 10, "    2,56"}, BedFall{"10,05", "", 10, {}, 10, "    9,04"},
                    BedFall{"-1,15", "", 10, {}, 10, "   -1,03"}, BedFall{"9,95", "", 50, {}, 50, "    4,97"},
                    BedFall{"0,01", "", 50, {}, 50, "    0,01"}, BedFall{"0,50", "", 1, {}, 1, "    0,50"},
                    BedFall{"2,5", "", 5, {}, 5, "    2,38"}, BedFall{"1", "", 33, {}, 33, "    0,67"},
                    BedFall{"1,50", "", 100, {}, 100, "    0,00"}, BedFall{"-1,50", "", 100, {}, 100, "   -0,00"},
                    BedFall{"1,15", "", {}, {}, 0, "    1,15"}, BedFall{"1,15", "", 50, 10, 10, "    1,03"},
                    BedFall{"1,15", "", {}, 10, 10, "    1,03"}, BedFall{"1,15", "2", 10, {}, 10, "    2,00"},
                    BedFall{"1,15", "0", 10, {}, 10, "    0,00"}, BedFall{"1,15", "-7,5", 10, {}, 10, "   -7,50"},
                    BedFall{"", "", 10, {}, 10, "    0,00"}));

// ---- errors ----

struct FehlerFall {
    const char* name;
    std::string csv;
    int tasten;
    bool unveraendert;
    int zeile, spalte;
    const char* fehler;
};

class Fehler : public testing::TestWithParam<FehlerFall> {};

TEST_P(Fehler, NameLineColumnAndValue) {
    const FehlerFall& f = GetParam();
    // All these cases fail, so the expectations below are the same for each.
    const CsvImport r = importieren(f.csv, f.tasten, f.unveraendert);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.zeile, f.zeile);
    EXPECT_EQ(r.spalte, f.spalte);
    EXPECT_EQ(r.fehler.toStdString(), f.fehler);
    EXPECT_EQ(r.felder, FeldTexte{}) << "nothing comes back with an error";
    // No percentage comes back with an error either.
    EXPECT_EQ(r.prozent, 0);
}

// A short alias for the header, so the cases below fit on their lines.
const std::string h = kopfzeile;

INSTANTIATE_TEST_SUITE_P(
    Eingaben, Fehler,
    testing::Values(
        FehlerFall{"PriceTooBig", h + "Kopf;;;X\nRabatt;0\n1;100000\n", 32, false, 4, 2,
                   "Zeile 4, Spalte 2 (Preis): \"100000\" ist zu groß (höchstens 99999,00)."},
        FehlerFall{"BedPriceTooBig", h + "1;1;99999,01", 32, false, 2, 3,
                   "Zeile 2, Spalte 3 (BedPreis): \"99999,01\" ist zu groß (höchstens 99999,00)."},
        FehlerFall{"PriceTooSmall", h + "1;-10000\n", 32, false, 2, 2,
                   "Zeile 2, Spalte 2 (Preis): \"-10000\" ist zu klein (mindestens -9999,99)."},
        FehlerFall{"ThreeDecimals", h + "1;1,505\n", 32, false, 2, 2,
                   "Zeile 2, Spalte 2 (Preis): \"1,505\" hat mehr als zwei Nachkommastellen."},
        FehlerFall{
            "ThousandsPoint", h + "1;1.234,50\n", 32, false, 2, 2,
            "Zeile 2, Spalte 2 (Preis): \"1.234,50\" hat ein Tausendertrennzeichen; Beträge ohne schreiben (1234,50)."},
        FehlerFall{
            "ThousandsBlank", h + "1;;1 234\n", 32, false, 2, 3,
            "Zeile 2, Spalte 3 (BedPreis): \"1 234\" hat ein Tausendertrennzeichen; Beträge ohne schreiben (1234,50)."},
        FehlerFall{"TextTooLongSpelledOut", h + "1;;;ABCDEFGHIJKü\n", 32, false, 2, 4,
                   "Zeile 2, Spalte 4 (Text1): \"ABCDEFGHIJKü\" wird zu \"ABCDEFGHIJKUE\", 13 Zeichen (höchstens 12)."},
        FehlerFall{"HeaderTooLongSpelledOut", h + "Kopf;;;Bäckerei Müllermeier\n", 32, false, 2, 4,
                   "Zeile 2, Spalte 4 (Text1): \"Bäckerei Müllermeier\" wird zu \"BAECKEREI MUELLERMEIER\", 22 Zeichen "
                   "(höchstens 20)."},
        FehlerFall{"TextTooLongUnchanged", h + "1;;;;;;;ABCDEFGHIJKLM\n", 32, true, 2, 8,
                   "Zeile 2, Spalte 8 (Text5): \"ABCDEFGHIJKLM\" hat 13 Zeichen (höchstens 12)."},
        FehlerFall{"NotInCharacterSet", "\xEF\xBB\xBF" + h + "1;;;;ŁÓDŹ\n", 32, false, 2, 5,
                   "Zeile 2, Spalte 5 (Text2): Das Zeichen \"Ł\" (U+0141) gibt es im Zeichensatz der Kasse "
                   "(Windows-1252) nicht."},
        FehlerFall{"NotInCharacterSetUnchanged", "\xEF\xBB\xBF" + h + "Kopf;;;Café \xF0\x9F\x98\x80\n", 32, true, 2, 4,
                   "Zeile 2, Spalte 4 (Text1): Das Zeichen \"\xF0\x9F\x98\x80\" (U+1F600) gibt es im Zeichensatz der "
                   "Kasse (Windows-1252) nicht."},
        FehlerFall{"ControlCharacterWhenTyped", h + "1;;;A\tB\n", 32, false, 2, 4,
                   "Zeile 2, Spalte 4 (Text1): Das Steuerzeichen U+0009 ist in Texten nicht erlaubt."},
        FehlerFall{"DeleteWhenTyped", h + "Kopf;;;A\x7F\n", 32, false, 2, 4,
                   "Zeile 2, Spalte 4 (Text1): Das Steuerzeichen U+007F ist in Texten nicht erlaubt."},
        FehlerFall{"C1ControlWhenTyped", h + "1;;;;;;A\xC2\x81\n", 32, false, 2, 7,
                   "Zeile 2, Spalte 7 (Text4): Das Steuerzeichen U+0081 ist in Texten nicht erlaubt."},
        FehlerFall{
            "UnknownColumn", "Taste;Preis;Farbe\n1;2;rot\n", 32, false, 1, 3,
            "Zeile 1, Spalte 3: Unbekannte Spalte \"Farbe\" (bekannt sind Taste, Preis, BedPreis, Text1 bis Text5)."},
        FehlerFall{"NoKeyColumn", "Preis;Text1\n1;A\n", 32, false, 1, 0,
                   "Zeile 1: Die Spalte \"Taste\" fehlt in der Kopfzeile."},
        FehlerFall{"ColumnTwice", "Taste;Text1; text1 \n", 32, false, 1, 3,
                   "Zeile 1, Spalte 3: Die Spalte \"Text1\" steht doppelt in der Kopfzeile (schon in Spalte 2)."},
        FehlerFall{"ColumnWithoutName", "Taste;;Preis\n", 32, false, 1, 2,
                   "Zeile 1, Spalte 2: Die Spalte hat keinen Namen."},
        FehlerFall{"KeyZero", h + "0;1\n", 32, false, 2, 1,
                   "Zeile 2, Spalte 1 (Taste): Die Taste \"0\" gibt es nicht (1 bis 32)."},
        FehlerFall{"Key33", h + "33;1\n", 32, false, 2, 1,
                   "Zeile 2, Spalte 1 (Taste): Die Taste \"33\" gibt es nicht (1 bis 32)."},
        FehlerFall{"Key21Of20", h + "20;1\n21;1\n", 20, false, 3, 1,
                   "Zeile 3, Spalte 1 (Taste): Die Taste \"21\" gibt es nicht (1 bis 20)."},
        FehlerFall{"KeyNotWhole", h + "1,5;1\n", 32, false, 2, 1,
                   "Zeile 2, Spalte 1 (Taste): \"1,5\" ist weder eine Tastennummer noch \"Kopf\" oder \"Rabatt\"."},
        FehlerFall{"KeyMissing", "Text1;Taste\nA\n", 32, false, 2, 2,
                   "Zeile 2, Spalte 2 (Taste): \"\" ist weder eine Tastennummer noch \"Kopf\" oder \"Rabatt\"."},
        FehlerFall{"KeyTwice", h + "1;1\n\n2;2\n01;3\n", 32, false, 5, 1,
                   "Zeile 5, Spalte 1 (Taste): Die Taste 1 steht doppelt (schon in Zeile 2)."},
        FehlerFall{"HeaderRowTwice", h + "Kopf;;;A\nKOPF;;;B\n", 32, false, 3, 1,
                   "Zeile 3, Spalte 1 (Taste): Die Zeile \"Kopf\" steht doppelt (schon in Zeile 2)."},
        FehlerFall{"DiscountTwice", h + "Rabatt;1\nrabatt;1\n", 32, false, 3, 1,
                   "Zeile 3, Spalte 1 (Taste): Die Zeile \"Rabatt\" steht doppelt (schon in Zeile 2)."},
        FehlerFall{"DiscountAbove100", h + "Rabatt;101\n", 32, false, 2, 2,
                   "Zeile 2, Spalte 2 (Preis): Der Rabatt \"101\" ist keine ganze Zahl von 0 bis 100."},
        FehlerFall{"DiscountNotWhole", h + "Rabatt;10,5\n", 32, false, 2, 2,
                   "Zeile 2, Spalte 2 (Preis): Der Rabatt \"10,5\" ist keine ganze Zahl von 0 bis 100."},
        FehlerFall{"DiscountEmpty", h + "Rabatt\n", 32, false, 2, 2,
                   "Zeile 2, Spalte 2 (Preis): Der Rabatt \"\" ist keine ganze Zahl von 0 bis 100."},
        FehlerFall{"DiscountWithoutPriceColumn", "Taste;Text1\nRabatt\n", 32, false, 2, 0,
                   "Zeile 2: Der Rabatt gehört in die Spalte \"Preis\", die fehlt."},
        FehlerFall{
            "PriceInHeaderRow", h + "Kopf;5;;X\n", 32, false, 2, 2,
            "Zeile 2, Spalte 2 (Preis): \"5\" gehört nicht in die Zeile \"Kopf\"; sie hat nur den Kopf in Text1."},
        FehlerFall{"TextInDiscountRow", h + "Rabatt;5;;;;X\n", 32, false, 2, 6,
                   "Zeile 2, Spalte 6 (Text3): \"X\" gehört nicht in die Zeile \"Rabatt\"; sie hat nur den Prozentsatz "
                   "in Preis."},
        FehlerFall{"QuoteNeverClosed", h + "1;2;3;\"ABC\n2;1\n", 32, false, 2, 4,
                   "Zeile 2, Spalte 4 (Text1): Das Anführungszeichen wird nicht geschlossen."},
        FehlerFall{"TextAfterClosingQuote", h + "1;\"2\"x;3\n", 32, false, 2, 2,
                   "Zeile 2, Spalte 2 (Preis): Nach dem schließenden Anführungszeichen steht noch \"x\"."},
        FehlerFall{"QuoteInHeaderNeverClosed", "Taste;\"Preis\n", 32, false, 1, 2,
                   "Zeile 1, Spalte 2: Das Anführungszeichen wird nicht geschlossen."},
        FehlerFall{"MoreCellsThanHeader", h + "1;1;1;A;B;C;D;E;;F\n", 32, false, 2, 10,
                   "Zeile 2, Spalte 10: Die Zeile hat mehr Zellen als die Kopfzeile (\"F\")."},
        FehlerFall{"LinesCountedInsideQuotes", h + "1;;;;;;;\"L1\nL2\r\nL3\"\n2;abc\n", 32, true, 5, 2,
                   "Zeile 5, Spalte 2 (Preis): \"abc\" ist kein Betrag (zum Beispiel 12,50 oder -1,00 oder 12)."},
        FehlerFall{"CommaSeparated", "Taste,Preis\n1,\"2,505\"\n", 32, false, 2, 2,
                   "Zeile 2, Spalte 2 (Preis): \"2,505\" hat mehr als zwei Nachkommastellen."},
        FehlerFall{"FirstErrorInFileOrder", h + "1;x\n2;;;\"\n", 32, false, 2, 2,
                   "Zeile 2, Spalte 2 (Preis): \"x\" ist kein Betrag (zum Beispiel 12,50 oder -1,00 oder 12)."},
        FehlerFall{"Empty", "", 32, false, 0, 0,
                   "Die Datei ist leer; es fehlt die Kopfzeile Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5."},
        FehlerFall{"OnlyEmptyLines", "\xEF\xBB\xBF\r\n  \n;;;\n", 32, false, 0, 0,
                   "Die Datei ist leer; es fehlt die Kopfzeile Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvImport, OptionsOutOfRange) {
    // The options are checked before the content. A discount outside 0 to 100 and key counts of 0
    // or 33 are refused, and the message names the value.
    for (const auto& [optionen, meldung] :
         {std::pair{CsvImportOptionen{32, 101, false}, "Der Rabatt 101 liegt nicht zwischen 0 und 100."},
          std::pair{CsvImportOptionen{32, -1, false}, "Der Rabatt -1 liegt nicht zwischen 0 und 100."},
          std::pair{CsvImportOptionen{0, {}, false}, "Eine Kasse mit 0 Tasten gibt es nicht."},
          std::pair{CsvImportOptionen{33, {}, false}, "Eine Kasse mit 33 Tasten gibt es nicht."}}) {
        const CsvImport r = csvImportieren(QByteArray::fromStdString(kopfzeile), optionen);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.zeile, 0);
        EXPECT_EQ(r.fehler.toStdString(), meldung);
    }
}

// A table is read whole; the size that the caller reads at most is still taken, one byte more
// is refused before any parsing.
TEST(CsvImport, AtMostOneMebibyte) {
    QByteArray csv = QByteArray::fromStdString(kopfzeile + "1;2,50;;Tee\n");
    // The file is padded with LF to exactly csvHoechstGroesse, which the assert fixes at 1024 *
    // 1024 bytes. Trailing empty lines are ignored, so key 1 is still read.
    csv.append(csvHoechstGroesse - csv.size(), '\n');
    ASSERT_EQ(csv.size(), 1024 * 1024);
    const CsvImport passt = csvImportieren(ueberDatei(csv), {});
    ASSERT_TRUE(passt.ok) << passt.fehler.toStdString();
    EXPECT_EQ(passt.felder[size_t(preisFeld(1))], "    2,50");

    const CsvImport zuGross = csvImportieren(ueberDatei(csv + "\n"), {});
    EXPECT_FALSE(zuGross.ok);
    EXPECT_EQ(zuGross.zeile, 0);
    EXPECT_EQ(zuGross.fehler.toStdString(),
              "Die Datei ist größer als 1 MiB; eine Tastentabelle ist nur wenige Kilobyte groß.");
}

// The encoding of the whole file reaches the cells: UTF-8, Windows-1252, and invalid UTF-8 of
// any kind (overlong forms, surrogates, a cut sequence) as Windows-1252. A file that mixes
// both is refused as a whole, on the line of the first byte that is not UTF-8.
TEST(CsvImport, EncodingOfTheWholeFile) {
    // Each case appends its bytes to the typed text "x", so the expected field starts with "X".
    // Bytes that are not valid UTF-8 are taken as Windows-1252 and then typed like any other text.
    for (const auto& [bytes, feld] : {std::pair{"\xC3\xA4", "AE"},                // ä in UTF-8
                                      std::pair{"\xE4", "AE"},                    // ä in Windows-1252
                                      std::pair{"\xDF\x80", "SS\x80"},            // ß€ in Windows-1252
                                      std::pair{"\xC0\xA4", "\xC0\xA4"},          // overlong
                                      std::pair{"\xED\xA0\x80", "\xCD\xA0\x80"},  // surrogate
                                      std::pair{"\xE2\x82", "\xC2\x82"},          // cut short at the end
                                      std::pair{"\xE2\x82\xAC", "\x80"}}) {       // € in UTF-8
        const CsvImport r = importieren(kopfzeile + "1;;;x" + bytes);
        ASSERT_TRUE(r.ok) << r.fehler.toStdString();
        EXPECT_EQ(r.felder[size_t(textFeld(1, 1))], std::string("X") + feld) << bytes;
    }
    const CsvImport gemischt = importieren(kopfzeile + "1;;;K\xC3\xA4se\r\n2;;;Br\xF6t\n");
    EXPECT_FALSE(gemischt.ok);
    EXPECT_EQ(gemischt.zeile, 3);
    EXPECT_EQ(gemischt.spalte, 0);
    EXPECT_EQ(gemischt.fehler.toStdString(),
              "Zeile 3: Das Byte 0xF6 ist kein UTF-8, die Datei hat aber auch UTF-8-Zeichen: "
              "weder UTF-8 noch Windows-1252 (gemischte Kodierung).");
    EXPECT_EQ(gemischt.felder, FeldTexte{});
}

}  // namespace
