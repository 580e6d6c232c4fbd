#pragma once
#include <string>
#include "core/daten/FeldTexte.h"
#include "core/daten/KassenDaten.h"
#include "core/preise/Preisfeld.h"

// What a click into an editor field does: key 22's normal price is read again as leaving it
// does (klickLiestPreisNeu); a field of twelve blanks, a text nobody typed yet, is emptied so
// that typing starts at its left; any other field selects its text.
enum class Feldklick { PreisNeuLesen, Leeren, Markieren };

// `feld` 1..225, `text` as the field holds it.
inline Feldklick feldklick(int feld, const std::string& text) {
    const Preisspalte spalte = istNormalpreisFeld(feld) ? Preisspalte::Normalpreis : Preisspalte::BedPreis;
    if (istPreisFeld(feld) && klickLiestPreisNeu(tasteVonFeld(feld), spalte)) return Feldklick::PreisNeuLesen;
    return text == std::string(KassenDaten::textKapazitaet, ' ') ? Feldklick::Leeren : Feldklick::Markieren;
}
