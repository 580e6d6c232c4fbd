#include "cli/Befehle.h"

// The simulated register's end of the line needs the Windows serial driver, which is not there
// yet; until then the command says so instead of pretending to run.
int kasseNachbilden(const Aufruf&, int) {
    melden(QStringLiteral("\"kasse\" ist unter Windows noch nicht verfügbar."));
    return Anschlussfehler;
}
