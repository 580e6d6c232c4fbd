// Any byte stream, at any pace, as the simulated register hears it: it never fails on it; it
// answers only with its answer and confirmation bytes, confirms exactly the blocks whose every
// check held, never takes more than a block's length, and the fields it decodes from a good
// block compose into a transmission that decodes to the same fields.
#include <chrono>
#include <cstdint>
#include <vector>
#include "Kassenstrom.h"
#include "Pruefen.h"
#include "kasse/Kassenempfang.h"
#include "core/preise/Preis.h"
#include "core/uebertragung/Sendedaten.h"
#include "core/uebertragung/Sendeformat.h"

namespace {

using Uhr = Kassenempfang::Uhr;

// Prices a field can show go out as the same hundredths; others do not round-trip by design.
bool PreiseDarstellbar(const FeldTexte& f) {
    for (int n = 2; n <= 65; ++n)
        if (f[size_t(n)].size() != 8) return false;
    return true;
}

void ErgebnisPruefen(const Kassenempfang::Ergebnis& e, const Kassenempfang::Vorgaben& v) {
    size_t bestaetigungen = 0;
    for (uint8_t b : e.senden) {
        Pruefen(b == 0x1B || b == v.bestaetigung, "only the answer and the confirmation go out");
        if (b == v.bestaetigung) ++bestaetigungen;
    }
    size_t gute = 0;
    for (const Kassenempfang::Block& b : e.bloecke) {
        Pruefen(b.laenge == Kassenempfang::BlockLaenge(b.typ), "the block's length is its type's");
        Pruefen(b.bytes.size() <= b.laenge, "never more than a block's length");
        Pruefen(b.vollstaendig == (b.bytes.size() == b.laenge), "complete means all bytes");
        Pruefen(v.jederTyp || Sendeformat::typByte({Kassentyp::ausTastenzahl(v.tasten), v.vorgabe}) == b.typ, "only its own type is taken");
        if (!b.ok()) continue;
        ++gute;
        Pruefen(b.vollstaendig && b.summeOk && b.terminatorOk && b.padOk && b.taktOk, "a good block passed every check");
        Pruefen(b.felder == BlockFelder(b.bytes, b.tasten, b.vorgabe), "the fields are the block's");
        if (!PreiseDarstellbar(b.felder)) continue;
        std::vector<uint8_t> neu = SendedatenZusammenstellen(b.felder, b.tasten, b.vorgabe);
        neu.erase(neu.begin());
        if (Sendeformat::hatFuellbyte(Kassentyp::ausTastenzahl(b.tasten))) neu.push_back(Sendeformat::fuellbyte);
        Pruefen(BlockFelder(neu, b.tasten, b.vorgabe) == b.felder, "decoded fields compose to the same fields");
    }
    Pruefen(bestaetigungen == gute, "every good block confirmed, no other");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t n) {
    const Kassenstrom strom = KassenstromLesen(daten, n);
    Kassenempfang::Vorgaben v;
    v.tasten = strom.tasten;
    v.vorgabe = strom.vorgabe;
    v.jederTyp = strom.jederTyp;
    v.verzoegerung = strom.verzoegerung;
    Kassenempfang kasse(v);
    Uhr::time_point jetzt{};
    for (const Kassenstrom::Stueck& st : strom.stuecke) {
        jetzt += std::chrono::milliseconds(st.abstandMs);
        ErgebnisPruefen(kasse.zeitPruefen(jetzt), v);
        if (!st.bytes.empty()) ErgebnisPruefen(kasse.empfangen(st.bytes.data(), st.bytes.size(), jetzt), v);
        Pruefen(kasse.blockfortschritt() < Kassenempfang::BlockLaenge(0x08) + 1, "a block in progress stays bounded");
    }
    // Silence at the end gives up whatever is left.
    ErgebnisPruefen(kasse.zeitPruefen(jetzt + std::chrono::hours(1)), v);
    Pruefen(!kasse.imBlock(), "a long silence ends every block");
    return 0;
}
