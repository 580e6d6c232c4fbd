// Start-up of the program against two yardsticks: a bare Qt window, and the same window with
// text (a bold 22-pixel line and one in the default font, the least any window with a caption
// pays for the toolkit's font database). Measured are the time from starting the process to
// its first window shown, and the peak memory (maximum resident set) of the process. Runs take
// turns; the ratios of the medians are printed. First on the offscreen platform, then, where
// xvfb-run is installed, on a real X display: the benchmark runs itself again under xvfb-run
// with the argument --x11.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
Lauf messen(const char* programm, const char* argument = nullptr) {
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
double median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? double(v[m]) : (double(v[m - 1]) + double(v[m])) / 2;
}

void zeile(const char* was, double programm, double mass, double ziel) {
    const double verhaeltnis = programm / mass;
    std::printf("  %-34s %.2f (goal <= %.2f: %s)\n", was, verhaeltnis, ziel, verhaeltnis <= ziel ? "met" : "missed");
}

struct Kandidat {
    const char* programm;
    const char* argument;
    std::vector<double> ms;
    std::vector<long> kb;
};

// Starts the program and both yardsticks `runden` times each, taking turns, and prints the
// medians and the ratios.
void vergleichen(const char* plattform, int runden) {
    Kandidat kandidaten[] = {
        {BENCH_PROGRAMM, nullptr, {}, {}}, {BENCH_LEER, nullptr, {}, {}}, {BENCH_LEER, "text", {}, {}}};
    // One untimed start of each first, so that none pays for cold caches.
    for (Kandidat& k : kandidaten) messen(k.programm, k.argument);
    for (int i = 0; i < runden; ++i) {
        // Each round in another order, so that none always follows the same one.
        for (int j = 0; j < 3; ++j) {
            Kandidat& k = kandidaten[(i + j) % 3];
            const Lauf l = messen(k.programm, k.argument);
            k.ms.push_back(l.ms);
            k.kb.push_back(l.spitzeKb);
        }
    }
    std::printf("start-up on the %s platform, medians of %d runs each:\n", plattform, runden);
    const char* namen[] = {"program", "bare window", "text window"};
    for (int n = 0; n < 3; ++n)
        std::printf("  %-12s %7.1f ms to the first window shown, %6.1f MiB peak memory\n", namen[n],
                    median(kandidaten[n].ms), median(kandidaten[n].kb) / 1024);
    const Kandidat &programm = kandidaten[0], &leer = kandidaten[1], &text = kandidaten[2];
    zeile("start-up against the bare window", median(programm.ms), median(leer.ms), 1.3);
    zeile("memory against the bare window", median(programm.kb), median(leer.kb), 1.25);
    zeile("start-up against the text window", median(programm.ms), median(text.ms), 1.1);
    zeile("memory against the text window", median(programm.kb), median(text.kb), 1.1);
}

// This benchmark again, under xvfb-run on an X display of its own; false when xvfb-run is missing.
bool unterXvfb(const char* selbst, int& status) {
    char* argv[] = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>(selbst),
                    const_cast<char*>("--x11"), nullptr};
    pid_t kind = 0;
    if (::posix_spawnp(&kind, "xvfb-run", nullptr, nullptr, argv, environ) != 0) return false;
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool x11 = argc > 1 && std::strcmp(argv[1], "--x11") == 0;
    try {
        // A private program directory (settings, single-instance lock) and working directory.
        TestUmgebung umgebung;
        Umgebungsvariable plattform("QT_QPA_PLATFORM", x11 ? "xcb" : "offscreen");
        vergleichen(x11 ? "X display (xcb)" : "offscreen", 15);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (x11) return 0;
    std::fflush(stdout);
    int status = 0;
    // Resolved here: in xvfb-run's shell /proc/self/exe would be that shell.
    if (!unterXvfb(std::filesystem::read_symlink("/proc/self/exe").c_str(), status)) {
        std::printf("no X display measured: xvfb-run is missing (Debian package xvfb)\n");
        return 0;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
