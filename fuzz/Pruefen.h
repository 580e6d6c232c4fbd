#pragma once
#include <cstdio>
#include <cstdlib>

// A broken invariant counts like a crash: libFuzzer stops and keeps the input that broke it.
inline void pruefen(bool gilt, const char* invariante) {
    if (gilt) return;
    std::fprintf(stderr, "broken invariant: %s\n", invariante);
    std::abort();
}
