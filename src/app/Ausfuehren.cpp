#include "app/Ausfuehren.h"
#include <QApplication>
#include <csignal>
#include "app/Programm.h"
#include "core/umgebung/Programmverzeichnis.h"
#include "gui/Anwendung.h"

int programmAusfuehren(int argc, char** argv, Dialoge& dialoge, const std::function<void(QApplication&)>& vorDemStart) {
#ifdef SIGXFSZ  // Windows has no file size limit of this kind
    // A file-size limit must turn into a reported write error, not a dead program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bonomat"));
    anwendungEinrichten();
    if (vorDemStart) vorDemStart(app);
    Programm programm(dialoge, argc > 1 ? QByteArray(argv[1]) : QByteArray(), programmVerzeichnis());
    QObject::connect(&programm, &Programm::beendet, &app, [] { QCoreApplication::exit(0); });
    programm.starten();
    return app.exec();
}
