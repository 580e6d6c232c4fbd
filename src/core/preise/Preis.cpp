#include "core/preise/Preis.h"
#ifndef _WIN32
#include <fpu_control.h>
#endif
#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64, "price arithmetic needs the 80-bit extended long double");

namespace {

// The Bed. prices depend on every rounding; a library that switched the x87 unit to double
// precision or another rounding mode would change them silently.
// Windows starts every thread its C runtime did not set up (so every QThread) at 53 bits.
void rechenwerkEinstellen() {
    if (std::fegetround() != FE_TONEAREST) std::fesetround(FE_TONEAREST);
#ifdef _WIN32
    // _controlfp(_PC_64, _MCW_PC) of the 64-bit C runtime leaves the x87 precision as it is
    // (measured under wine): set the precision bits of the control word directly.
    constexpr unsigned short volleGenauigkeit = 0x300;
    unsigned short cw = 0;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    if ((cw & volleGenauigkeit) != volleGenauigkeit) {
        cw |= volleGenauigkeit;
        __asm__ volatile("fldcw %0" : : "m"(cw));
    }
#else
    fpu_control_t cw;
    _FPU_GETCW(cw);
    if ((cw & _FPU_EXTENDED) != _FPU_EXTENDED) {
        cw = fpu_control_t((cw & ~_FPU_EXTENDED) | _FPU_EXTENDED);
        _FPU_SETCW(cw);
    }
#endif
}

// Exact up to 10^27, which covers every scale that prices reach.
long double zehnerpotenz(long n) {
    long double p = 1;
    for (long i = 0; i < n && std::isfinite(p); ++i) p *= 10;
    return p;
}

bool istZiffer(char c) { return c >= '0' && c <= '9'; }

}  // namespace

GeleseneZahl zahlErkennen(const std::string& text) {
    rechenwerkEinstellen();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    bool negativ = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativ = text[i++] == '-';

    long double ziffern = 0;
    bool ziffernGelesen = false;
    long nachkomma = 0;
    for (; i < n && istZiffer(text[i]); ++i, ziffernGelesen = true) ziffern = ziffern * 10 + (text[i] - '0');
    if (i < n && text[i] == '.')
        for (++i; i < n && istZiffer(text[i]); ++i, ++nachkomma, ziffernGelesen = true)
            ziffern = ziffern * 10 + (text[i] - '0');

    bool gueltig = ziffernGelesen;
    long exponent = 0;
    if (gueltig && i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegativ = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) exponentNegativ = text[i++] == '-';
        bool exponentGelesen = false;
        // Capped: beyond it every value is infinite or zero anyway.
        for (; i < n && istZiffer(text[i]); ++i, exponentGelesen = true)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
        if (exponentNegativ) exponent = -exponent;
        gueltig = exponentGelesen;
    }
    if (!gueltig || i < n) return {ziffern, false};

    long double wert = ziffern;
    const long skala = exponent - nachkomma;
    if (ziffern != 0 && skala > 0) wert = ziffern * zehnerpotenz(skala);
    if (skala < 0) wert = ziffern / zehnerpotenz(-skala);
    return {negativ ? -wert : wert, true};
}

std::string preisFormat(double x) {
    rechenwerkEinstellen();
    const bool negativ = std::signbit(x);
    long double m = std::fabs(static_cast<long double>(x));

    int e = 0;
    if (m >= 10) {
        for (;;) {
            const int k = int(long(ilogbl(m)) * 19728 / 65536);
            if (k == 0) break;
            e += k;
            m = m / zehnerpotenz(k);
        }
    }

    const long double skaliert = m * 1e17L;
    long long d = llrintl(skaliert);
    char fuehrend = '0';
    if (d >= 1000000000000000000LL) {
        fuehrend = '1';
        d -= 1000000000000000000LL;
    }
    std::string ziffern = std::to_string(d);
    ziffern.insert(0, 18 - ziffern.size(), '0');

    // Amounts of 10^16 and more need more digits than D has; they are zeros.
    const size_t behalten = size_t(e) + 3;
    if (ziffern.size() < behalten + 1) ziffern.resize(behalten + 1, '0');
    std::string kept = ziffern.substr(0, behalten);
    if (ziffern[behalten] >= '5') {
        size_t j = behalten;
        while (j > 0 && kept[j - 1] == '9') kept[--j] = '0';
        if (j > 0)
            ++kept[j - 1];
        else
            fuehrend = '1';
    }

    std::string text = negativ ? "-" : "";
    if (fuehrend == '1') text += '1';
    text += kept.substr(0, size_t(e) + 1) + "." + kept.substr(size_t(e) + 1, 2);
    if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
    text[5] = ',';
    return text;
}

std::string preisZuText(int32_t hundertstel) {
    rechenwerkEinstellen();
    const long double betrag = static_cast<long double>(hundertstel) / 100;
    return preisFormat(static_cast<double>(betrag));
}

int32_t textZuPreis(const std::string& text) {
    std::string t = text;
    if (t.size() >= 6) t[5] = '.';
    const double wert = static_cast<double>(zahlLesen(t));
    const long double mal100 = static_cast<long double>(wert) * 100;
    const double gerundet = std::nearbyint(static_cast<double>(mal100));
    // A record holds 32 bits; a text beyond them is read like an unreadable one.
    if (!(gerundet >= double(INT32_MIN) && gerundet <= double(INT32_MAX))) return 0;
    return static_cast<int32_t>(gerundet);
}

std::string bedPreisText(double betrag, int prozent) {
    rechenwerkEinstellen();
    const long double faktor = static_cast<long double>(100 - prozent) / 100;
    const long double produkt = faktor * static_cast<long double>(betrag);
    return preisFormat(static_cast<double>(produkt));
}

PreisEingabe preisEingabeLesen(const std::string& feldText) {
    std::string t = feldText;
    if (const size_t komma = t.find(','); komma != std::string::npos) t = t.substr(0, komma) + t.substr(komma + 1, 2);

    PreisEingabe ergebnis;
    const double gelesen = static_cast<double>(zahlLesen(t));
    ergebnis.betrag = static_cast<double>(static_cast<long double>(gelesen) / 100);
    if (!std::isfinite(ergebnis.betrag) || ergebnis.betrag > 99999.0) {
        ergebnis.betrag = 0;
        ergebnis.zuGross = true;
    }
    ergebnis.text = preisFormat(ergebnis.betrag);
    // "-" after seven digits reaches -99999,99: its nine characters would lose the comma's
    // place, so it is refused like an amount that is too large.
    if (ergebnis.text.size() > 8) {
        ergebnis.betrag = 0;
        ergebnis.zuGross = true;
        ergebnis.text = preisFormat(0);
    }
    return ergebnis;
}
