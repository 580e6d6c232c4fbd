#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include "core/druck/Druckbild.h"
#include "support/Verketten.h"

namespace {

// Every field holds its own number, so a printed text tells which field it came from.
FeldTexte nummerierteFelder() {
    FeldTexte f;
    for (int n = 1; n <= 225; ++n) f[size_t(n)] = verketten("E", std::to_string(n));
    return f;
}

// A stand-in for the printer's font metrics: ten device units per character.
int zehnJeZeichen(const DruckText& t) { return 10 * int(t.text.size()); }

Druckbild seite(int tastenzahl, bool fuenfTexte, int breite, int hoehe, const FeldTexte& felder = nummerierteFelder()) {
    return druckbildSetzen(felder, tastenzahl, fuenfTexte, breite, hoehe, zehnJeZeichen);
}

// The page whose device units are the layout units of the register type.
Druckbild rasterSeite(int tastenzahl, bool fuenfTexte) {
    return tastenzahl == 20 ? seite(20, fuenfTexte, 3969, 2892) : seite(32, fuenfTexte, 2892, 3969);
}

const DruckText* finden(const Druckbild& b, const QString& text) {
    auto it = std::find_if(b.texte.begin(), b.texte.end(), [&](const DruckText& t) { return t.text == text; });
    return it == b.texte.end() ? nullptr : &*it;
}

std::vector<int> blockAnfaenge(const Druckbild& b) {
    std::set<int> ys;
    for (const DruckText& t : b.texte)
        if (t.text.startsWith(QStringLiteral("  Taste "))) ys.insert(t.y);
    return {ys.begin(), ys.end()};
}

}  // namespace

struct Aufteilung {
    int tastenzahl;
    bool fuenfTexte;
    Seitenlage lage;
    std::vector<int> bloecke;  // layout y of each block's key headers
    int zeilenJeBlock;         // label rows below the headers
    int tabellenPunkte;
};

class DruckAufteilung : public ::testing::TestWithParam<Aufteilung> {};

TEST_P(DruckAufteilung, BloeckeZeilenUndSchrift) {
    const Aufteilung& a = GetParam();
    const Druckbild b = rasterSeite(a.tastenzahl, a.fuenfTexte);
    EXPECT_EQ(b.lage, a.lage);
    EXPECT_EQ(blockAnfaenge(b), a.bloecke);

    const int spalten = a.tastenzahl / int(a.bloecke.size());
    const size_t erwartet = 1 + a.bloecke.size() * size_t(spalten + a.zeilenJeBlock * (1 + spalten));
    EXPECT_EQ(b.texte.size(), erwartet);

    // Each row label once per block; Text2 to Text5 only with five texts.
    const std::pair<const char*, bool> labels[] = {{"Preis", true},  {"Bed.Pr.", true}, {"Text1", true},
                                                   {"Text2", false}, {"Text3", false},  {"Text4", false},
                                                   {"Text5", false}};
    for (const auto& [label, immer] : labels) {
        const auto zahl = std::count_if(b.texte.begin(), b.texte.end(), [&, name = label](const DruckText& t) {
            return t.text == QLatin1String(name);
        });
        EXPECT_EQ(size_t(zahl), immer || a.fuenfTexte ? a.bloecke.size() : 0u) << label;
    }
    // Everything below the title is in the register type's table font.
    for (size_t i = 1; i < b.texte.size(); ++i) {
        EXPECT_EQ(b.texte[i].schrift, QStringLiteral("Courier"));
        EXPECT_EQ(b.texte[i].punkte, a.tabellenPunkte);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Registertypen, DruckAufteilung,
    ::testing::Values(
        Aufteilung{20, true, Seitenlage::Querformat, {910, 1330}, 7, 9},
        Aufteilung{20, false, Seitenlage::Querformat, {1110, 1340}, 3, 9},
        Aufteilung{32, true, Seitenlage::Hochformat, {260, 680, 1100, 1520, 1940, 2360, 2780, 3200}, 7, 11},
        Aufteilung{32, false, Seitenlage::Hochformat, {460, 690, 920, 1150, 1380, 1610, 1840, 2070}, 3, 11}));

// Single texts at their places on a page whose device units equal the layout units.
struct Platz {
    int tastenzahl;
    bool fuenfTexte;
    const char* text;
    int x, y;
    bool fett;
};

class DruckPlatz : public ::testing::TestWithParam<Platz> {};

TEST_P(DruckPlatz, TextStehtAnSeinerStelle) {
    const Platz& p = GetParam();
    const Druckbild b = rasterSeite(p.tastenzahl, p.fuenfTexte);
    std::vector<DruckText> treffer;
    std::copy_if(b.texte.begin(), b.texte.end(), std::back_inserter(treffer),
                 [&](const DruckText& t) { return t.text == QString::fromLatin1(p.text) && t.x == p.x && t.y == p.y; });
    ASSERT_EQ(treffer.size(), 1u) << p.text << " at " << p.x << "," << p.y;
    EXPECT_EQ(treffer[0].fett, p.fett);
}

INSTANTIATE_TEST_SUITE_P(Stellen, DruckPlatz,
                         ::testing::Values(
                             // 20 keys, five texts: ten columns from x 500 to 3650, blocks at 910 and 1330.
                             Platz{20, true, "  Taste  1", 500, 910, true},
                             Platz{20, true, "  Taste 10", 3650, 910, true},
                             Platz{20, true, "  Taste 11", 500, 1330, true}, Platz{20, true, "E2", 500, 960, false},
                             Platz{20, true, "E44", 500, 1430, false},    // key 11 Bed. price
                             Platz{20, true, "E203", 3650, 1260, false},  // key 10 text 5
                             Platz{20, true, "E213", 3650, 1680, false},  // key 20 text 5
                             Platz{20, true, "Text5", 225, 1680, true}, Platz{20, true, "Preis", 225, 1380, true},
                             // 20 keys, one text.
                             Platz{20, false, "E85", 3650, 1490, false},  // key 20 text 1
                             Platz{20, false, "Bed.Pr.", 225, 1210, true},
                             // 32 keys, one text: four columns from x 650 to 2150.
                             Platz{32, false, "  Taste  5", 650, 690, true}, Platz{32, false, "E6", 650, 740, false},
                             Platz{32, false, "E97", 2150, 2220, false},  // key 32 text 1
                             // 32 keys, five texts: the last line of the last block.
                             Platz{32, true, "  Taste 32", 2150, 3200, true},
                             Platz{32, true, "E225", 2150, 3550, false}, Platz{32, true, "Text5", 225, 3550, true}));

TEST(Druckbild, TitelMittigAufDemTitelzeilenPlatz) {
    // "Datenausdruck Bonomat TARVIK Rel.: 3.31" has 39 characters: 390 units wide here.
    struct Fall {
        int tastenzahl, breite, hoehe;
        int x, y;
    };
    for (const Fall& f : {Fall{20, 3969, 2892, 1789, 520}, Fall{32, 2892, 3969, 1251, 170},
                          Fall{20, 7938, 5784, 3774, 1040}, Fall{20, 391, 2892, 0, 520},  // odd remainder is dropped
                          Fall{20, 99, 2892, -145, 520}}) {  // wider than the page: rounds toward zero
        const Druckbild b = seite(f.tastenzahl, false, f.breite, f.hoehe);
        const DruckText& t = b.texte.front();
        EXPECT_EQ(t.text, QStringLiteral("Datenausdruck Bonomat TARVIK Rel.: 3.31"));
        EXPECT_EQ(t.schrift, QStringLiteral("Courier New"));
        EXPECT_EQ(t.punkte, 14);
        EXPECT_FALSE(t.fett);
        EXPECT_EQ(t.x, f.x) << f.breite;
        EXPECT_EQ(t.y, f.y) << f.hoehe;
    }
}

TEST(Druckbild, SkalierungSchneidetNachKommastellenAb) {
    // A page of 3307 x 2338 device units for the 20-key grid of 3969 x 2892.
    const Druckbild b = seite(20, true, 3307, 2338);
    struct Fall {
        const char* text;
        int x, y;
    };
    for (const Fall& f : {Fall{"  Taste  1", 416, 735},    // 500 → 416.60, 910 → 735.68
                          Fall{"  Taste 20", 3041, 1075},  // 3650 → 3041.21, 1330 → 1075.22
                          Fall{"Preis", 187, 776}}) {      // 225 → 187.47, 960 → 776.10
        const DruckText* t = finden(b, QString::fromLatin1(f.text));
        ASSERT_NE(t, nullptr) << f.text;
        EXPECT_EQ(t->x, f.x) << f.text;
        EXPECT_EQ(t->y, f.y) << f.text;
    }
    // Doubling the page doubles every position.
    const Druckbild einfach = rasterSeite(20, true), doppelt = seite(20, true, 7938, 5784);
    ASSERT_EQ(einfach.texte.size(), doppelt.texte.size());
    for (size_t i = 1; i < einfach.texte.size(); ++i) {
        EXPECT_EQ(doppelt.texte[i].x, 2 * einfach.texte[i].x);
        EXPECT_EQ(doppelt.texte[i].y, 2 * einfach.texte[i].y);
    }
}

TEST(Druckbild, FeldtexteWieGehaltenInWindows1252) {
    FeldTexte f = nummerierteFelder();
    f[size_t(preisFeld(1))] = "    0,00";
    f[size_t(textFeld(1, 1))] = "\xC4PFEL \x80 ";  // "ÄPFEL € " with its trailing blank
    f[size_t(textFeld(2, 1))] = "";
    const Druckbild b = seite(20, true, 3969, 2892, f);
    ASSERT_NE(finden(b, QStringLiteral("    0,00")), nullptr);
    const DruckText* text1 = finden(b, QString::fromUtf8("ÄPFEL € "));
    ASSERT_NE(text1, nullptr);
    EXPECT_EQ(text1->y, 910 + 150);
    // An empty field still has its place in the table.
    const auto leer = std::find_if(b.texte.begin(), b.texte.end(), [](const DruckText& t) { return t.text.isEmpty(); });
    ASSERT_NE(leer, b.texte.end());
    EXPECT_EQ(leer->x, 500);
    EXPECT_EQ(leer->y, 910 + 200);
}

TEST(Druckbild, ReihenfolgeKopfzeileDannZeilenJeBlock) {
    const Druckbild b = rasterSeite(32, false);
    std::vector<QString> anfang;
    for (size_t i = 0; i < 12; ++i) anfang.push_back(b.texte[i].text);
    const std::vector<QString> erwartet{"Datenausdruck Bonomat TARVIK Rel.: 3.31",
                                        "  Taste  1",
                                        "  Taste  2",
                                        "  Taste  3",
                                        "  Taste  4",
                                        "Preis",
                                        "E2",
                                        "E3",
                                        "E4",
                                        "E5",
                                        "Bed.Pr.",
                                        "E34"};
    EXPECT_EQ(anfang, erwartet);
    EXPECT_EQ(b.texte.back().text, QStringLiteral("E97"));
}
