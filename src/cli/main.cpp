#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include "cli/Abbruchsignal.h"
#include "cli/Aufruf.h"
#include "cli/Befehle.h"
#include "core/Version.h"

int main(int argc, char** argv) {
    const AufrufErgebnis e = AufrufLesen(argc, argv);
    if (!e.fehler.isEmpty()) {
        Melden(e.fehler + QStringLiteral(" \"bonomat-cli --help\" zeigt den Aufruf."));
        return Aufruffehler;
    }
    const Aufruf& a = e.aufruf;
    if (a.version) {
        Ausgeben(QByteArray("bonomat-cli ").append(bonomatVersion()).append('\n'));
        return Erfolg;
    }
    if (a.hilfe) {
        Ausgeben((a.befehl.isEmpty() ? AllgemeineHilfe() : BefehlsHilfe(a.befehl)).toUtf8());
        return Erfolg;
    }
    if (a.befehl.isEmpty()) {
        // Nothing asked for is a usage error: the help goes where errors go.
        const QByteArray hilfe = AllgemeineHilfe().toUtf8();
        std::fwrite(hilfe.constData(), 1, size_t(hilfe.size()), stderr);
        return Aufruffehler;
    }

    std::unique_ptr<QCoreApplication> anwendung;
    if (a.befehl == QLatin1String("drucken")) {
        // Fonts and PDF painting need the GUI module, but never a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        anwendung = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        anwendung = std::make_unique<QCoreApplication>(argc, argv);
    }

    const int halt = AbbruchsignalEinrichten();
    if (a.befehl == QLatin1String("zeigen")) return Zeigen(a);
    if (a.befehl == QLatin1String("export")) return Exportieren(a);
    if (a.befehl == QLatin1String("import")) return Importieren(a, halt);
    if (a.befehl == QLatin1String("drucken")) return Drucken(a);
    if (a.befehl == QLatin1String("senden")) return Senden(a, halt);
    return KasseNachbilden(a, halt);
}
