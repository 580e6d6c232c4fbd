/*
 * Reads a left price field and, for a normal price only, computes its key's Bed. price and flags
 * replacing one that was neither zero nor the same.
 */
#include "core/preise/Preisfeld.h"

PreisfeldAbschluss preisfeldVerlassen(Preisspalte spalte, const std::string& feldText, int prozent,
                                      const std::string& bedPreisBisher) {
    PreisfeldAbschluss a;
    a.eingabe = preisEingabeLesen(feldText);
    if (spalte == Preisspalte::BedPreis) return a;
    a.bedPreis = bedPreisText(a.eingabe.betrag, prozent);
    a.bedPreisUeberschrieben = bedPreisBisher != nullPreisText && bedPreisBisher != *a.bedPreis;
    return a;
}
