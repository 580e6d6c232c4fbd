#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include "cli/Abbruchsignal.h"
#include "cli/Aufruf.h"
#include "cli/Befehle.h"
#include "core/Version.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Tables, data and messages go through byte for byte, as on Linux: no CR added before a line end.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
    const AufrufErgebnis e = aufrufLesen(argc, argv);
    if (!e.fehler.isEmpty()) {
        melden(e.fehler + QStringLiteral(" \"bonomat-cli --help\" zeigt den Aufruf."));
        return Aufruffehler;
    }
    const Aufruf& a = e.aufruf;
    if (a.version) {
        ausgeben(QByteArray("bonomat-cli ").append(bonomatVersion()).append('\n'));
        return Erfolg;
    }
    if (a.hilfe) {
        ausgeben((a.befehl.isEmpty() ? allgemeineHilfe() : befehlsHilfe(a.befehl)).toUtf8());
        return Erfolg;
    }
    if (a.befehl.isEmpty()) {
        // Nothing asked for is a usage error: the help goes where errors go.
        const QByteArray hilfe = allgemeineHilfe().toUtf8();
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

    const int halt = abbruchsignalEinrichten();
    if (a.befehl == QLatin1String("zeigen")) return zeigen(a);
    if (a.befehl == QLatin1String("export")) return exportieren(a);
    if (a.befehl == QLatin1String("import")) return importieren(a, halt);
    if (a.befehl == QLatin1String("drucken")) return drucken(a);
    if (a.befehl == QLatin1String("senden")) return senden(a, halt);
    return kasseNachbilden(a, halt);
}
