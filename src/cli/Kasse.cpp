#include "cli/Befehle.h"
#include "kasse/Kassenbetrieb.h"
#include "core/tabelle/Tastentabelle.h"

int KasseNachbilden(const Aufruf& a, int haltFd) {
    const auto typ = KassentypLesen(a);
    if (!typ) return Aufruffehler;
    QString fehler;
    const auto verzoegerung = ZahlOption(a, QStringLiteral("--verzoegerung"), 1, 1, 9999, fehler);
    if (!verzoegerung) {
        Melden(fehler);
        return Aufruffehler;
    }
    if (!a.argumente.empty()) {
        Melden(QStringLiteral("\"kasse\" nimmt keine Datei."));
        return Aufruffehler;
    }
    Kassenvorgaben vorgaben;
    vorgaben.kasse.tasten = typ->tastenzahl;
    vorgaben.kasse.vorgabe = typ->vorgabeModus;
    vorgaben.kasse.verzoegerung = *verzoegerung;
    if (const auto link = a.Dateiname(QStringLiteral("--link"))) vorgaben.link = link->toStdString();
    if (const auto geraet = a.Dateiname(QStringLiteral("--anschluss"))) vorgaben.anschluss = geraet->toStdString();

    Kassenausgabe ausgabe;
    ausgabe.bereit = [](const std::string& zeile, const std::string&) {
        Ausgeben(QByteArray::fromStdString(zeile + "\n"));
    };
    ausgabe.hinweis = [](const std::string& text) { Melden(QString::fromStdString(text)); };
    // Only data that the register would keep are shown as programmed.
    ausgabe.block = [](const Kassenempfang::Block& block) {
        if (block.ok()) Ausgeben(QByteArray::fromStdString(TastenTabelle(block.felder, block.tasten, block.vorgabe)));
    };
    const Kassenlauf lauf = KasseBetreiben(vorgaben, ausgabe, haltFd);
    if (lauf.ende == Kassenende::Angehalten)
        Melden(QStringLiteral("Abgebrochen."));
    else if (!lauf.grund.empty())
        Melden(QString::fromStdString(lauf.grund));
    return int(lauf.ende);
}
