#include "kasse/Kassenempfang.h"
#include <algorithm>
#include <cstdio>
#include "core/preise/Preis.h"
#include "core/uebertragung/Sendeformat.h"

namespace {

using std::chrono::milliseconds;

constexpr milliseconds grundstille{2000};
using Sendeformat::terminator;
constexpr int64_t ankerfenster = 8;  // 210 ms of ticks at delay 1

std::string hex(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

// With a blank between groups of three digits: "12 345".
std::string tausender(uint64_t n) {
    std::string s = std::to_string(n);
    for (size_t i = s.size(); i > 3; i -= 3) s.insert(i - 3, 1, ' ');
    return s;
}

std::string typname(uint8_t typ) {
    const Sendeformat::Art art = *Sendeformat::artVonTypByte(typ);
    return hex(typ) + " (" + std::to_string(art.typ.tastenZahl()) + " Tasten" + (art.vorgabe ? ", Vorgabetexte" : "") +
           ")";
}

// The check that failed, compared as "received, expected".
std::string falsch(const char* was, uint8_t empfangen, uint8_t erwartet) {
    return std::string(was) + " falsch: " + hex(empfangen) + " empfangen, " + hex(erwartet) + " erwartet.";
}

std::string zeichen(const std::vector<uint8_t>& b, size_t ab, size_t laenge) {
    return std::string(b.begin() + long(ab), b.begin() + long(ab + laenge));
}

int32_t hundertstel(const std::vector<uint8_t>& b, size_t ab) {
    uint32_t w = 0;
    for (size_t i = 0; i < 4; ++i) w = (w << 8) | b[ab + i];
    return int32_t(w);
}

}  // namespace

Kassenempfang::Kassenempfang(Vorgaben vorgaben) : m_v(std::move(vorgaben)) {}

size_t Kassenempfang::blockLaenge(uint8_t typ) {
    const std::optional<Sendeformat::Art> art = Sendeformat::artVonTypByte(typ);
    return art ? Sendeformat::Aufbau{*art}.datenblockLaenge() : 0;
}

milliseconds Kassenempfang::taktabstand() const { return Sendeformat::taktabstand(m_v.verzoegerung); }

std::chrono::seconds Kassenempfang::stille() const {
    return std::chrono::ceil<std::chrono::seconds>(grundstille + taktabstand());
}

std::optional<Kassenempfang::Uhr::time_point> Kassenempfang::frist() const {
    if (!m_laufend) return std::nullopt;
    return m_letzteZeit + stille();
}

Kassenempfang::Ergebnis Kassenempfang::abschliessen() {
    Ergebnis e;
    streubytesZusammenfassen("außerhalb eines Datenblocks", e);
    return e;
}

void Kassenempfang::streubytesZusammenfassen(const char* wo, Ergebnis& e) {
    const uint64_t weitere = m_streubytes > 1 ? m_streubytes - 1 : 0;
    m_streubytes = 0;
    if (weitere == 0) return;
    e.hinweise.push_back("… " + tausender(weitere) + (weitere == 1 ? " weiteres Byte " : " weitere Bytes ") + wo +
                         " übergangen.");
}

void Kassenempfang::abbrechen() { m_laufend.reset(); }
void Kassenempfang::antwortSetzen(std::vector<uint8_t> bytes) { m_v.antwort = std::move(bytes); }
void Kassenempfang::bestaetigungSetzen(uint8_t byte) { m_v.bestaetigung = byte; }

Kassenempfang::Ergebnis Kassenempfang::empfangen(const uint8_t* bytes, size_t anzahl, Uhr::time_point zeit) {
    Ergebnis e;
    stillePruefen(zeit, e);
    for (size_t i = 0; i < anzahl; ++i) byteAufnehmen(bytes[i], zeit, e);
    if (m_laufend) m_letzteZeit = zeit;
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
    if (!m_laufend || jetzt - m_letzteZeit < stille()) return;
    Block b = std::move(*m_laufend);
    m_laufend.reset();
    if (b.bytes.empty()) {
        e.hinweise.push_back("Auf die Antwort folgte kein Datenblock; die Kasse wartet wieder auf ein Typbyte.");
        return;
    }
    b.grund = "Datenblock unvollständig: " + std::to_string(b.bytes.size()) + " von " + std::to_string(b.laenge) +
              " Bytes, dann " + std::to_string(stille().count()) + " s Stille.";
    e.bloecke.push_back(std::move(b));
}

void Kassenempfang::byteAufnehmen(uint8_t b, Uhr::time_point zeit, Ergebnis& e) {
    if (!m_laufend) {
        typbyte(b, zeit, e);
        return;
    }
    const auto jeTakt = size_t(Sendeformat::bytesJeTakt(Kassentyp::ausTastenzahl(m_laufend->tasten)));
    if (m_laufend->bytes.size() % jeTakt == 0) taktPruefen(zeit);
    m_laufend->bytes.push_back(b);
    if (m_laufend->bytes.size() == m_laufend->laenge) blockAbschliessen(e);
}

void Kassenempfang::typbyte(uint8_t b, Uhr::time_point zeit, Ergebnis& e) {
    if (b == 0x00) return;  // the sender wakes the line with zeros
    const uint8_t eigener = Sendeformat::typByte({Kassentyp::ausTastenzahl(m_v.tasten), m_v.vorgabe});
    const std::optional<Sendeformat::Art> art = Sendeformat::artVonTypByte(b);
    // Noise may run to megabytes: the first byte of a run is named, the others only counted.
    if (!art) {
        if (m_streubytes++ == 0) e.hinweise.push_back("Byte " + hex(b) + " außerhalb eines Datenblocks übergangen.");
        return;
    }
    streubytesZusammenfassen("vor dem Typbyte", e);
    if (!m_v.jederTyp && b != eigener) {
        e.hinweise.push_back("Typbyte " + typname(b) + " nicht beantwortet: diese Kasse erwartet " + typname(eigener) +
                             ".");
        return;
    }
    ++m_typbytesGesehen;
    if (m_v.antwort.empty()) return;
    e.senden.insert(e.senden.end(), m_v.antwort.begin(), m_v.antwort.end());
    Block neu;
    neu.typ = b;
    neu.tasten = art->typ.tastenZahl();
    neu.vorgabe = art->vorgabe;
    neu.laenge = blockLaenge(b);
    neu.antwortZeit = zeit;
    neu.bytes.reserve(neu.laenge);
    m_laufend = std::move(neu);
    m_anker.reset();
    m_letzteZeit = zeit;
}

// A tick is due a whole number of periods after every earlier one, and none before 330 ms
// after the answer. A late-woken reader sees a tick late, and the tick after it would look
// early against it; so an earlier tick counts only as the one seen least late of a run of
// Ankerfenster ticks (a stall of the reader that long is far beyond what was measured), and
// the latest such tick is the anchor. Only the first tick that came too early is reported.
void Kassenempfang::taktPruefen(Uhr::time_point zeit) {
    Block& b = *m_laufend;
    const int64_t nummer = int64_t(b.takte.size());
    if (nummer >= ankerfenster) {
        auto fenster = Uhr::time_point::max();
        for (int64_t j = nummer - ankerfenster; j < nummer; ++j)
            fenster = std::min(fenster, b.takte[size_t(j)] - taktabstand() * j);
        m_anker = std::max(m_anker.value_or(fenster), fenster);
    }
    b.takte.push_back(zeit);
    auto faellig = b.antwortZeit + Sendeformat::ersterTakt + taktabstand() * nummer;
    if (m_anker) faellig = std::max(faellig, *m_anker + taktabstand() * nummer);
    const auto vorsprung = faellig - zeit;
    if (nummer == 0 || vorsprung > b.vorsprung) b.vorsprung = vorsprung;
    if (!b.taktOk || vorsprung <= m_v.toleranz) return;
    b.taktOk = false;
    const auto ms = std::chrono::round<milliseconds>(vorsprung).count();
    b.grund = "Takt " + std::to_string(nummer + 1) + " kam " + std::to_string(ms) + " ms zu früh.";
}

void Kassenempfang::blockAbschliessen(Ergebnis& e) {
    Block b = std::move(*m_laufend);
    m_laufend.reset();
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
        b.grund = falsch("Endezeichen", b.bytes[ende], terminator);
    else if (!b.summeOk)
        b.grund = falsch("Prüfsumme", b.bytes[ende - 1], summe);
    else if (!b.padOk)
        b.grund = falsch("Füllbyte nach dem Endezeichen", b.bytes[ende + 1], Sendeformat::fuellbyte);
    else
        b.grund = taktGrund;
    b.felder = blockFelder(b.bytes, b.tasten, b.vorgabe);
    if (b.ok() && m_v.bestaetigung != 0) e.senden.push_back(m_v.bestaetigung);
    e.bloecke.push_back(std::move(b));
}

FeldTexte blockFelder(const std::vector<uint8_t>& block, int tasten, bool vorgabe) {
    using namespace Sendeformat;
    FeldTexte f;
    for (int k = 1; k <= 32; ++k) {
        f[size_t(preisFeld(k))] = nullPreisText;
        f[size_t(bedPreisFeld(k))] = nullPreisText;
        for (int t = 1; t <= 5; ++t) f[size_t(textFeld(t, k))] = std::string(textLaenge, ' ');
    }
    const Aufbau a{{Kassentyp::ausTastenzahl(tasten), vorgabe}};
    // Wire byte w is block[w - 1]: the type byte is not part of the block.
    const auto text = [&block](size_t wire, size_t laenge) { return zeichen(block, wire - 1, laenge); };
    const auto preis = [&block](size_t wire) { return preisZuText(hundertstel(block, wire - 1)); };
    f[1] = text(Aufbau::kopf(), kopfLaenge);
    const int anzahl = a.art.typ.tastenZahl();
    for (int k = 1; k <= anzahl; ++k) {
        const size_t vor = size_t(k - 1);
        for (int t = 1; t <= (vorgabe ? 1 : 5); ++t)
            f[size_t(textFeld(t, k))] = text(a.texte(t) + textLaenge * vor, textLaenge);
        if (vorgabe) continue;
        f[size_t(preisFeld(k))] = preis(a.preise() + preisLaenge * vor);
        f[size_t(bedPreisFeld(k))] = preis(a.bedPreise() + preisLaenge * vor);
    }
    return f;
}
