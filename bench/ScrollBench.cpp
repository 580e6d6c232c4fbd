// One vertical scroll step of the five-text layout (32 keys) against one plain repaint of the
// same window, measured in the same run; prints the ratio of the medians.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "gui/Typauswahl.h"
#include "gui/Editorfenster.h"
#include "support/Tastenrasterteile.h"
#include "gui/Einstellungsfenster.h"

namespace {
double Median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]);
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FensterUmgebung umgebung;
    P().ErsterStartVorbereiten(32);
    einstellungenAendern([&](Einstellungswerte& w) { w.FuenfTexte = true; });
    P().Editor().show();
    QApplication::processEvents();

    const int runden = 400;
    std::vector<qint64> schritt, neuZeichnen;
    QElapsedTimer t;
    for (int i = 0; i < runden; ++i) {
        const int p = 15 + (i % 34 < 17 ? i % 17 + 1 : 17 - i % 17);  // up and down the range
        t.start();
        zeilenLeiste(P().Editor().raster())->setValue(p);
        P().Editor().repaint();
        schritt.push_back(t.nsecsElapsed());
        t.start();
        P().Editor().repaint();
        neuZeichnen.push_back(t.nsecsElapsed());
    }
    const double a = Median(schritt), b = Median(neuZeichnen);
    std::printf("scroll step (incl. repaint): %.0f us, plain repaint: %.0f us, ratio %.2f\n", a / 1000,
                b / 1000, a / b);
    
    return 0;
}
