// bonomat-cli's export and import of a 32-key file against the same program printing its help:
// the work itself is tiny, so both should cost no more than starting the program. Runs take
// turns, each a fresh process; the ratios of the medians are printed (goal: below 1.5).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>
#include "core/daten/KassenDaten.h"
#include "support/TestUmgebung.h"
#include "support/Testdaten.h"

// Each measurement runs bonomat-cli as a child process with its output discarded and times it by
// wall clock from spawn to exit. main first writes a sample register file into a private test
// directory, then makes one untimed export. After that it runs the three kinds of call once per
// round, in turn, and prints each kind's median beside the ratio to `--help`. Any failed start or
// nonzero exit throws and ends the run.
extern char** environ;

namespace {

// Takes the vector by value so that `data()` yields writable `char*` for argv. `argv[0]` must be a
// path, since `posix_spawn` does not search PATH.
double messen(std::vector<std::string> argumente) {
    std::vector<char*> argv;
    for (std::string& a : argumente) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    // Discarding stdout and stderr keeps terminal output out of the measured time.
    posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&aktionen, 2, "/dev/null", O_WRONLY, 0);
    const auto anfang = std::chrono::steady_clock::now();
    pid_t kind = 0;
    const int fehler = ::posix_spawn(&kind, argv[0], &aktionen, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&aktionen);
    if (fehler != 0) throw std::runtime_error("cannot start " + argumente[0]);
    int status = 0;
    // Retries only when the wait was interrupted by a signal, so `status` is read from a reaped
    // child.
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    const auto ende = std::chrono::steady_clock::now();
    // Every call passes at least two arguments, so `argumente[1]` names the subcommand.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argumente[1] + " did not end cleanly");
    return std::chrono::duration<double, std::milli>(ende - anfang).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper middle, e.g. index 2 of four sorted values.
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument gives 0 from `atoi` and is raised to 3, as is "1"; with no argument,
    // 30 rounds.
    const int runden = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    TestUmgebung umgebung;
    const std::string kas = umgebung.pfad("bench.KAS").toStdString();
    const std::string csv = umgebung.pfad("bench.csv").toStdString();
    const std::string ziel = umgebung.pfad("ziel.KAS").toStdString();
    dateiSchreiben(QString::fromStdString(kas), kassenDatenKodieren(beispielDaten(10)));
    const std::string cli = BONOMAT_CLI;
    messen({cli, "export", kas, "-o", csv});  // warms the caches for all three

    std::vector<double> hilfe, ausfuhr, einfuhr;
    // Interleaving spreads slow drift of the machine over all three kinds alike.
    for (int i = 0; i < runden; ++i) {
        hilfe.push_back(messen({cli, "--help"}));
        ausfuhr.push_back(messen({cli, "export", kas, "-o", csv}));
        einfuhr.push_back(messen({cli, "import", csv, "-o", ziel, "--unveraendert"}));
    }
    const double h = median(hilfe), e = median(ausfuhr), i = median(einfuhr);
    std::printf("bonomat-cli, %d runs each, medians:\n", runden);
    std::printf("  --help  %7.2f ms\n", h);
    std::printf("  export  %7.2f ms  %.2fx of --help (goal < 1.5x)\n", e, e / h);
    std::printf("  import  %7.2f ms  %.2fx of --help (goal < 1.5x)\n", i, i / h);
    return 0;
}
