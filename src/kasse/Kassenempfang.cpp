#include "kasse/Kassenempfang.h"
#include <algorithm>
#include <cstdio>
#include "core/preise/Preis.h"
#include "core/uebertragung/Sendeformat.h"

namespace {

using std::chrono::milliseconds;

constexpr milliseconds Grundstille{2000};
using Sendeformat::terminator;
constexpr int64_t Ankerfenster = 8;  // 210 ms of ticks at delay 1


std::string Hex(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

// With a blank between groups of three digits: "12 345".
std::string Tausender(uint64_t n) {
    std::string s = std::to_string(n);
    for (size_t i = s.size(); i > 3; i -= 3) s.insert(i - 3, 1, ' ');
    return s;
}

std::string Typname(uint8_t typ) {
    const Sendeformat::Art art = *Sendeformat::artVonTypByte(typ);
    return Hex(typ) + " (" + std::to_string(art.typ.tastenZahl()) + " Tasten" + (art.vorgabe ? ", Vorgabetexte" : "") + ")";
}

// The check that failed, compared as "received, expected".
std::string Falsch(const char* was, uint8_t empfangen, uint8_t erwartet) {
    return std::string(was) + " falsch: " + Hex(empfangen) + " empfangen, " + Hex(erwartet) + " erwartet.";
}

std::string Zeichen(const std::vector<uint8_t>& b, size_t ab, size_t laenge) {
    return std::string(b.begin() + long(ab), b.begin() + long(ab + laenge));
}

int32_t Hundertstel(const std::vector<uint8_t>& b, size_t ab) {
    uint32_t w = 0;
    for (size_t i = 0; i < 4; ++i) w = (w << 8) | b[ab + i];
    return int32_t(w);
}

}  // namespace

Kassenempfang::Kassenempfang(Vorgaben vorgaben) : v(std::move(vorgaben)) {}

size_t Kassenempfang::BlockLaenge(uint8_t typ) {
    const std::optional<Sendeformat::Art> art = Sendeformat::artVonTypByte(typ);
    return art ? Sendeformat::Aufbau{*art}.datenblockLaenge() : 0;
}

milliseconds Kassenempfang::taktabstand() const { return Sendeformat::taktabstand(v.verzoegerung); }

std::chrono::seconds Kassenempfang::stille() const {
    return std::chrono::ceil<std::chrono::seconds>(Grundstille + taktabstand());
}

std::optional<Kassenempfang::Uhr::time_point> Kassenempfang::frist() const {
    if (!laufend) return std::nullopt;
    return letzteZeit + stille();
}

Kassenempfang::Ergebnis Kassenempfang::abschliessen() {
    Ergebnis e;
    streubytesZusammenfassen("außerhalb eines Datenblocks", e);
    return e;
}

void Kassenempfang::streubytesZusammenfassen(const char* wo, Ergebnis& e) {
    const uint64_t weitere = streubytes > 1 ? streubytes - 1 : 0;
    streubytes = 0;
    if (weitere == 0) return;
    e.hinweise.push_back("… " + Tausender(weitere) + (weitere == 1 ? " weiteres Byte " : " weitere Bytes ") + wo +
                         " übergangen.");
}

void Kassenempfang::abbrechen() { laufend.reset(); }
void Kassenempfang::antwortSetzen(std::vector<uint8_t> bytes) { v.antwort = std::move(bytes); }
void Kassenempfang::bestaetigungSetzen(uint8_t byte) { v.bestaetigung = byte; }

Kassenempfang::Ergebnis Kassenempfang::empfangen(const uint8_t* bytes, size_t anzahl, Uhr::time_point zeit) {
    Ergebnis e;
    stillePruefen(zeit, e);
    for (size_t i = 0; i < anzahl; ++i) byteAufnehmen(bytes[i], zeit, e);
    if (laufend) letzteZeit = zeit;
    return e;
}

Kassenempfang::Ergebnis Kassenempfang::zeitPruefen(Uhr::time_point jetzt) {
    Ergebnis e;
    stillePruefen(jetzt, e);
    return e;
}

// An answer that never reached the sender is followed by nothing but the sender's next type
// byte: without a data byte the register just waits for that again.
void Kassenempfang::stillePruefen(Uhr::time_point jetzt, Ergebnis& e) {
    if (!laufend || jetzt - letzteZeit < stille()) return;
    Block b = std::move(*laufend);
    laufend.reset();
    if (b.bytes.empty()) {
        e.hinweise.push_back("Auf die Antwort folgte kein Datenblock; die Kasse wartet wieder auf ein Typbyte.");
        return;
    }
    b.grund = "Datenblock unvollständig: " + std::to_string(b.bytes.size()) + " von " + std::to_string(b.laenge) +
              " Bytes, dann " + std::to_string(stille().count()) + " s Stille.";
    e.bloecke.push_back(std::move(b));
}

void Kassenempfang::byteAufnehmen(uint8_t b, Uhr::time_point zeit, Ergebnis& e) {
    if (!laufend) {
        typbyte(b, zeit, e);
        return;
    }
    const auto jeTakt = size_t(Sendeformat::bytesJeTakt(Kassentyp::ausTastenzahl(laufend->tasten)));
    if (laufend->bytes.size() % jeTakt == 0) taktPruefen(zeit);
    laufend->bytes.push_back(b);
    if (laufend->bytes.size() == laufend->laenge) blockAbschliessen(e);
}

void Kassenempfang::typbyte(uint8_t b, Uhr::time_point zeit, Ergebnis& e) {
    if (b == 0x00) return;  // the sender wakes the line with zeros
    const uint8_t eigener = Sendeformat::typByte({Kassentyp::ausTastenzahl(v.tasten), v.vorgabe});
    const std::optional<Sendeformat::Art> art = Sendeformat::artVonTypByte(b);
    // Noise may run to megabytes: the first byte of a run is named, the others only counted.
    if (!art) {
        if (streubytes++ == 0) e.hinweise.push_back("Byte " + Hex(b) + " außerhalb eines Datenblocks übergangen.");
        return;
    }
    streubytesZusammenfassen("vor dem Typbyte", e);
    if (!v.jederTyp && b != eigener) {
        e.hinweise.push_back("Typbyte " + Typname(b) + " nicht beantwortet: diese Kasse erwartet " + Typname(eigener) + ".");
        return;
    }
    ++typbytesGesehen;
    if (v.antwort.empty()) return;
    e.senden.insert(e.senden.end(), v.antwort.begin(), v.antwort.end());
    Block neu;
    neu.typ = b;
    neu.tasten = art->typ.tastenZahl();
    neu.vorgabe = art->vorgabe;
    neu.laenge = BlockLaenge(b);
    neu.antwortZeit = zeit;
    neu.bytes.reserve(neu.laenge);
    laufend = std::move(neu);
    anker.reset();
    letzteZeit = zeit;
}

// A tick is due a whole number of periods after every earlier one, and none before 330 ms
// after the answer. A late-woken reader sees a tick late, and the tick after it would look
// early against it; so an earlier tick counts only as the one seen least late of a run of
// Ankerfenster ticks (a stall of the reader that long is far beyond what was measured), and
// the latest such tick is the anchor. Only the first tick that came too early is reported.
void Kassenempfang::taktPruefen(Uhr::time_point zeit) {
    Block& b = *laufend;
    const int64_t nummer = int64_t(b.takte.size());
    if (nummer >= Ankerfenster) {
        auto fenster = Uhr::time_point::max();
        for (int64_t j = nummer - Ankerfenster; j < nummer; ++j)
            fenster = std::min(fenster, b.takte[size_t(j)] - taktabstand() * j);
        anker = std::max(anker.value_or(fenster), fenster);
    }
    b.takte.push_back(zeit);
    auto faellig = b.antwortZeit + Sendeformat::ersterTakt + taktabstand() * nummer;
    if (anker) faellig = std::max(faellig, *anker + taktabstand() * nummer);
    const auto vorsprung = faellig - zeit;
    if (nummer == 0 || vorsprung > b.vorsprung) b.vorsprung = vorsprung;
    if (!b.taktOk || vorsprung <= v.toleranz) return;
    b.taktOk = false;
    const auto ms = std::chrono::round<milliseconds>(vorsprung).count();
    b.grund = "Takt " + std::to_string(nummer + 1) + " kam " + std::to_string(ms) + " ms zu früh.";
}

void Kassenempfang::blockAbschliessen(Ergebnis& e) {
    Block b = std::move(*laufend);
    laufend.reset();
    b.vollstaendig = true;
    const Sendeformat::Aufbau aufbau{{Kassentyp::ausTastenzahl(b.tasten), b.vorgabe}};
    const bool fuellbyte = Sendeformat::hatFuellbyte(aufbau.art.typ);
    const size_t ende = aufbau.terminatorStelle() - 1;  // the block starts at wire byte 1
    uint8_t summe = 0;
    for (size_t j = 0; j + 1 < ende; ++j) summe = uint8_t(summe + b.bytes[j]);
    b.summeOk = summe == b.bytes[ende - 1];
    b.terminatorOk = b.bytes[ende] == terminator;
    b.padOk = !fuellbyte || b.bytes[ende + 1] == Sendeformat::fuellbyte;
    // The structure before the pace: a block out of step makes every later check meaningless.
    const std::string taktGrund = std::move(b.grund);
    if (!b.terminatorOk)
        b.grund = Falsch("Endezeichen", b.bytes[ende], terminator);
    else if (!b.summeOk)
        b.grund = Falsch("Prüfsumme", b.bytes[ende - 1], summe);
    else if (!b.padOk)
        b.grund = Falsch("Füllbyte nach dem Endezeichen", b.bytes[ende + 1], Sendeformat::fuellbyte);
    else
        b.grund = taktGrund;
    b.felder = BlockFelder(b.bytes, b.tasten, b.vorgabe);
    if (b.ok() && v.bestaetigung != 0) e.senden.push_back(v.bestaetigung);
    e.bloecke.push_back(std::move(b));
}

FeldTexte BlockFelder(const std::vector<uint8_t>& block, int tasten, bool vorgabe) {
    using namespace Sendeformat;
    FeldTexte f;
    for (int k = 1; k <= 32; ++k) {
        f[size_t(PreisFeld(k))] = NullPreisText;
        f[size_t(BedPreisFeld(k))] = NullPreisText;
        for (int t = 1; t <= 5; ++t) f[size_t(TextFeld(t, k))] = std::string(textLaenge, ' ');
    }
    const Aufbau a{{Kassentyp::ausTastenzahl(tasten), vorgabe}};
    // Wire byte w is block[w - 1]: the type byte is not part of the block.
    const auto text = [&block](size_t wire, size_t laenge) { return Zeichen(block, wire - 1, laenge); };
    const auto preis = [&block](size_t wire) { return PreisZuText(Hundertstel(block, wire - 1)); };
    f[1] = text(Aufbau::kopf(), kopfLaenge);
    const int K = a.art.typ.tastenZahl();
    for (int k = 1; k <= K; ++k) {
        const size_t vor = size_t(k - 1);
        for (int t = 1; t <= (vorgabe ? 1 : 5); ++t)
            f[size_t(TextFeld(t, k))] = text(a.texte(t) + textLaenge * vor, textLaenge);
        if (vorgabe) continue;
        f[size_t(PreisFeld(k))] = preis(a.preise() + preisLaenge * vor);
        f[size_t(BedPreisFeld(k))] = preis(a.bedPreise() + preisLaenge * vor);
    }
    return f;
}
