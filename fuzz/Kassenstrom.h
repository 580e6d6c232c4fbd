#pragma once
// The byte stream a register hears, as a fuzz input: one configuration byte, then chunks of
// [length 0..16][time since the chunk before, in 2 ms steps][the bytes that arrived together].
#include <cstdint>
#include <string>
#include <vector>

struct Kassenstrom {
    int tasten = 32;
    bool vorgabe = false;
    bool jederTyp = false;
    int verzoegerung = 1;
    struct Stueck {
        int abstandMs = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<Stueck> stuecke;
};

inline Kassenstrom kassenstromLesen(const uint8_t* daten, size_t n) {
    Kassenstrom s;
    if (n == 0) return s;
    s.tasten = daten[0] & 1 ? 20 : 32;
    s.vorgabe = daten[0] & 2;
    s.jederTyp = daten[0] & 4;
    s.verzoegerung = 1 + ((daten[0] >> 3) & 3);
    size_t i = 1;
    while (i + 2 <= n) {
        Kassenstrom::Stueck st;
        const size_t laenge = daten[i] % 17;
        st.abstandMs = 2 * daten[i + 1];
        i += 2;
        for (size_t j = 0; j < laenge && i < n; ++j) st.bytes.push_back(daten[i++]);
        s.stuecke.push_back(std::move(st));
    }
    return s;
}

inline std::string kassenstromSchreiben(const Kassenstrom& s) {
    std::string b(1, char((s.tasten == 20 ? 1 : 0) | (s.vorgabe ? 2 : 0) | (s.jederTyp ? 4 : 0) |
                          ((s.verzoegerung - 1) & 3) << 3));
    for (const Kassenstrom::Stueck& st : s.stuecke) {
        b += char(st.bytes.size());
        b += char(st.abstandMs / 2);
        b.append(st.bytes.begin(), st.bytes.end());
    }
    return b;
}
