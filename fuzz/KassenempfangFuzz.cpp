// Any byte stream, at any pace, as the simulated register hears it: it never fails on it; it
// answers only with its answer and confirmation bytes, confirms exactly the blocks whose every
// check held, never takes more than a block's length, and the fields it decodes from a good
// block compose into a transmission that decodes to the same fields.
#include <chrono>
#include <cstdint>
#include <vector>
#include "Kassenstrom.h"
#include "Pruefen.h"
#include "core/preise/Preis.h"
#include "core/uebertragung/Sendedaten.h"
#include "core/uebertragung/Sendeformat.h"
#include "kasse/Kassenempfang.h"

namespace {

using Uhr = Kassenempfang::Uhr;

// Prices a field can show go out as the same hundredths; others do not round-trip by design.
bool preiseDarstellbar(const FeldTexte& f) {
    for (int n = 2; n <= 65; ++n)
        if (f[size_t(n)].size() != 8) return false;
    return true;
}

void ergebnisPruefen(const Kassenempfang::Ergebnis& e, const Kassenempfang::Vorgaben& v) {
    size_t bestaetigungen = 0;
    for (uint8_t b : e.senden) {
        pruefen(b == 0x1B || b == v.bestaetigung, "only the answer and the confirmation go out");
        if (b == v.bestaetigung) ++bestaetigungen;
    }
    size_t gute = 0;
    for (const Kassenempfang::Block& b : e.bloecke) {
        pruefen(b.laenge == Kassenempfang::blockLaenge(b.typ), "the block's length is its type's");
        pruefen(b.bytes.size() <= b.laenge, "never more than a block's length");
        pruefen(b.vollstaendig == (b.bytes.size() == b.laenge), "complete means all bytes");
        pruefen(v.jederTyp || Sendeformat::typByte({Kassentyp::ausTastenzahl(v.tasten), v.vorgabe}) == b.typ,
                "only its own type is taken");
        if (!b.ok()) continue;
        ++gute;
        pruefen(b.vollstaendig && b.summeOk && b.terminatorOk && b.padOk && b.taktOk,
                "a good block passed every check");
        pruefen(b.felder == blockFelder(b.bytes, b.tasten, b.vorgabe), "the fields are the block's");
        if (!preiseDarstellbar(b.felder)) continue;
        std::vector<uint8_t> neu = sendedatenZusammenstellen(b.felder, b.tasten, b.vorgabe);
        neu.erase(neu.begin());
        if (Sendeformat::hatFuellbyte(Kassentyp::ausTastenzahl(b.tasten))) neu.push_back(Sendeformat::fuellbyte);
        pruefen(blockFelder(neu, b.tasten, b.vorgabe) == b.felder, "decoded fields compose to the same fields");
    }
    pruefen(bestaetigungen == gute, "every good block confirmed, no other");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t n) {
    const Kassenstrom strom = kassenstromLesen(daten, n);
    Kassenempfang::Vorgaben v;
    v.tasten = strom.tasten;
    v.vorgabe = strom.vorgabe;
    v.jederTyp = strom.jederTyp;
    v.verzoegerung = strom.verzoegerung;
    Kassenempfang kasse(v);
    Uhr::time_point jetzt{};
    for (const Kassenstrom::Stueck& st : strom.stuecke) {
        jetzt += std::chrono::milliseconds(st.abstandMs);
        ergebnisPruefen(kasse.zeitPruefen(jetzt), v);
        if (!st.bytes.empty()) ergebnisPruefen(kasse.empfangen(st.bytes.data(), st.bytes.size(), jetzt), v);
        pruefen(kasse.blockfortschritt() < Kassenempfang::blockLaenge(0x08) + 1, "a block in progress stays bounded");
    }
    // Silence at the end gives up whatever is left.
    ergebnisPruefen(kasse.zeitPruefen(jetzt + std::chrono::hours(1)), v);
    pruefen(!kasse.imBlock(), "a long silence ends every block");
    return 0;
}
