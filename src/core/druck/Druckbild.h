#pragma once
#include <QString>
#include <functional>
#include <vector>
#include "core/daten/FeldTexte.h"

// The data printout as a list of texts at printer device positions. Every font of the
// printout is fixed pitch, so a text carries only family, size and weight.

enum class Seitenlage { Hochformat, Querformat };

struct DruckText {
    int x = 0;  // device units, left edge of the text
    int y = 0;  // device units, top of the text cell (not the baseline)
    QString schrift;
    int punkte = 0;
    bool fett = false;
    QString text;
    bool operator==(const DruckText&) const = default;
};

struct Druckbild {
    Seitenlage lage = Seitenlage::Querformat;
    std::vector<DruckText> texte;  // in print order
};

// Width of a text in its font, in device units; the title is centred with it.
using Textbreite = std::function<int(const DruckText&)>;

// Landscape for the 20-key register, portrait for the 32-key one.
Seitenlage druckLage(int tastenzahl);

// seitenBreite/seitenHoehe: printable page size in device units, measured after the page
// was turned to druckLage(tastenzahl). Field texts are Windows-1252 and printed as held. The
// title line is "Datenausdruck " and the program's title.
Druckbild druckbildSetzen(const FeldTexte& felder, int tastenzahl, bool fuenfTexte, int seitenBreite, int seitenHoehe,
                          const Textbreite& textBreite);
