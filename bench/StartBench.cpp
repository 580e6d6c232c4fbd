// Start-up of the program against a bare Qt window, both on the offscreen platform: the time
// from starting the process to its first window shown, and the peak memory (maximum resident
// set) of the process. A third program, the bare window with one line of text, shows how much
// of the difference is the toolkit's font loading, which any window with text pays. Runs
// take turns; the ratios of the medians are printed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>
#include "support/TestUmgebung.h"

extern char** environ;

namespace {

struct Lauf {
    double ms;      // start to first window shown
    long spitzeKb;  // maximum resident set, KiB
};

// Starts `programm` with its report pipe as descriptor 3 and its output discarded.
Lauf Messen(const char* programm, const char* argument = nullptr) {
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, rohr[1], 3);
    posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&aktionen, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(programm), const_cast<char*>(argument), nullptr};

    const auto anfang = std::chrono::steady_clock::now();
    pid_t kind = 0;
    const int fehler = ::posix_spawn(&kind, programm, &aktionen, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&aktionen);
    ::close(rohr[1]);
    if (fehler != 0) throw std::runtime_error(std::string("cannot start ") + programm);
    char zeichen = 0;
    ssize_t n;
    while ((n = ::read(rohr[0], &zeichen, 1)) < 0 && errno == EINTR) {
    }
    const auto gezeigt = std::chrono::steady_clock::now();
    ::close(rohr[0]);

    int status = 0;
    rusage verbrauch{};
    while (::wait4(kind, &status, 0, &verbrauch) < 0 && errno == EINTR) {
    }
    if (n != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(programm) + " did not report its window and end cleanly");
    return {std::chrono::duration<double, std::milli>(gezeigt - anfang).count(), verbrauch.ru_maxrss};
}

template <class T>
double Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? double(v[m]) : (double(v[m - 1]) + double(v[m])) / 2;
}

void Zeile(const char* was, double programm, double leer, const char* einheit, double ziel) {
    const double verhaeltnis = programm / leer;
    std::printf("%-22s program %8.1f %s, bare window %8.1f %s, ratio %.2f (goal <= %.2f: %s)\n", was, programm,
                einheit, leer, einheit, verhaeltnis, ziel, verhaeltnis <= ziel ? "met" : "missed");
}

}  // namespace

int main() {
    // A private program directory (settings, single-instance lock) and working directory.
    TestUmgebung umgebung;
    Umgebungsvariable plattform("QT_QPA_PLATFORM", "offscreen");

    struct Kandidat {
        const char* programm;
        const char* argument;
        std::vector<double> ms;
        std::vector<long> kb;
    } kandidaten[] = {{BENCH_PROGRAMM, nullptr, {}, {}}, {BENCH_LEER, nullptr, {}, {}}, {BENCH_LEER, "text", {}, {}}};
    const int runden = 15;
    try {
        // One untimed start of each first, so that none pays for cold caches.
        for (Kandidat& k : kandidaten) Messen(k.programm, k.argument);
        for (int i = 0; i < runden; ++i) {
            // Each round in another order, so that none always follows the same one.
            for (int j = 0; j < 3; ++j) {
                Kandidat& k = kandidaten[(i + j) % 3];
                const Lauf l = Messen(k.programm, k.argument);
                k.ms.push_back(l.ms);
                k.kb.push_back(l.spitzeKb);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const Kandidat &programm = kandidaten[0], &leer = kandidaten[1], &text = kandidaten[2];
    std::printf("start-up, medians of %d runs each on the offscreen platform:\n", runden);
    Zeile("start to first window", Median(programm.ms), Median(leer.ms), "ms", 1.3);
    Zeile("peak memory", Median(programm.kb) / 1024, Median(leer.kb) / 1024, "MiB", 1.25);
    std::printf("bare window with one line of text: %.1f ms (ratio %.2f to the bare window), %.1f MiB;\n"
                "program against it: start ratio %.2f, memory ratio %.2f\n",
                Median(text.ms), Median(text.ms) / Median(leer.ms), Median(text.kb) / 1024,
                Median(programm.ms) / Median(text.ms), Median(programm.kb) / Median(text.kb));
    return 0;
}
