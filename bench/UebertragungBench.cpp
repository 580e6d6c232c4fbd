// Transfer pacing over a pseudo-terminal: a 32-key default-text transmission (407 ticks) at
// delay 1, timed at the program (each tick's write) and at the register (each byte's arrival),
// as ratios to the nominal gap of 30 ms. Then the CPU time of a handshake nobody answers.
#include <sys/resource.h>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include "support/FensterUmgebung.h"
#include "gui/Editorfenster.h"
#include "gui/Uebertragungsfenster.h"
#include "gui/Einstellungsfenster.h"
#include "support/PtyKasse.h"
#include "support/TestUmgebung.h"

namespace {

using Uhr = std::chrono::steady_clock;

double Ms(Uhr::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuMs() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e6 + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec)) / 1e3;
}

void Bericht(const char* wo, const std::vector<Uhr::time_point>& ticks, double nominal) {
    std::vector<double> abstand;
    for (size_t i = 1; i < ticks.size(); ++i) abstand.push_back(Ms(ticks[i] - ticks[i - 1]));
    std::vector<double> sortiert = abstand;
    std::sort(sortiert.begin(), sortiert.end());
    const double summe = Ms(ticks.back() - ticks.front());
    std::printf("%-9s ticks %zu  gap min/nominal %.4f  median/nominal %.4f  max/nominal %.3f  total/nominal %.4f\n",
                wo, ticks.size(), sortiert.front() / nominal, sortiert[sortiert.size() / 2] / nominal,
                sortiert.back() / nominal, summe / (nominal * double(abstand.size())));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestUmgebung umgebung;
    TD().TestModus(true);
    PtyKasse kasse;
    qputenv("BONOMAT_COM1", QByteArray::fromStdString(kasse.Pfad()));
    FormulareErzeugen();
    P().Einstellungen().werte.ComNummer = 1;
    P().Einstellungen().werte.Verzoegerung = 1;
    const double nominal = 1 * 10 + 20;
    P().Editor().Dokument().KeyCount = 32;
    P().Editor().Dokument().VorgabeModus = true;
    FeldTexte felder;
    felder[1] = "BENCH";
    for (int k = 1; k <= 32; ++k) felder[size_t(TextFeld(1, k))] = "TASTE " + std::to_string(k);
    P().Editor().FelderSetzen(felder);

    // The program's ticks: each data tick moves the progress bar right after its write.
    std::vector<Uhr::time_point> programm;
    QObject::connect(P().Uebertragung().ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
        if (v > 2) programm.push_back(Uhr::now());
    });
    QTimer::singleShot(0, Form5, [] { P().Uebertragung().Button1->click(); });
    QTimer beobachter;
    QObject::connect(&beobachter, &QTimer::timeout, [] {
        if (P().Uebertragung().Label1->text() == QStringLiteral("Daten übertragen und")) P().Uebertragung().reject();
    });
    beobachter.start(50);
    const double cpuVorher = CpuMs();
    P().Uebertragung().ModalZeigen();
    beobachter.stop();
    const double cpuUebertragung = CpuMs() - cpuVorher;
    if (!kasse.BlockAbwarten(std::chrono::milliseconds(3000)) || !kasse.LetzterBlock()->ok()) {
        std::fprintf(stderr, "the register did not receive a correct block\n");
        return 1;
    }

    const auto alle = kasse.Empfangen();
    const auto zeiten = kasse.Zeiten();
    const size_t typ = size_t(std::find(alle.begin(), alle.end(), uint8_t(0x07)) - alle.begin());
    std::vector<Uhr::time_point> ankunft(zeiten.begin() + long(typ) + 1, zeiten.end());

    std::printf("transfer: 32 keys, default texts, delay 1 (nominal gap %.0f ms)\n", nominal);
    Bericht("program", programm, nominal);
    Bericht("register", ankunft, nominal);
    std::printf("first tick after the type byte at the register: %.1f ms (nominal 330 + answer)\n",
                Ms(ankunft.front() - zeiten[typ]));
    std::printf("CPU during the whole showing: %.0f ms for %.0f ms\n", cpuUebertragung,
                Ms(ankunft.back() - zeiten.front()));

    // A handshake nobody answers.
    kasse.Antwort({});
    kasse.Abbrechen();
    P().Uebertragung().FormActivate();
    P().Uebertragung().Timer1Timer();
    const double cpu = CpuMs();
    const auto start = Uhr::now();
    P().Uebertragung().Timer2Timer();
    const double wand = Ms(Uhr::now() - start);
    std::printf("unanswered handshake: %.0f ms wall, %.2f ms CPU (%s)\n", wand, CpuMs() - cpu,
                P().Uebertragung().Label3->text().toUtf8().constData());
    FormulareFreigeben();
    return 0;
}
