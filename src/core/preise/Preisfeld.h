#pragma once
#include <optional>
#include <string>
#include "core/preise/Preis.h"

// The rules of a key's two price fields: the normal price, which the Bed. price follows by the
// percentage, and the Bed. price itself.
enum class Preisspalte { Normalpreis, BedPreis };

// Leaving a price field: its text is read as typed (preisEingabeLesen). Leaving a normal price
// also writes its key's Bed. price, the amount less `prozent`, whatever that field held: a Bed.
// price typed by hand, or one from before a change of the percentage, stands only until then.
struct PreisfeldAbschluss {
    PreisEingabe eingabe;                 // the left field's new text; `zuGross` asks for a beep
    std::optional<std::string> bedPreis;  // for a normal price: its key's new Bed. price
    bool bedPreisUeberschrieben = false;  // it held neither zero nor that price: another beep
};
PreisfeldAbschluss preisfeldVerlassen(Preisspalte spalte, const std::string& feldText, int prozent,
                                      const std::string& bedPreisBisher = nullPreisText);

// A click into key 22's normal price field reads it again as leaving it does, and selects
// nothing; every other field selects its text. The editor has always behaved so there.
constexpr bool klickLiestPreisNeu(int taste, Preisspalte spalte) {
    return taste == 22 && spalte == Preisspalte::Normalpreis;
}
