#include "core/daten/Rasterschritt.h"
#include "core/daten/FeldTexte.h"

namespace {

// The first texts of keys up to the 20-key register's last stand still while the grid was
// scrolled since the field was entered; those of later keys step on regardless.
constexpr int letzteTasteMitScrollsperre = 20;

// Default-text mode hides the prices and texts 2 to 5: a step that names one of them lands on
// key 1's first text instead of a field the user cannot see.
int sichtbar(int ziel, const Rasterstand& s) {
    if (s.vorgabeModus && (istPreisFeld(ziel) || ziel > textFeld(1, 32))) return textFeld(1, 1);
    return ziel;
}

// Leaving the last key's text t: the top of the grid and the next column, five texts through,
// then back to the prices. Texts 4 and 5 show whole only with the columns scrolled right.
Rasterschritt umbruch(int t, const Rasterstand& s) {
    switch (t) {
    case 1:
        return {s.fuenfTexte ? textFeld(2, 1) : preisFeld(1), sichtbareTasten, std::nullopt};
    case 4:
        return {textFeld(5, 1), sichtbareTasten, 1};
    case 5:
        return {preisFeld(1), sichtbareTasten, 0};
    default:
        return {textFeld(t + 1, 1), sichtbareTasten, std::nullopt};
    }
}

}  // namespace

Rasterschritt rasterschrittNachTextfeld(int feld, const Rasterstand& s) {
    if (!istTextFeld(feld)) return {};
    const int t = textVonFeld(feld), r = tasteVonFeld(feld), tasten = s.typ.tastenZahl();
    Rasterschritt schritt;
    if (r >= sichtbareTasten && r < tasten) {
        if (s.position != r || (t == 1 && r <= letzteTasteMitScrollsperre && s.gescrollt)) return {};
        const int naechste = t > 1 ? textFeld(t, r + 1) : s.vorgabeModus ? textFeld(1, r + 1) : preisFeld(r + 1);
        schritt = {naechste, r + 1, std::nullopt};
    } else if (r == tasten) {
        // The 32-key register's last key wraps from the bottom position only; the 20-key
        // register's shows only there, and its first text waits while the grid was scrolled.
        const bool bereit = s.typ == Kassentyp::zweiunddreissigTasten() ? s.position == tasten : t > 1 || !s.gescrollt;
        if (!bereit) return {};
        schritt = umbruch(t, s);
    } else {
        return {};
    }
    schritt.ziel = sichtbar(schritt.ziel, s);
    return schritt;
}

Rasterschritt rasterschrittNachKopf(const Rasterstand& s) {
    if (s.position == sichtbareTasten || s.gescrollt) return {};
    return {sichtbar(preisFeld(1), s), sichtbareTasten, std::nullopt};
}
