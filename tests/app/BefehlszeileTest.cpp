#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "gui/Typauswahl.h"
#include "gui/Editorfenster.h"
#include "support/Tastenrasterteile.h"
#include "support/Typauswahlteile.h"
#include "core/daten/KassenDaten.h"
#include "gui/Einstellungsfenster.h"
#include "support/FensterUmgebung.h"

namespace {
Editorfenster& E() { return P().Editor(); }

// What the editor looked like while it was shown modally.
struct Bild {
    bool gezeigt = false;
    QString titel;
    int tasten = 0;
    bool vorgabeModus = false;
    FeldTexte felder;
    QString aktuelleDatei;
    QString datenPfad;
    bool ladenSichtbar = true, vorgabeSichtbar = false, preisSichtbar = true, bedSichtbar = true,
         prozentSichtbar = true;
};
}  // namespace

class BefehlszeileTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;
    bool typAuswahlGezeigt = false;

    // Starts as main() does, with one argument; `klick` chooses a picture when the type
    // selection waits for one.
    Bild Starten(const QString& argument, QLabel* (*klick)() = nullptr) {
        umgebung->Mit(QFile::encodeName(argument));
        Bild b;
        auto* warten = new QTimer(this);
        warten->setInterval(5);
        connect(warten, &QTimer::timeout, this, [&b, warten] {
            // Runs inside the editor's modal loop once it is shown.
            if (!E().isVisible()) return;
            warten->stop();
            b.gezeigt = E().isVisible();
            b.titel = E().windowTitle();
            b.tasten = E().dokument().typ().tastenZahl();
            b.vorgabeModus = E().dokument().vorgabeModus();
            b.felder = E().dokument().felder();
            b.aktuelleDatei = E().dokument().aktuelleDatei();
            b.datenPfad = P().Einstellungen().werte().DatenPfad;
            b.ladenSichtbar = ladenKnopf(E())->isVisible();
            b.vorgabeSichtbar = vorgabeAnzeige(E())->isVisible();
            b.preisSichtbar = editorFeld(E(), PreisFeld(1))->isVisible();
            b.bedSichtbar = editorFeld(E(), BedPreisFeld(1))->isVisible();
            b.prozentSichtbar = rabattAnzeige(E().raster())->isVisible();
            E().beenden();
        });
        warten->start();
        P().Starten();
        typAuswahlGezeigt = P().Auswahl().isVisible();
        if (klick) {
            if (!QTest::qWaitForWindowExposed(&P().Auswahl())) return b;  // b.gezeigt stays false
            QTest::mouseClick(klick(), Qt::LeftButton);
        } else {
            QTest::qWait(100);  // the start runs from the event loop
        }
        delete warten;
        return b;
    }

private slots:
    void init() {
        umgebung = std::make_unique<FensterUmgebung>();
    }
    void cleanup() {
        umgebung.reset();
    }

    void dataFileStartOpensAs32Keys_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("name");
        QTest::newRow("with directory") << "sub/Kunde.kas" << "sub/" << "Kunde.kas";
        QTest::newRow("bare name") << "Kunde.kas" << "" << "Kunde.kas";
    }
    void dataFileStartOpensAs32Keys() {
        QFETCH(QString, argument);
        QFETCH(QString, pfad);
        QFETCH(QString, name);
        QDir().mkpath(umgebung->pfad("sub"));
        KassenDaten d = EingebauteVorgabe(Kassentyp::zwanzigTasten());  // 20-key data still opens as a 32-key register
        d.Kopf = "KUNDE";
        d.Texte[0][31] = "LETZTE";
        DateiSchreiben(umgebung->pfad(argument), KassenDatenKodieren(d));

        const Bild b = Starten(argument);
        QVERIFY(b.gezeigt);
        QVERIFY(!typAuswahlGezeigt);
        QCOMPARE(b.tasten, 32);
        QCOMPARE(b.titel, QStringLiteral("TARVIK 32 - Tasten - Bonomat"));
        QCOMPARE(b.felder[1], std::string("KUNDE"));
        QCOMPARE(b.felder[size_t(TextFeld(1, 32))], std::string("LETZTE"));
        QCOMPARE(b.aktuelleDatei, name);
        QCOMPARE(b.datenPfad, pfad);
        QCOMPARE(umgebung->programmEnden, 1);
    }

    void missingDataFileStartsCleared() {
        const Bild b = Starten("fehlt.KAS");
        QVERIFY(b.gezeigt);
        QCOMPARE(b.felder[1], std::string(20, ' '));
        QCOMPARE(b.felder[size_t(TextFeld(1, 1))], std::string(12, ' '));
        QCOMPARE(b.felder[size_t(PreisFeld(1))], std::string("    0,00"));
        QVERIFY(TD().meldungen.isEmpty());
    }

    void tooShortDataFileEndsCleanly() {
        DateiSchreiben(umgebung->pfad("kurz.KAS"), std::string(1000, 'x'));
        const Bild b = Starten("kurz.KAS");
        QVERIFY(!b.gezeigt);
        QVERIFY(!E().isVisible());
        QVERIFY(!typAuswahlGezeigt);
        QCOMPARE(TD().meldungen, QStringList{"Versuch hinter dem Dateiende zu lesen"});
        QCOMPARE(umgebung->programmEnden, 1);
    }

    void vorgabeInAnyCaseAsksForType_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("vorgabe");
        QTest::newRow("vorgabe") << "vorgabe" << true;
        QTest::newRow("VorGabe") << "VorGabe" << true;
        QTest::newRow("VORGABE") << "VORGABE" << true;
        QTest::newRow("none") << "" << false;
    }
    void vorgabeInAnyCaseAsksForType() {
        QFETCH(QString, argument);
        QFETCH(bool, vorgabe);
        const Bild b = Starten(argument, [] { return kassenbild(P().Auswahl(), 20); });
        QVERIFY(b.gezeigt);
        QCOMPARE(b.tasten, 20);
        QCOMPARE(b.vorgabeModus, vorgabe);
        QCOMPARE(b.ladenSichtbar, !vorgabe);
        QCOMPARE(b.vorgabeSichtbar, vorgabe);
        QCOMPARE(b.preisSichtbar, !vorgabe);
        QCOMPARE(b.bedSichtbar, !vorgabe);
        QCOMPARE(b.prozentSichtbar, !vorgabe);
        QCOMPARE(b.titel, QStringLiteral("TARVIK 20 - Tasten - Bonomat"));
    }

    void vorgabeLabelBlinks() {
        QVERIFY(umgebung->Mit("vorgabe").ErsterStartVorbereiten(32));
        QVERIFY(blinkTimer(E())->isActive());
        QCOMPARE(blinkTimer(E())->interval(), 1000);
        QCOMPARE(EditorfensterZustand::blinkStufe(E()), 1);
        QStringList farben;
        for (int i = 0; i < 4; ++i) {
            farben << vorgabeAnzeige(E())->palette().color(QPalette::WindowText).name();
            E().blinkschritt();
        }
        QCOMPARE(farben, (QStringList{"#ff0000", "#0000ff", "#ffff00", "#ff0000"}));
        EditorfensterZustand::blinkStufe(E()) = 7;  // outside the cycle: the step does nothing
        E().blinkschritt();
        QCOMPARE(EditorfensterZustand::blinkStufe(E()), 7);
    }
};

QTEST_MAIN(BefehlszeileTest)
#include "BefehlszeileTest.moc"
