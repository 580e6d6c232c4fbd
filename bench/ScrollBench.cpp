// One vertical scroll step of the five-text layout (32 keys) against one plain repaint of the
// same window, measured in the same run; prints the ratio of the medians.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Typauswahl.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Tastenrasterteile.h"

namespace {
double median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]);
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FensterUmgebung umgebung;
    programm().ersterStartVorbereiten(32);
    einstellungenAendern([&](Einstellungswerte& w) { w.fuenfTexte = true; });
    programm().editor().show();
    QApplication::processEvents();

    const int runden = 400;
    std::vector<qint64> schritt, neuZeichnen;
    QElapsedTimer t;
    for (int i = 0; i < runden; ++i) {
        const int p = 15 + (i % 34 < 17 ? i % 17 + 1 : 17 - i % 17);  // up and down the range
        t.start();
        zeilenLeiste(programm().editor().raster())->setValue(p);
        programm().editor().repaint();
        schritt.push_back(t.nsecsElapsed());
        t.start();
        programm().editor().repaint();
        neuZeichnen.push_back(t.nsecsElapsed());
    }
    const double a = median(schritt), b = median(neuZeichnen);
    std::printf("scroll step (incl. repaint): %.0f us, plain repaint: %.0f us, ratio %.2f\n", a / 1000, b / 1000,
                a / b);

    return 0;
}
