// The program as the start-up benchmark measures it: the real start-up with the test side of
// the dialog seam (as tests/support/TestProgramm.cpp), ended once its first window is shown.
#include <QApplication>
#include <csignal>
#include "StartMeldung.h"
#include "app/Programm.h"
#include "support/TestDialoge.h"

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bonomat"));
    StartMeldung meldung(app);
    TestDialoge dialoge;
    Programm programm(dialoge, argc > 1 ? QByteArray(argv[1]) : QByteArray());
    QObject::connect(&programm, &Programm::beendet, &app, [] { QCoreApplication::exit(0); });
    programm.Starten();
    return app.exec();
}
