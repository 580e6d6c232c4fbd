#pragma once
#include <optional>
#include "core/daten/Kassentyp.h"

// The key grid's navigation step: leaving a text field of the bottom visible row scrolls by one
// key and moves on to the next key, leaving the last key's text wraps to the top and the next
// column, so that the user types through all keys with Tab alone. Fields are numbered as in
// FeldTexte.h.

// The grid shows this many keys; the position is the bottom visible key, so it starts here.
inline constexpr int sichtbareTasten = 15;

// What the step reads: the grid's vertical position P and whether it moved since the field was
// entered, and what decides which fields show.
struct Rasterstand {
    Kassentyp typ;
    int position = sichtbareTasten;
    bool gescrollt = false;
    bool fuenfTexte = false;
    bool vorgabeModus = false;
};

struct Rasterschritt {
    int ziel = 0;                // the field for the focus; 0: no step, Tab's choice stands
    int position = 0;            // the new vertical position
    std::optional<int> spalten;  // the new horizontal position, when it changes
};

Rasterschritt rasterschrittNachTextfeld(int feld, const Rasterstand& stand);
Rasterschritt rasterschrittNachKopf(const Rasterstand& stand);
