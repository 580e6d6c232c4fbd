#include <gtest/gtest.h>
#include <functional>
#include "core/uebertragung/Sendedaten.h"
#include "kasse/Kassenempfang.h"
#include "support/Goldsendungen.h"
#include "support/Sendefelder.h"
#include "support/Testdaten.h"
#include "support/Verketten.h"

namespace {

using Uhr = Kassenempfang::Uhr;
using std::chrono::milliseconds;
using Block = Kassenempfang::Block;

const Uhr::time_point t0{std::chrono::hours(1)};
constexpr milliseconds periode{30};  // delay 1

// Every field different, with negative prices and Windows-1252 letters beyond ASCII.
FeldTexte felder() {
    FeldTexte f;
    f[1] = "K\xC4SE & M\xDCSLI";
    for (int k = 1; k <= 32; ++k) {
        f[size_t(preisFeld(k))] = preisText(k % 3 == 0 ? -(k * 101) : k * 12345);
        f[size_t(bedPreisFeld(k))] = preisText(k * 7 - 150);
        for (int t = 1; t <= 5; ++t)
            f[size_t(textFeld(t, k))] = verketten("\xDC", std::to_string(t), "\xF6K", std::to_string(k));
    }
    return f;
}

// What the register should make of felder() in a layout.
FeldTexte erwarteteFelder(int tasten, bool vorgabe) { return empfangeneFelder(felder(), tasten, vorgabe); }

// One tick of the sender: its bytes and when the register sees them.
struct Takt {
    Uhr::time_point zeit;
    std::vector<uint8_t> bytes;
};

// A sender at delay 1 as the engine sends: five zeros, the type byte a second later, the first
// tick 330 ms after it, then a tick every period, each a little late (`drift`) as a real one is.
struct Sendung {
    int tasten = 32;
    bool vorgabe = false;
    Uhr::time_point typZeit = t0 + std::chrono::seconds(1);
    std::vector<Takt> takte;

    Sendung(int t, bool v, std::chrono::microseconds drift = std::chrono::microseconds(50)) : tasten(t), vorgabe(v) {
        std::vector<uint8_t> block = sendedatenZusammenstellen(felder(), tasten, vorgabe);
        block.erase(block.begin());
        if (tasten == 20) block.push_back(0x00);
        const size_t jeTakt = tasten == 20 ? 2 : 1;
        for (size_t i = 0; i < block.size(); i += jeTakt) {
            const auto k = int64_t(takte.size());
            takte.push_back({typZeit + milliseconds(330) + periode * k + drift * k,
                             std::vector<uint8_t>(block.begin() + long(i), block.begin() + long(i + jeTakt))});
        }
    }
    uint8_t& byte(size_t index) {  // of the block, from 0
        const size_t jeTakt = tasten == 20 ? 2 : 1;
        return takte[index / jeTakt].bytes[index % jeTakt];
    }
    size_t laenge() const { return takte.size() * (tasten == 20 ? 2 : 1); }
};

// Everything the register said, fed a whole sending and then left alone long enough to give
// up a block that did not end.
struct Verlauf {
    std::vector<uint8_t> senden;
    std::vector<std::string> hinweise;
    std::vector<Block> bloecke;
    void dazu(Kassenempfang::Ergebnis e) {
        senden.insert(senden.end(), e.senden.begin(), e.senden.end());
        hinweise.insert(hinweise.end(), e.hinweise.begin(), e.hinweise.end());
        for (Block& b : e.bloecke) bloecke.push_back(std::move(b));
    }
};

Kassenempfang::Vorgaben kassenvorgaben(int tasten, bool vorgabe) {
    Kassenempfang::Vorgaben v;
    v.tasten = tasten;
    v.vorgabe = vorgabe;
    return v;
}

Verlauf zufuehren(Kassenempfang& k, const Sendung& s) {
    Verlauf v;
    const uint8_t nullen[5] = {};
    v.dazu(k.empfangen(nullen, 5, t0));
    const uint8_t typ = Sendeformat::typByte({Kassentyp::ausTastenzahl(s.tasten), s.vorgabe});
    v.dazu(k.empfangen(&typ, 1, s.typZeit));
    Uhr::time_point zuletzt = s.typZeit;
    for (const Takt& t : s.takte) {
        v.dazu(k.empfangen(t.bytes.data(), t.bytes.size(), t.zeit));
        zuletzt = t.zeit;
    }
    v.dazu(k.zeitPruefen(zuletzt + k.stille()));
    return v;
}

// ----- the block: layouts and what can be wrong with it --------------------------------------

struct Blockfall {
    const char* name;
    int tasten;
    bool vorgabe;
    std::function<void(Sendung&)> aendern;
    std::string grund;  // empty: the block passes
};

void nichts(Sendung&) {}

class Bloecke : public ::testing::TestWithParam<Blockfall> {};

TEST_P(Bloecke, GeprueftUndBestaetigt) {
    const Blockfall& f = GetParam();
    Sendung s(f.tasten, f.vorgabe);
    f.aendern(s);
    Kassenempfang k(kassenvorgaben(f.tasten, f.vorgabe));
    const Verlauf v = zufuehren(k, s);

    ASSERT_EQ(v.bloecke.size(), 1u);
    const Block& b = v.bloecke[0];
    EXPECT_EQ(b.grund, f.grund);
    EXPECT_EQ(b.ok(), f.grund.empty());
    EXPECT_EQ(b.typ, Sendeformat::typByte({Kassentyp::ausTastenzahl(f.tasten), f.vorgabe}));
    EXPECT_EQ(b.tasten, f.tasten);
    EXPECT_EQ(b.vorgabe, f.vorgabe);
    EXPECT_EQ(b.laenge, Kassenempfang::blockLaenge(b.typ));
    EXPECT_EQ(b.antwortZeit, s.typZeit);
    EXPECT_TRUE(v.hinweise.empty());
    EXPECT_FALSE(k.imBlock());
    // The answer to the type byte, and the confirmation only after a block that passed.
    std::vector<uint8_t> senden{0x1B};
    if (f.grund.empty()) senden.push_back(0x06);
    EXPECT_EQ(v.senden, senden);
    if (b.vollstaendig) {
        std::vector<uint8_t> bytes;
        for (const Takt& t : s.takte) bytes.insert(bytes.end(), t.bytes.begin(), t.bytes.end());
        EXPECT_EQ(b.bytes, bytes);
    }
    if (f.grund.empty()) {
        EXPECT_TRUE(b.vollstaendig && b.summeOk && b.terminatorOk && b.padOk && b.taktOk);
        EXPECT_EQ(b.takte.size(), s.takte.size());
        const FeldTexte erwartet = erwarteteFelder(f.tasten, f.vorgabe);
        for (size_t n = 1; n < erwartet.size(); ++n) EXPECT_EQ(b.felder[n], erwartet[n]) << "field " << n;
    }
}

const Blockfall blockfaelle[] = {
    {"zwanzigVorgabe", 20, true, nichts, ""},
    {"zwanzig", 20, false, nichts, ""},
    {"zweiunddreissigVorgabe", 32, true, nichts, ""},
    {"zweiunddreissig", 32, false, nichts, ""},
    {"endezeichenFalsch", 20, true, [](Sendung& s) { s.byte(262) = 0x1A; },
     "Endezeichen falsch: 0x1A empfangen, 0x1B erwartet."},
    {"fuellbyteFalsch", 20, false, [](Sendung& s) { s.byte(1389) = 0x20; },
     "Füllbyte nach dem Endezeichen falsch: 0x20 empfangen, 0x00 erwartet."},
    {"fuellbyteFehlt", 20, true, [](Sendung& s) { s.takte.back().bytes.pop_back(); },
     "Datenblock unvollständig: 263 von 264 Bytes, dann 3 s Stille."},
    {"zuKurzDannStille", 32, false, [](Sendung& s) { s.takte.resize(120); },
     "Datenblock unvollständig: 120 von 2205 Bytes, dann 3 s Stille."},
    {"datenVerschoben", 32, true, [](Sendung& s) { s.takte.erase(s.takte.begin() + 3); },
     "Datenblock unvollständig: 406 von 407 Bytes, dann 3 s Stille."},
};

INSTANTIATE_TEST_SUITE_P(Kassenempfang, Bloecke, ::testing::ValuesIn(blockfaelle),
                         [](const auto& info) { return std::string(info.param.name); });

// The checksum's reason names what came and what the bytes add up to.
TEST(Kassenempfang, PruefsummeFalschNenntBeideWerte) {
    Sendung s(32, true);
    const uint8_t richtig = s.byte(405);
    s.byte(405) = uint8_t(richtig + 0x11);
    Kassenempfang k(kassenvorgaben(32, true));
    const Verlauf v = zufuehren(k, s);
    ASSERT_EQ(v.bloecke.size(), 1u);
    char erwartet[80];
    std::snprintf(erwartet, sizeof erwartet, "Prüfsumme falsch: 0x%02X empfangen, 0x%02X erwartet.",
                  uint8_t(richtig + 0x11), richtig);
    EXPECT_EQ(v.bloecke[0].grund, erwartet);
    EXPECT_FALSE(v.bloecke[0].summeOk);
    EXPECT_TRUE(v.bloecke[0].terminatorOk);
    EXPECT_EQ(v.senden, std::vector<uint8_t>{0x1B});
    // Its fields are decoded all the same, for whoever wants to see what came.
    EXPECT_EQ(v.bloecke[0].felder[1], erwarteteFelder(32, true)[1]);
}

// ----- the pace --------------------------------------------------------------------------------

struct Taktfall {
    const char* name;
    int tasten;
    std::function<void(Sendung&)> aendern;
    std::string grund;
};

class Taktpruefung : public ::testing::TestWithParam<Taktfall> {};

TEST_P(Taktpruefung, FruehNurMitBeleg) {
    const Taktfall& f = GetParam();
    Sendung s(f.tasten, false);
    f.aendern(s);
    Kassenempfang k(kassenvorgaben(f.tasten, false));
    const Verlauf v = zufuehren(k, s);
    ASSERT_EQ(v.bloecke.size(), 1u);
    EXPECT_EQ(v.bloecke[0].grund, f.grund);
    EXPECT_EQ(v.bloecke[0].taktOk, f.grund.empty());
    EXPECT_TRUE(v.bloecke[0].summeOk && v.bloecke[0].terminatorOk && v.bloecke[0].padOk);
}

// Ticks k and k+1 seen together at the time of the second, in one read.
void paar(Sendung& s, size_t k) {
    s.takte[k + 1].bytes.insert(s.takte[k + 1].bytes.begin(), s.takte[k].bytes.begin(), s.takte[k].bytes.end());
    s.takte.erase(s.takte.begin() + long(k));
}

const Taktfall taktfaelle[] = {
    {"puenktlich", 32, nichts, ""},
    {"einePeriodeZuFrueh", 32, [](Sendung& s) { s.takte[16].zeit -= periode; }, "Takt 17 kam 30 ms zu früh."},
    {"einePeriodeZuFruehZweiBytes", 20, [](Sendung& s) { s.takte[99].zeit -= periode; }, "Takt 100 kam 30 ms zu früh."},
    // Late in a long block, where the drift of 50 us a tick adds up to more than a period.
    {"abDaEinePeriodeVoraus", 32,
     [](Sendung& s) {
         for (size_t k = 1500; k < s.takte.size(); ++k) s.takte[k].zeit -= periode;
     },
     "Takt 1501 kam 30 ms zu früh."},
    {"spaetGeseheneTaktePaarweise", 32,
     [](Sendung& s) {
         paar(s, 4);
         paar(s, 40);
         paar(s, 300);
     },
     ""},
    {"spaetGesehenZweiBytes", 20, [](Sendung& s) { paar(s, 7); }, ""},
    {"ersterTaktSpaetGesehenInnerhalbToleranz", 32, [](Sendung& s) { s.takte[0].zeit += taktToleranz; }, ""},
    {"ersterTaktSpaeterGesehenAlsToleranz", 32, [](Sendung& s) { s.takte[0].zeit += periode - milliseconds(1); }, ""},
    {"stauAmAnfang", 20,
     [](Sendung& s) {
         for (int i = 0; i < 3; ++i) paar(s, 0);  // ticks 1 to 4 seen together
     },
     ""},
    // The limit of what the register can tell: a reader stalled longer than eight ticks sees
    // them all at once, and cannot tell that from a sender in a hurry.
    {"stauLaengerAlsAchtTakte", 32,
     [](Sendung& s) {
         for (int i = 0; i < 9; ++i) paar(s, 0);
     },
     "Takt 9 kam 30 ms zu früh."},
    {"ersterTaktVor330ms", 32,
     [](Sendung& s) {
         for (Takt& t : s.takte) t.zeit -= milliseconds(100);
     },
     "Takt 1 kam 100 ms zu früh."},
    {"alleSpaeter", 20,
     [](Sendung& s) {
         for (size_t k = 0; k < s.takte.size(); ++k) s.takte[k].zeit += milliseconds(int64_t(k) * 7 + 400);
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(Kassenempfang, Taktpruefung, ::testing::ValuesIn(taktfaelle),
                         [](const auto& info) { return std::string(info.param.name); });

// The tolerance is where "too early" begins: at it the tick passes, a millisecond beyond it not.
TEST(Kassenempfang, ToleranzIstDieGrenze) {
    for (const auto vorsprung : {taktToleranz, taktToleranz + milliseconds(1)}) {
        Sendung s(32, true, std::chrono::microseconds(0));
        s.takte[10].zeit = s.takte[0].zeit + periode * 10 - vorsprung;
        Kassenempfang k(kassenvorgaben(32, true));
        const Verlauf v = zufuehren(k, s);
        ASSERT_EQ(v.bloecke.size(), 1u);
        EXPECT_EQ(v.bloecke[0].taktOk, vorsprung == taktToleranz) << vorsprung.count() << " ms";
    }
}

// A longer delay makes a longer period, and a longer silence before a block is given up.
TEST(Kassenempfang, VerzoegerungBestimmtPeriodeUndStille) {
    struct Fall {
        int verzoegerung;
        int stille;
    };
    for (const Fall f : {Fall{1, 3}, Fall{98, 3}, Fall{99, 4}, Fall{500, 8}}) {
        auto v = kassenvorgaben(32, true);
        v.verzoegerung = f.verzoegerung;
        Kassenempfang k(v);
        EXPECT_EQ(k.stille(), std::chrono::seconds(f.stille)) << f.verzoegerung;
        const uint8_t typ = 0x07, daten = 0x41;
        k.empfangen(&typ, 1, t0);
        k.empfangen(&daten, 1, t0 + milliseconds(330));
        EXPECT_EQ(k.frist(), t0 + milliseconds(330) + k.stille());
        // The second tick a 30 ms period after the first: early unless the delay is 1.
        k.empfangen(&daten, 1, t0 + milliseconds(330) + periode);
        const Verlauf rest = [&] {
            Verlauf r;
            r.dazu(k.zeitPruefen(t0 + milliseconds(330) + periode + k.stille() - milliseconds(1)));
            EXPECT_TRUE(r.bloecke.empty()) << "given up before the silence is over";
            r.dazu(k.zeitPruefen(t0 + milliseconds(330) + periode + k.stille()));
            return r;
        }();
        ASSERT_EQ(rest.bloecke.size(), 1u);
        EXPECT_EQ(rest.bloecke[0].taktOk, f.verzoegerung == 1) << f.verzoegerung;
    }
}

// ----- outside a block: zeros, type bytes, stray bytes, the answer ---------------------------

struct Handshakefall {
    const char* name;
    int tasten;
    bool vorgabe;
    std::vector<uint8_t> antwort;
    bool jederTyp;
    std::vector<uint8_t> eingang;  // bytes one by one, 100 ms apart
    std::vector<uint8_t> senden;
    std::vector<std::string> hinweise;
    int typbytes;
    bool imBlock;
};

class Handshake : public ::testing::TestWithParam<Handshakefall> {};

TEST_P(Handshake, NurDerEigeneTyp) {
    const Handshakefall& f = GetParam();
    auto v = kassenvorgaben(f.tasten, f.vorgabe);
    v.antwort = f.antwort;
    v.jederTyp = f.jederTyp;
    Kassenempfang k(v);
    Verlauf verlauf;
    for (size_t i = 0; i < f.eingang.size(); ++i)
        verlauf.dazu(k.empfangen(&f.eingang[i], 1, t0 + milliseconds(100) * int64_t(i)));
    EXPECT_EQ(verlauf.senden, f.senden);
    EXPECT_EQ(verlauf.hinweise, f.hinweise);
    EXPECT_EQ(k.typbytes(), f.typbytes);
    EXPECT_EQ(k.imBlock(), f.imBlock);
    EXPECT_TRUE(verlauf.bloecke.empty());
    EXPECT_EQ(k.frist().has_value(), f.imBlock);
}

const std::vector<uint8_t> bereit{0x1B};

const Handshakefall handshakefaelle[] = {
    {"nullenUebergangen", 20, false, bereit, false, {0, 0, 0, 0, 0}, {}, {}, 0, false},
    {"eigenerTyp", 20, false, bereit, false, {0, 0, 0x06}, {0x1B}, {}, 1, true},
    {"eigenerTypVorgabe", 32, true, bereit, false, {0, 0x07}, {0x1B}, {}, 1, true},
    {"fremderTypDannEigener",
     20,
     false,
     bereit,
     false,
     {0x08, 0x05, 0x06},
     {0x1B},
     {"Typbyte 0x08 (32 Tasten) nicht beantwortet: diese Kasse erwartet 0x06 (20 Tasten).",
      "Typbyte 0x05 (20 Tasten, Vorgabetexte) nicht beantwortet: diese Kasse erwartet 0x06 (20 Tasten)."},
     1,
     true},
    {"fremdesByte",
     32,
     false,
     bereit,
     false,
     {0x41, 0},
     {},
     {"Byte 0x41 außerhalb eines Datenblocks übergangen."},
     0,
     false},
    // A run of stray bytes is named by its first and summed up by the type byte that ends it;
    // wake-up zeros within it neither count nor end it.
    {"fremdeBytesZusammengefasst",
     32,
     false,
     bereit,
     false,
     {0x41, 0x42, 0, 0x43, 0x05, 0x44, 0x45, 0x08},
     {0x1B},
     {"Byte 0x41 außerhalb eines Datenblocks übergangen.", "… 2 weitere Bytes vor dem Typbyte übergangen.",
      "Typbyte 0x05 (20 Tasten, Vorgabetexte) nicht beantwortet: diese Kasse erwartet 0x08 (32 Tasten).",
      "Byte 0x44 außerhalb eines Datenblocks übergangen.", "… 1 weiteres Byte vor dem Typbyte übergangen."},
     1,
     true},
    {"stummeKasse", 32, false, {}, false, {0x08, 0x08}, {}, {}, 2, false},
    {"mehrereAntwortbytes", 32, false, {0x41, 0x1C}, false, {0x08}, {0x41, 0x1C}, {}, 1, true},
    {"jederTyp", 20, false, bereit, true, {0x07}, {0x1B}, {}, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Kassenempfang, Handshake, ::testing::ValuesIn(handshakefaelle),
                         [](const auto& info) { return std::string(info.param.name); });

// Noise of any length gives one notice as it comes and, when the run ends without a type byte,
// one line with the exact count; nothing is told twice.
TEST(Kassenempfang, RauschenAmEndeZusammengefasst) {
    Kassenempfang k(kassenvorgaben(32, false));
    std::vector<uint8_t> rauschen(12346);
    for (size_t i = 0; i < rauschen.size(); ++i) rauschen[i] = uint8_t(0x41 + i % 26);
    Verlauf v;
    v.dazu(k.empfangen(rauschen.data(), rauschen.size() / 2, t0));
    v.dazu(k.empfangen(rauschen.data() + rauschen.size() / 2, rauschen.size() - rauschen.size() / 2, t0));
    EXPECT_EQ(v.hinweise, std::vector<std::string>{"Byte 0x41 außerhalb eines Datenblocks übergangen."});
    EXPECT_EQ(k.abschliessen().hinweise,
              std::vector<std::string>{"… 12 345 weitere Bytes außerhalb eines Datenblocks übergangen."});
    EXPECT_TRUE(k.abschliessen().hinweise.empty());
}

// The register that answers every type takes the block of the type it was given.
TEST(Kassenempfang, JederTypNimmtDenBlockSeinesTyps) {
    for (const auto& [tasten, vorgabe] : {std::pair{20, true}, {32, false}}) {
        auto v = kassenvorgaben(32, true);
        v.jederTyp = true;
        v.bestaetigung = 0;
        Kassenempfang k(v);
        const Verlauf verlauf = zufuehren(k, Sendung(tasten, vorgabe));
        ASSERT_EQ(verlauf.bloecke.size(), 1u);
        EXPECT_TRUE(verlauf.bloecke[0].ok()) << verlauf.bloecke[0].grund;
        EXPECT_EQ(verlauf.bloecke[0].felder, erwarteteFelder(tasten, vorgabe));
        EXPECT_EQ(verlauf.senden, std::vector<uint8_t>{0x1B}) << "no confirmation when it is 0";
    }
}

// An answer the sender did not hear is followed only by its next type byte: the register goes
// back to waiting instead of taking that as data.
TEST(Kassenempfang, AntwortOhneDatenblock) {
    Kassenempfang k(kassenvorgaben(32, false));
    const uint8_t typ = 0x08;
    Verlauf v;
    v.dazu(k.empfangen(&typ, 1, t0));
    v.dazu(k.zeitPruefen(t0 + k.stille()));
    EXPECT_FALSE(k.imBlock());
    EXPECT_TRUE(v.bloecke.empty());
    ASSERT_EQ(v.hinweise.size(), 1u);
    EXPECT_EQ(v.hinweise[0], "Auf die Antwort folgte kein Datenblock; die Kasse wartet wieder auf ein Typbyte.");
    // The sender's retry, coming later than the silence without a check in between, is answered.
    Kassenempfang spaeter(kassenvorgaben(32, false));
    spaeter.empfangen(&typ, 1, t0);
    const auto e = spaeter.empfangen(&typ, 1, t0 + std::chrono::seconds(4));
    EXPECT_EQ(e.senden, std::vector<uint8_t>{0x1B});
    EXPECT_EQ(spaeter.typbytes(), 2);
    EXPECT_EQ(spaeter.blockfortschritt(), 0u);
    EXPECT_TRUE(spaeter.imBlock());
}

// Dropped by the caller: no result, and the next type byte starts afresh.
TEST(Kassenempfang, AbbrechenVerwirftDenBlock) {
    Kassenempfang k(kassenvorgaben(20, true));
    const uint8_t typ = 0x05, daten[2] = {0x41, 0x42};
    k.empfangen(&typ, 1, t0);
    k.empfangen(daten, 2, t0 + milliseconds(330));
    EXPECT_EQ(k.blockfortschritt(), 2u);
    k.abbrechen();
    EXPECT_FALSE(k.imBlock());
    EXPECT_TRUE(k.zeitPruefen(t0 + std::chrono::minutes(1)).bloecke.empty());
    const Verlauf v = zufuehren(k, Sendung(20, true));
    ASSERT_EQ(v.bloecke.size(), 1u);
    EXPECT_TRUE(v.bloecke[0].ok()) << v.bloecke[0].grund;
}

// Decoding alone, for every layout, fields at their extremes: prices from the most negative to
// the largest a price field holds, every byte value in the texts.
TEST(Kassenempfang, BlockFelderGrenzwerte) {
    for (const auto& [tasten, vorgabe] : {std::pair{20, false}, {32, false}, {20, true}, {32, true}}) {
        FeldTexte f = felder();
        for (int k = 1; k <= 32; ++k) {
            f[size_t(preisFeld(k))] = preisText(k % 2 ? -999999 : 9999900);
            f[size_t(bedPreisFeld(k))] = preisText(k % 2 ? -1 : 0);
            std::string text;
            for (int i = 0; i < 12; ++i) text += char(uint8_t((k * 12 + i) * 5 % 256 ? (k * 12 + i) * 5 % 256 : 1));
            f[size_t(textFeld(1, k))] = text;
        }
        std::vector<uint8_t> block = sendedatenZusammenstellen(f, tasten, vorgabe);
        block.erase(block.begin());
        const FeldTexte d = blockFelder(block, tasten, vorgabe);
        EXPECT_EQ(d[1], gepolstert(f[1], 20));
        for (int k = 1; k <= 32; ++k) {
            const bool preise = k <= tasten && !vorgabe;
            EXPECT_EQ(d[size_t(preisFeld(k))], preise ? f[size_t(preisFeld(k))] : "    0,00") << k;
            EXPECT_EQ(d[size_t(bedPreisFeld(k))], preise ? f[size_t(bedPreisFeld(k))] : "    0,00") << k;
            EXPECT_EQ(d[size_t(textFeld(1, k))], k <= tasten ? f[size_t(textFeld(1, k))] : std::string(12, ' ')) << k;
        }
    }
}

// The hand-written transmissions at a hand-written pace: the register answers 0x1B, takes the
// block, decodes the record and confirms with 0x06 exactly when the ticks keep the pace of
// their delay (330 ms to the first, delay * 10 + 20 ms between), less the 10 ms tolerance.
struct Goldtakt {
    const char* name;
    int verzoegerung;
    milliseconds erster, abstand;
    bool ok;
};

TEST(Kassenempfang, GoldsendungenImGoldtakt) {
    const Goldtakt takte[] = {
        {"Verzögerung 1", 1, milliseconds(330), milliseconds(30), true},
        {"Verzögerung 5", 5, milliseconds(330), milliseconds(70), true},
        {"erster Takt zu früh", 1, milliseconds(300), milliseconds(30), false},
        {"Verzögerung 5 im Takt von 3", 5, milliseconds(330), milliseconds(50), false},
    };
    for (const Goldsendung& g : goldsendungen()) {
        for (const Goldtakt& t : takte) {
            SCOPED_TRACE(std::string(g.name) + ", " + t.name);
            Kassenempfang::Vorgaben vorgaben = kassenvorgaben(g.tasten, g.vorgabe);
            vorgaben.verzoegerung = t.verzoegerung;
            Kassenempfang k(vorgaben);
            Verlauf v;
            v.dazu(k.empfangen(g.bytes.data(), 1, t0));
            for (size_t i = 1, takt = 0; i < g.bytes.size(); i += g.jeTakt, ++takt)
                v.dazu(k.empfangen(g.bytes.data() + i, g.jeTakt, t0 + t.erster + t.abstand * int64_t(takt)));
            ASSERT_EQ(v.bloecke.size(), 1u);
            EXPECT_EQ(v.bloecke[0].ok(), t.ok) << v.bloecke[0].grund;
            const std::vector<uint8_t> antwort = t.ok ? std::vector<uint8_t>{0x1B, 0x06} : std::vector<uint8_t>{0x1B};
            EXPECT_EQ(v.senden, antwort);
            FeldTexte erwartet = goldFelder();
            if (g.vorgabe) erwartet[2] = erwartet[34] = "    0,00";  // the prices do not go
            EXPECT_EQ(v.bloecke[0].felder, erwartet);
        }
    }
}

}  // namespace
