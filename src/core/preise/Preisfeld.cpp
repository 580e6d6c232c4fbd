#include "core/preise/Preisfeld.h"

PreisfeldAbschluss preisfeldVerlassen(Preisspalte spalte, const std::string& feldText, int prozent,
                                      const std::string& bedPreisBisher) {
    PreisfeldAbschluss a;
    a.eingabe = PreisEingabeLesen(feldText);
    if (spalte == Preisspalte::BedPreis) return a;
    a.bedPreis = BedPreisText(a.eingabe.betrag, prozent);
    a.bedPreisUeberschrieben = bedPreisBisher != NullPreisText && bedPreisBisher != *a.bedPreis;
    return a;
}
