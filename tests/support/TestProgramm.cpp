// The program as tests start it as a process: the real start-up, with the test side of the
// dialog seam, so that no message box waits for a click (each is logged instead).
#include <QApplication>
#include <csignal>
#include "app/Programm.h"
#include "support/TestDialoge.h"

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bonomat"));
    TestDialoge dialoge;
    Programm programm(dialoge, argc > 1 ? QByteArray(argv[1]) : QByteArray());
    QObject::connect(&programm, &Programm::beendet, &app, [] { QCoreApplication::exit(0); });
    programm.Starten();
    return app.exec();
}
