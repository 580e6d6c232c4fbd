// How late the register simulator sees the sender's data ticks on a pseudo-terminal, which is
// what its tolerance for early-looking ticks has to cover. The project's engine sends real
// transfers at delay 1, all four layouts side by side, to registers run by kasseBetreiben; the
// engine's one-byte writes are timed as the call returns (write() is replaced in this
// program), and each tick's lateness is the time from there to the register seeing it: the
// sender counts its next tick from the end of its writes, so that is what the first tick's
// lateness has to be measured from.
// Also how early any tick looks against the first one, as the register checks it, without a
// tolerance, as the register checks and against the first tick alone. Figures only, nothing
// asserted.
//
//   bench_kassentakt [--runden N] [--last N] [--kurz]
//     --runden N  rounds of the four transfers (default 2)
//     --last N    N threads spinning meanwhile, to load the machine more (default 0)
//     --kurz      only the two default-text layouts
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "core/uebertragung/Sendeformat.h"
#include "core/uebertragung/Uebertragung.h"
#include "kasse/Kassenbetrieb.h"
#include "support/Sendefelder.h"
#include "support/TestUmgebung.h"

namespace {

using Uhr = std::chrono::steady_clock;

double ms(Uhr::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// When each one-byte write call on the registers' devices returned, per device: the engine
// counts the next tick from there, and the byte is in the line by then.
struct Schreibzeiten {
    std::mutex m;
    std::map<dev_t, std::vector<Uhr::time_point>> jeGeraet;

    // The device's number, kept: the device is gone once its register has ended.
    dev_t beobachten(const std::string& pfad) {
        struct stat st {};
        ::stat(pfad.c_str(), &st);
        std::lock_guard<std::mutex> l(m);
        jeGeraet[st.st_rdev].clear();
        return st.st_rdev;
    }
    std::vector<Uhr::time_point> von(dev_t geraet) {
        std::lock_guard<std::mutex> l(m);
        return jeGeraet[geraet];
    }
} schreibzeiten;

std::string ladezustand() {
    std::ifstream f("/proc/loadavg");
    std::string eins, fuenf;
    f >> eins >> fuenf;
    return eins + " " + fuenf;
}

struct Layout {
    int tasten;
    bool vorgabe;
};

struct Messung {
    Layout layout;
    Kassenlauf lauf;
    std::vector<double> spaet;   // per tick: seen after its write returned, ms
    double fensterSpaet = 0;     // of every 8 ticks in a row the least late; the worst of these, ms
    double vorsprung = 0;        // the most any tick looked early, as the register checks, ms
    double vorsprungErster = 0;  // the same against the first tick alone, ms
};

// One register and the engine sending to it, on COM `com`.
class Strecke {
public:
    Strecke(int com, Layout layout) : com(com), layout(layout) {
        Kassenvorgaben v;
        v.kasse.tasten = layout.tasten;
        v.kasse.vorgabe = layout.vorgabe;
        v.kasse.verzoegerung = 1;
        m_lauf = std::async(std::launch::async, [this, v] {
            Kassenausgabe aus;
            aus.bereit = [this](const std::string&, const std::string& geraet) { m_pfad.set_value(geraet); };
            aus.block = [this](const Kassenempfang::Block& b) { m_block = b; };
            return kasseBetreiben(v, aus, -1);
        });
    }

    // Once the register is ready: the engine, activated and started.
    void starten() {
        m_geraet = m_pfad.get_future().get();
        m_nummer = schreibzeiten.beobachten(m_geraet);
        qputenv(("BONOMAT_COM" + std::to_string(com)).c_str(), QByteArray::fromStdString(m_geraet));
        m_kern = std::make_unique<Uebertragung>();
        m_kern->aktivieren(layout.tasten, layout.vorgabe, {com, 1});
        m_kern->versuchen(sendeFelder("TAKT"));
    }

    bool fertig() const { return m_lauf.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    Messung auswerten() {
        Messung m{layout, m_lauf.get(), {}, 0, ms(m_block.vorsprung), 0};
        m_kern.reset();
        const auto writes = schreibzeiten.von(m_nummer);  // the type byte, then the data bytes
        const Kassentyp typ = Kassentyp::ausTastenzahl(layout.tasten);
        const auto jeTakt = size_t(Sendeformat::bytesJeTakt(typ));
        const auto p = Sendeformat::taktabstand(1);
        for (size_t k = 0; k < m_block.takte.size(); ++k) {
            const size_t w = 1 + k * jeTakt + jeTakt - 1;  // the tick's last write
            if (w < writes.size()) m.spaet.push_back(ms(m_block.takte[k] - writes[w]));
            const double v = ms(m_block.takte.front() + p * int64_t(k) - m_block.takte[k]);
            if (k == 0 || v > m.vorsprungErster) m.vorsprungErster = v;
        }
        for (size_t k = 8; k <= m.spaet.size(); ++k)
            m.fensterSpaet =
                std::max(m.fensterSpaet, *std::min_element(m.spaet.begin() + long(k - 8), m.spaet.begin() + long(k)));
        return m;
    }

private:
    const int com;
    const Layout layout;
    std::promise<std::string> m_pfad;
    std::future<Kassenlauf> m_lauf;
    std::string m_geraet;
    dev_t m_nummer = 0;
    std::unique_ptr<Uebertragung> m_kern;
    Kassenempfang::Block m_block;
};

double perzentil(std::vector<double> w, double p) {
    if (w.empty()) return 0;
    std::sort(w.begin(), w.end());
    return w[std::min(w.size() - 1, size_t(p * double(w.size())))];
}

}  // namespace

extern "C" ssize_t write(int fd, const void* puffer, size_t n) {
    using Echt = ssize_t (*)(int, const void*, size_t);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "write"));
    struct stat st {};
    const bool einzeln = n == 1 && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    const ssize_t r = echt(fd, puffer, n);
    const auto ende = Uhr::now();
    if (einzeln) {
        std::lock_guard<std::mutex> l(schreibzeiten.m);
        if (auto it = schreibzeiten.jeGeraet.find(st.st_rdev); it != schreibzeiten.jeGeraet.end())
            it->second.push_back(ende);
    }
    return r;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runden = 2, last = 0;
    bool kurz = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runden") && i + 1 < argc)
            runden = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--last") && i + 1 < argc)
            last = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--kurz"))
            kurz = true;
    }
    TestUmgebung umgebung;
    std::vector<Layout> layouts = {{20, true}, {32, true}};
    if (!kurz) layouts.insert(layouts.end(), {{20, false}, {32, false}});

    std::atomic<bool> ende{false};
    std::vector<std::thread> lastFaeden;
    for (int i = 0; i < last; ++i)
        lastFaeden.emplace_back([&] {
            while (!ende.load(std::memory_order_relaxed)) {
            }
        });

    std::printf("delay 1 (30 ms a tick), tolerance %lld ms, %d spinning threads, load average at start %s\n",
                (long long)taktToleranz.count(), last, ladezustand().c_str());
    std::printf("lateness of seeing a tick after its write returned, and how early a tick looked (ms)\n");
    std::printf("%-16s %6s %8s %8s %8s %8s %10s %10s %10s  %s\n", "layout", "ticks", "first", "median", "99th", "worst",
                "best-of-8", "early", "early(1st)", "result");
    std::vector<Messung> alle;
    for (int r = 0; r < runden; ++r) {
        std::vector<std::unique_ptr<Strecke>> strecken;
        for (size_t i = 0; i < layouts.size(); ++i)
            strecken.push_back(std::make_unique<Strecke>(int(i) + 1, layouts[i]));
        for (auto& s : strecken) s->starten();
        while (!std::all_of(strecken.begin(), strecken.end(), [](auto& s) { return s->fertig(); })) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        for (auto& s : strecken) {
            Messung m = s->auswerten();
            char name[32];
            std::snprintf(name, sizeof name, "%d %s", m.layout.tasten, m.layout.vorgabe ? "default texts" : "normal");
            std::printf("%-16s %6zu %8.3f %8.3f %8.3f %8.3f %10.3f %10.3f %10.3f  %s\n", name, m.spaet.size(),
                        m.spaet.empty() ? 0.0 : m.spaet.front(), perzentil(m.spaet, 0.5), perzentil(m.spaet, 0.99),
                        m.spaet.empty() ? 0.0 : *std::max_element(m.spaet.begin(), m.spaet.end()), m.fensterSpaet,
                        m.vorsprung, m.vorsprungErster,
                        m.lauf.ende == Kassenende::Programmiert ? "ok" : m.lauf.grund.c_str());
            alle.push_back(std::move(m));
        }
    }
    ende = true;
    for (auto& t : lastFaeden) t.join();

    double erster = 0, schlimmster = 0, fenster = 0, vorsprung = -1e9, vorsprungErster = -1e9;
    size_t takte = 0;
    int fehlerhaft = 0;
    std::vector<double> jeder;
    for (const Messung& m : alle) {
        if (!m.spaet.empty()) erster = std::max(erster, m.spaet.front());
        for (double s : m.spaet) schlimmster = std::max(schlimmster, s);
        jeder.insert(jeder.end(), m.spaet.begin(), m.spaet.end());
        fenster = std::max(fenster, m.fensterSpaet);
        vorsprung = std::max(vorsprung, m.vorsprung);
        vorsprungErster = std::max(vorsprungErster, m.vorsprungErster);
        takte += m.spaet.size();
        fehlerhaft += m.lauf.ende != Kassenende::Programmiert;
    }
    std::printf("\n%zu transfers, %zu ticks, load average at the end %s\n", alle.size(), takte, ladezustand().c_str());
    std::printf(
        "lateness of seeing a tick: any tick median %.3f, 99.9th %.3f, worst %.3f ms; first tick at worst %.3f ms\n",
        perzentil(jeder, 0.5), perzentil(jeder, 0.999), schlimmster, erster);
    std::printf("least late of 8 ticks in a row, at worst: %.3f ms (what the tolerance has to cover)\n", fenster);
    std::printf("early-looking tick at worst: %.3f ms as checked; %.3f ms against the first tick alone\n", vorsprung,
                vorsprungErster);
    std::printf("tolerance / worst least-late-of-8: %.1f; tolerance / period: %.2f; transfers failed: %d\n",
                fenster > 0 ? double(taktToleranz.count()) / fenster : 0.0, double(taktToleranz.count()) / 30.0,
                fehlerhaft);
    return 0;
}
