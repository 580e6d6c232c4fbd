/*
 * Lays the data printout out as texts at device positions. The key count picks a fixed grid
 * (DruckRaster), whose coordinates are then scaled to the printable page. The title comes first,
 * then one block per row of keys, in print order. Each block has a bold line of key headers, then
 * one labelled row per field kind, with the field texts converted from Windows-1252. The caller's
 * width measure is used only to centre the title.
 */
#include "core/druck/Druckbild.h"
#include "core/Version.h"
#include "core/daten/Cp1252.h"
#include "core/daten/Kassentyp.h"

namespace {

// Positions are laid out on a fixed grid per register type and scaled to the page.
struct DruckRaster {
    int breite, hoehe;
    int titelY;
    int tabellenPunkte;
    int bloecke, spalten;
    int spaltenAbstand;
    int obenMitFuenfTexten, obenMitEinemText;
};

// Blocks times columns gives the key count: 2 × 10 = 20 here, 8 × 4 = 32 below.
constexpr DruckRaster raster20{3969, 2892, 520, 9, 2, 10, 350, 910, 1110};
constexpr DruckRaster raster32{2892, 3969, 170, 11, 8, 4, 500, 260, 460};

const DruckRaster& rasterFuer(int tastenzahl) {
    return Kassentyp::ausTastenzahl(tastenzahl).druckQuer() ? raster20 : raster32;
}

const QString titelSchrift = QStringLiteral("Courier New");
const QString tabellenSchrift = QStringLiteral("Courier");
constexpr int titelPunkte = 14;
constexpr int zeilenLabelX = 225;
constexpr int zeilenAbstand = 50;

struct Tabellenzeile {
    const char* label;
    int (*feld)(int k);
};

// Row order matters: with one text only the first three rows are printed (price, Bed. price, text
// 1).
constexpr Tabellenzeile tabellenzeilen[] = {
    {"Preis", preisFeld},
    {"Bed.Pr.", bedPreisFeld},
    {"Text1", [](int k) { return textFeld(1, k); }},
    {"Text2", [](int k) { return textFeld(2, k); }},
    {"Text3", [](int k) { return textFeld(3, k); }},
    {"Text4", [](int k) { return textFeld(4, k); }},
    {"Text5", [](int k) { return textFeld(5, k); }},
};

// The key number is right-aligned to two places: key 5 gives "  Taste  5".
QString tastenKopf(int k) { return QStringLiteral("  Taste %1").arg(k, 2); }

}  // namespace

Seitenlage druckLage(int tastenzahl) {
    return Kassentyp::ausTastenzahl(tastenzahl).druckQuer() ? Seitenlage::Querformat : Seitenlage::Hochformat;
}

Druckbild druckbildSetzen(const FeldTexte& felder, int tastenzahl, bool fuenfTexte, int seitenBreite, int seitenHoehe,
                          const Textbreite& textBreite) {
    const DruckRaster& r = rasterFuer(tastenzahl);
    // Each axis scales on its own; e.g. a page 7938 units wide on raster20 gives faktorX 2.0, so
    // grid x 500 lands at device x 1000.
    const double faktorX = double(seitenBreite) / r.breite;
    const double faktorY = double(seitenHoehe) / r.hoehe;
    auto geraetX = [&](int x) { return int(x * faktorX); };
    auto geraetY = [&](int y) { return int(y * faktorY); };

    Druckbild bild;
    bild.lage = druckLage(tastenzahl);

    DruckText titel{
        0, geraetY(r.titelY), titelSchrift, titelPunkte, false, QStringLiteral("Datenausdruck ") + programmTitel()};
    // The title's x is set in device units from the measured width; its y goes through the grid
    // like every other position.
    titel.x = (seitenBreite - textBreite(titel)) / 2;
    bild.texte.push_back(titel);

    auto setzen = [&](int x, int y, bool fett, const QString& text) {
        bild.texte.push_back({geraetX(x), geraetY(y), tabellenSchrift, r.tabellenPunkte, fett, text});
    };
    const int oben = fuenfTexte ? r.obenMitFuenfTexten : r.obenMitEinemText;
    const int blockHoehe = fuenfTexte ? 420 : 230;
    const int zeilen = fuenfTexte ? 7 : 3;
    for (int b = 1; b <= r.bloecke; ++b) {
        // e.g. raster20 with five texts: block 2 starts at 910 + 420 = 1330 and holds keys 11 to
        // 20.
        const int blockY = oben + blockHoehe * (b - 1);
        const int ersteTaste = (b - 1) * r.spalten;
        // Column 1 of raster20 sits at 350 + 150 = 500, right of the row labels at 225.
        auto spaltenX = [&](int c) { return r.spaltenAbstand * c + 150; };
        for (int c = 1; c <= r.spalten; ++c) setzen(spaltenX(c), blockY, true, tastenKopf(ersteTaste + c));
        for (int z = 0; z < zeilen; ++z) {
            const int y = blockY + zeilenAbstand * (z + 1);
            setzen(zeilenLabelX, y, true, QString::fromLatin1(tabellenzeilen[z].label));
            for (int c = 1; c <= r.spalten; ++c)
                setzen(spaltenX(c), y, false, cp1252ZuText(felder[size_t(tabellenzeilen[z].feld(ersteTaste + c))]));
        }
    }
    return bild;
}
