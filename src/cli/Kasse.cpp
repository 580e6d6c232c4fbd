/*
 * Runs the simulated register. It reads the register type and --verzoegerung, takes no file, and
 * puts the optional --link and --anschluss names into Kassenvorgaben. It then hands control to
 * kasseBetreiben together with three callbacks. Ready lines go to standard output and notices to
 * standard error, and each received block that passes its check is printed as a key table. The
 * exit code is the run's end state as a number.
 */
#include "cli/Befehle.h"
#include "core/tabelle/Tastentabelle.h"
#include "kasse/Kassenbetrieb.h"

int kasseNachbilden(const Aufruf& a, int haltFd) {
    const auto typ = kassentypLesen(a);
    if (!typ) return Aufruffehler;
    QString fehler;
    const auto verzoegerung = zahlOption(a, QStringLiteral("--verzoegerung"), 1, 1, 9999, fehler);
    if (!verzoegerung) {
        melden(fehler);
        return Aufruffehler;
    }
    // Any positional argument is a usage error here.
    if (!a.argumente.empty()) {
        melden(QStringLiteral("\"kasse\" nimmt keine Datei."));
        return Aufruffehler;
    }
    Kassenvorgaben vorgaben;
    vorgaben.kasse.tasten = typ->tastenzahl;
    vorgaben.kasse.vorgabe = typ->vorgabeModus;
    vorgaben.kasse.verzoegerung = *verzoegerung;
    if (const auto link = a.dateiname(QStringLiteral("--link"))) vorgaben.link = link->toStdString();
    if (const auto geraet = a.dateiname(QStringLiteral("--anschluss"))) vorgaben.anschluss = geraet->toStdString();
#ifdef _WIN32
    // No pseudo-terminals: the register needs a COM port, which the program opens by its name.
    if (vorgaben.anschluss.empty()) {
        melden(
            QStringLiteral("Unter Windows braucht \"kasse\" einen Anschluss: --anschluss COMn "
                           "(Pseudo-Terminals gibt es dort nicht)."));
        return Aufruffehler;
    }
    if (!vorgaben.link.empty()) {
        melden(QStringLiteral("--link gibt es nur unter Linux."));
        return Aufruffehler;
    }
#endif

    Kassenausgabe ausgabe;
    // The second parameter of bereit is ignored; only the line reaches standard output.
    ausgabe.bereit = [](const std::string& zeile, const std::string&) {
        ausgeben(QByteArray::fromStdString(zeile + "\n"));
    };
    ausgabe.hinweis = [](const std::string& text) { melden(QString::fromStdString(text)); };
    // Only data that the register would keep are shown as programmed.
    ausgabe.block = [](const Kassenempfang::Block& block) {
        if (block.ok()) ausgeben(QByteArray::fromStdString(tastenTabelle(block.felder, block.tasten, block.vorgabe)));
    };
    const Kassenlauf lauf = kasseBetreiben(vorgaben, ausgabe, haltFd);
    // A halt through haltFd gets a plain notice; otherwise a reason is reported only when the run
    // gave one.
    if (lauf.ende == Kassenende::Angehalten)
        melden(QStringLiteral("Abgebrochen."));
    else if (!lauf.grund.empty())
        melden(QString::fromStdString(lauf.grund));
    // The numeric value of Kassenende is the exit code as it stands.
    return int(lauf.ende);
}
