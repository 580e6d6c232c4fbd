#include <QApplication>
#include <csignal>
#include "gui/Dialoge.h"
#include "app/Formulare.h"
#include "gui/Typauswahl.h"

int main(int argc, char** argv) {
    // A file-size limit must turn into a reported write error, not a dead program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bonomat"));
    // Tests start the real program with this set: no dialog waits for a click.
    if (qEnvironmentVariableIsSet("BONOMAT_TESTMODUS")) Dialoge::TestModus(true);
    if (argc > 1) Befehlszeile = QByteArray(argv[1]);
    FormulareErzeugen();
    Form1->Starten();
    const int r = app.exec();
    FormulareFreigeben();
    return r;
}
