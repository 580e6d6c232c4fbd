// Transfer pacing over a pseudo-terminal: a 32-key default-text transmission (407 ticks) at
// delay 1, shown in the transfer window, timed at the program (each data byte's write call)
// and at the register (each byte's arrival), as ratios to the nominal gap of 30 ms. Then an
// unanswered handshake: its length and CPU time. Throughout, how late a 10 ms timer of the
// GUI thread comes: the GUI must not wait for the transfer.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>
#include "core/uebertragung/Sendeformat.h"
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Uebertragungsfenster.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/PtyKasse.h"
#include "support/TestUmgebung.h"
#include "support/Uebertragungsfensterteile.h"

namespace {

using Uhr = std::chrono::steady_clock;
using Phase = Uebertragung::Phase;

double ms(Uhr::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double cpuMs() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e6 + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec)) /
           1e3;
}

// The one-byte writes to the register's device, timed as the call is made. The engine writes
// from its own thread; catching the call itself needs no hook in the program, only this
// one object that the replaced write() below can reach.
struct Schreibzeiten {
    std::mutex m;
    dev_t geraet = 0;
    std::vector<Uhr::time_point> zeiten;  // when each call began
    std::vector<Uhr::time_point> enden;   // and when it returned

    bool istGeraet(int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == geraet;
    }
} schreibzeiten;

// How late a periodic 10 ms timer of the GUI thread fires, at worst, between Anfang and Ende.
class Taktmesser {
public:
    Taktmesser() {
        m_takt.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_takt, &QTimer::timeout, [this] {
            const auto jetzt = Uhr::now();
            m_schlimmste = std::max(m_schlimmste, jetzt - m_letzter - intervall);
            m_letzter = jetzt;
        });
        m_takt.start(intervall);
    }
    void anfang() {
        m_schlimmste = {};
        m_letzter = Uhr::now();
    }
    // Counts the wait still open at the end too: a GUI that is stuck does not fire at all.
    double ende() { return ms(std::max(m_schlimmste, Uhr::now() - m_letzter - intervall)); }

private:
    static constexpr std::chrono::milliseconds intervall{10};
    QTimer m_takt;
    Uhr::time_point m_letzter = Uhr::now();
    Uhr::duration m_schlimmste{};
};

void bericht(const char* wo, const std::vector<Uhr::time_point>& ticks, double nominal) {
    std::vector<double> abstand;
    for (size_t i = 1; i < ticks.size(); ++i) abstand.push_back(ms(ticks[i] - ticks[i - 1]));
    std::vector<double> sortiert = abstand;
    std::sort(sortiert.begin(), sortiert.end());
    const double summe = ms(ticks.back() - ticks.front());
    std::printf("%-9s ticks %zu  gap min/nominal %.4f  median/nominal %.4f  max/nominal %.3f  total/nominal %.4f\n", wo,
                ticks.size(), sortiert.front() / nominal, sortiert[sortiert.size() / 2] / nominal,
                sortiert.back() / nominal, summe / (nominal * double(abstand.size())));
}

// Shows the window, presses "Senden" and closes the window when the engine reaches `ende`.
void zeigen(Phase ende) {
    QTimer::singleShot(0, &programm().uebertragung(), [] { sendenKnopf(programm().uebertragung())->click(); });
    auto verbindung = QObject::connect(&programm().uebertragungssitzung().uebertragung(), &Uebertragung::phaseGeaendert,
                                       &programm().uebertragung(), [ende](Phase p) {
                                           if (p == ende) programm().uebertragung().reject();
                                       });
    programm().editor().senden();
    QObject::disconnect(verbindung);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* puffer, size_t n) {
    using Echt = ssize_t (*)(int, const void*, size_t);
    static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "write"));
    const bool geraet = n == 1 && schreibzeiten.istGeraet(fd);  // before the clock starts
    const auto anfang = Uhr::now();
    const ssize_t r = echt(fd, puffer, n);
    const auto ende = Uhr::now();
    if (geraet) {
        std::lock_guard<std::mutex> l(schreibzeiten.m);
        schreibzeiten.zeiten.push_back(anfang);
        schreibzeiten.enden.push_back(ende);
    }
    return r;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FensterUmgebung umgebung;
    PtyKasse kasse;
    struct stat st {};
    ::stat(kasse.pfad().c_str(), &st);
    schreibzeiten.geraet = st.st_rdev;
    qputenv("BONOMAT_COM1", QByteArray::fromStdString(kasse.pfad()));
    einstellungenAendern([&](Einstellungswerte& w) {
        w.comNummer = 1;
        w.verzoegerung = 1;
    });
    const double nominal = double(Sendeformat::taktabstand(1).count());
    programm().editor().dokument().typSetzen(Kassentyp::ausTastenzahl(32));
    programm().editor().dokument().vorgabeModusSetzen(true);
    FeldTexte felder;
    felder[1] = "BENCH";
    for (int k = 1; k <= 32; ++k) felder[size_t(textFeld(1, k))] = "TASTE " + std::to_string(k);
    programm().editor().dokument().felderSetzen(felder);

    Taktmesser gui;
    double guiHandshake = 0, guiDaten = 0;
    auto messen = QObject::connect(&programm().uebertragungssitzung().uebertragung(), &Uebertragung::phaseGeaendert,
                                   [&](Phase p) {
                                       if (p == Phase::AntwortAbwarten || p == Phase::Senden) gui.anfang();
                                       if (p == Phase::Senden || p == Phase::KeineAntwort) guiHandshake = gui.ende();
                                       if (p == Phase::Fertig) guiDaten = gui.ende();
                                   });
    const double cpuVorher = cpuMs();
    zeigen(Phase::Fertig);
    const double cpuUebertragung = cpuMs() - cpuVorher;
    if (!kasse.blockAbwarten(std::chrono::milliseconds(3000)) || !kasse.letzterBlock()->ok()) {
        std::fprintf(stderr, "the register did not receive a correct block\n");
        return 1;
    }

    const auto alle = kasse.empfangen();
    const auto zeiten = kasse.zeiten();
    const size_t typ = size_t(std::find(alle.begin(), alle.end(), uint8_t(0x07)) - alle.begin());
    std::vector<Uhr::time_point> ankunft(zeiten.begin() + long(typ) + 1, zeiten.end());
    std::vector<Uhr::time_point> programmZeiten;
    std::vector<double> schreibdauer;
    {
        std::lock_guard<std::mutex> l(schreibzeiten.m);
        const auto& z = schreibzeiten.zeiten;
        programmZeiten.assign(z.begin() + 1, z.end());  // after the type byte
        for (size_t i = 1; i < z.size(); ++i) schreibdauer.push_back(ms(schreibzeiten.enden[i] - z[i]) * 1000);
        std::sort(schreibdauer.begin(), schreibdauer.end());
    }

    std::printf("transfer: 32 keys, default texts, delay 1 (nominal gap %.0f ms)\n", nominal);
    bericht("program", programmZeiten, nominal);
    bericht("register", ankunft, nominal);
    // Part of every gap: the next tick is counted from the end of the writes.
    std::printf("write call: median %.1f us, 90th percentile %.1f us\n", schreibdauer[schreibdauer.size() / 2],
                schreibdauer[schreibdauer.size() * 9 / 10]);
    std::printf("first tick after the type byte at the register: %.1f ms (nominal %d + answer)\n",
                ms(ankunft.front() - zeiten[typ]), int(Sendeformat::ersterTakt.count()));
    std::printf("CPU during the whole showing: %.0f ms for %.0f ms\n", cpuUebertragung,
                ms(ankunft.back() - zeiten.front()));
    std::printf("GUI timer of 10 ms, latest: %.1f ms during the handshake, %.1f ms during the data phase\n",
                guiHandshake, guiDaten);

    // A handshake nobody answers.
    kasse.antwort({});
    kasse.abbrechen();
    double cpuAnfang = 0, cpuHandshake = 0;
    Uhr::time_point anfang, ende;
    auto handshake = QObject::connect(&programm().uebertragungssitzung().uebertragung(), &Uebertragung::phaseGeaendert,
                                      [&](Phase p) {
                                          if (p == Phase::AntwortAbwarten) {
                                              anfang = Uhr::now();
                                              cpuAnfang = cpuMs();
                                          }
                                          if (p == Phase::KeineAntwort) {
                                              ende = Uhr::now();
                                              cpuHandshake = cpuMs() - cpuAnfang;
                                          }
                                      });
    zeigen(Phase::KeineAntwort);
    QObject::disconnect(handshake);
    QObject::disconnect(messen);
    std::printf("unanswered handshake: %.0f ms wall, %.2f ms CPU, GUI timer at worst %.1f ms late (%s)\n",
                ms(ende - anfang), cpuHandshake, guiHandshake,
                warnzeile(programm().uebertragung())->text().toUtf8().constData());
    return 0;
}
