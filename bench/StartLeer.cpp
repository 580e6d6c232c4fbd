// The yardsticks of the start-up benchmark: a Qt program that shows one empty window of the
// type selection's size, reports it shown and ends. With the argument "text" the window shows
// what any window with a caption shows at least: one bold 22-pixel line, as the type selection's
// prompt, and one line in the default font, which make the toolkit load its font database and
// two fonts.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>
#include "StartMeldung.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StartMeldung meldung(app);
    QWidget fenster;
    fenster.resize(382, 241);
    if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
        auto* zeile = new QLabel(QStringLiteral("Bitte Kassentyp auswählen"), &fenster);
        QFont f = zeile->font();
        f.setPixelSize(22);
        f.setBold(true);
        zeile->setFont(f);
        zeile->setGeometry(0, 176, 382, 40);
        (new QLabel(QStringLiteral("20-Tasten-Kasse"), &fenster))->setGeometry(24, 150, 160, 20);
    }
    fenster.show();
    return app.exec();
}
