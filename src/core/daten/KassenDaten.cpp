/*
 * Encodes and decodes the register record at fixed byte offsets: a length-counted header, four
 * 16-bit words, then key prices, Bed. prices and texts. Encoding always writes the long layout.
 * Decoding picks the long or the short 20-key layout from the input length. All numbers are
 * little-endian, and each string has one length byte before its characters.
 */
#include "core/daten/KassenDaten.h"

namespace {

// Where the key arrays start. Prices take 4 bytes per key and texts 13. Long: 29 + 32·4 = 157, 157
// + 128 = 285, 285 + 160·13 = 2365. Short: 29 + 80 = 109, 109 + 80 = 189, 189 + 100·13 = 1489.
struct Layout {
    int tasten;
    size_t preis, bedPreis, texte;
};
constexpr Layout kLang{32, 29, 157, 285};
constexpr Layout kKurz{20, 29, 109, 189};
// The header's length byte and up to 20 characters fill offsets 0..20, so the first word starts at
// 21.
constexpr size_t kKopf = 0, kReserve1 = 21, kReserve2 = 23, kBedProzent = 25, kReserve3 = 27;
constexpr size_t kTextBreite = KassenDaten::textKapazitaet + 1;

void schreibe16(std::string& out, size_t pos, uint16_t v) {
    out[pos] = char(v & 0xFF);
    out[pos + 1] = char(v >> 8);
}
void schreibe32(std::string& out, size_t pos, int32_t v) {
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out[pos + size_t(i)] = char((u >> (8 * i)) & 0xFF);
}
void schreibeString(std::string& out, size_t pos, const std::string& s, size_t kapazitaet) {
    size_t n = std::min(s.size(), kapazitaet);
    // The length byte holds the count after cutting; replace swaps n bytes for n, so the record
    // keeps its size and the rest of the field stays 0.
    out[pos] = char(n);
    out.replace(pos + 1, n, s, 0, n);
}

// Low byte first: the bytes 0x34, 0x12 read as 0x1234.
uint16_t lese16(const std::string& in, size_t pos) { return uint16_t(uint8_t(in[pos]) | (uint8_t(in[pos + 1]) << 8)); }
int32_t lese32(const std::string& in, size_t pos) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(in[pos + size_t(i)])) << (8 * i);
    // Casting back restores the sign, so a negative price survives the round trip with schreibe32.
    return int32_t(u);
}
std::string leseString(const std::string& in, size_t pos, size_t kapazitaet) {
    // A length byte above the capacity is capped, so a damaged byte cannot read into the next
    // field.
    size_t n = std::min<size_t>(uint8_t(in[pos]), kapazitaet);
    return in.substr(pos + 1, n);
}

}  // namespace

std::string kassenDatenKodieren(const KassenDaten& d) {
    // The buffer starts all zero, which is the padding of every string and the value of every byte
    // not written.
    std::string out(langeSatzLaenge, '\0');
    schreibeString(out, kKopf, d.kopf, KassenDaten::kopfKapazitaet);
    schreibe16(out, kReserve1, uint16_t(d.reserve1));
    schreibe16(out, kReserve2, uint16_t(d.reserve2));
    schreibe16(out, kBedProzent, d.bedProzent);
    schreibe16(out, kReserve3, uint16_t(d.reserve3));
    for (int k = 0; k < KassenDaten::tasten; ++k) {
        schreibe32(out, kLang.preis + 4 * size_t(k), d.preis[size_t(k)]);
        schreibe32(out, kLang.bedPreis + 4 * size_t(k), d.bedPreis[size_t(k)]);
    }
    for (int t = 0; t < KassenDaten::textZeilen; ++t)
        for (int k = 0; k < KassenDaten::tasten; ++k)
            schreibeString(out, kLang.texte + kTextBreite * size_t(32 * t + k), d.texte[size_t(t)][size_t(k)],
                           KassenDaten::textKapazitaet);
    return out;
}

std::optional<KassenDaten> kassenDatenDekodieren(const std::string& in) {
    if (in.size() < kurzeSatzLaenge) return std::nullopt;
    // Input of 2365 bytes or more is read as the long layout; the bytes after it are ignored.
    const Layout& l = in.size() >= langeSatzLaenge ? kLang : kKurz;
    KassenDaten d;
    d.kopf = leseString(in, kKopf, KassenDaten::kopfKapazitaet);
    d.reserve1 = int16_t(lese16(in, kReserve1));
    d.reserve2 = int16_t(lese16(in, kReserve2));
    d.bedProzent = lese16(in, kBedProzent);
    d.reserve3 = int16_t(lese16(in, kReserve3));
    const std::string leer(KassenDaten::textKapazitaet, ' ');
    for (int k = 0; k < KassenDaten::tasten; ++k) {
        const bool da = k < l.tasten;
        d.preis[size_t(k)] = da ? lese32(in, l.preis + 4 * size_t(k)) : 0;
        d.bedPreis[size_t(k)] = da ? lese32(in, l.bedPreis + 4 * size_t(k)) : 0;
        for (int t = 0; t < KassenDaten::textZeilen; ++t)
            d.texte[size_t(t)][size_t(k)] =
                da ? leseString(in, l.texte + kTextBreite * size_t(l.tasten * t + k), KassenDaten::textKapazitaet)
                   : leer;
    }
    return d;
}

KassenDaten eingebauteVorgabe(Kassentyp typ) {
    static const char* const k20[32] = {"BIER",
                                        "WEIZENBIER",
                                        "",
                                        "COLA/FANTA",
                                        "SPEZI",
                                        "1/4 WEIN",
                                        "WEIN-SCHORLE",
                                        "APFEL-SCHOR.",
                                        "SPRUDEL",
                                        "KAFFEE",
                                        "WURST",
                                        "STEAK",
                                        "",
                                        "GYROS/DOENER",
                                        "HAEHNCHEN",
                                        "POMMES",
                                        "ESSEN",
                                        "",
                                        "PFAND GLAS",
                                        "PFAND KRUG",
                                        "",
                                        "",
                                        "",
                                        "",
                                        "",
                                        "",
                                        "",
                                        "",
                                        "",
                                        "",
                                        "",
                                        ""};
    static const char* const k32[32] = {
        "ESSEN",        "GYROS",        "WURSTSALAT", "KAESEBROT",    "SALATTELLER",  "MAULTASCHEN", "WEISSWURST",
        "KART.-SALAT",  "1/2 HAEHNCH.", "POMMES",     "STEAK",        "WURST",        "ORANGENSAFT", "SEKT",
        "KAFFEE",       "KUCHEN",       "SPRUDEL",    "APFEL-SCHOR.", "SPEZI",        "COLA/FANTA",  "SCHNAPS",
        "FLASCHE WEIN", "WEIN-SCHORLE", "1/4 WEIN",   "PILS",         "BIER ALKFREI", "WEIZENBIER",  "BIER/RADLER",
        "PFAND FLASCH", "PFAND GESCH.", "PFAND GLAS", "PFAND KRUG"};
    // Every type other than the 32-key one gets the 20-key texts.
    const char* const* tabelle = typ == Kassentyp::zweiunddreissigTasten() ? k32 : k20;
    KassenDaten d;
    d.kopf = std::string(KassenDaten::kopfKapazitaet, ' ');
    const std::string leer(KassenDaten::textKapazitaet, ' ');
    for (int k = 0; k < KassenDaten::tasten; ++k) {
        std::string text = tabelle[k];
        // Padded to twelve blanks, as leeren fills an empty text; the header is twenty blanks and
        // the prices stay zero.
        text.resize(KassenDaten::textKapazitaet, ' ');
        d.texte[0][size_t(k)] = text;
        for (int t = 1; t < KassenDaten::textZeilen; ++t) d.texte[size_t(t)][size_t(k)] = leer;
    }
    return d;
}
