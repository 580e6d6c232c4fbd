/*
 * Starts the program as main() does with one command-line argument, and checks what the editor
 * shows. The cases are a data file with or without a directory, a missing file, a file that is too
 * short, and "vorgabe" in any case. starten polls from a timer until the modal editor is visible,
 * records a Bild of it from inside the editor's loop, then ends the editor so the start returns.
 * Each test gets a fresh FensterUmgebung from init.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include "core/daten/KassenDaten.h"
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Typauswahl.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Tastenrasterteile.h"
#include "support/Typauswahlteile.h"

namespace {
Editorfenster& editorfenster() { return programm().editor(); }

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
    std::unique_ptr<FensterUmgebung> m_umgebung;
    // Recorded right after programm().starten() returns.
    bool m_typAuswahlGezeigt = false;

    // Starts as main() does, with one argument; `klick` chooses a picture when the type
    // selection waits for one.
    Bild starten(const QString& argument, QLabel* (*klick)() = nullptr) {
        m_umgebung->mit(QFile::encodeName(argument));
        Bild b;
        // The lambda writes into the local b by reference. The timer is deleted before starten
        // returns, so it can never fire into a finished call.
        auto* warten = new QTimer(this);
        warten->setInterval(5);
        connect(warten, &QTimer::timeout, this, [&b, warten] {
            // Runs inside the editor's modal loop once it is shown.
            if (!editorfenster().isVisible()) return;
            // Stopped first, so the capture runs exactly once.
            warten->stop();
            b.gezeigt = editorfenster().isVisible();
            b.titel = editorfenster().windowTitle();
            b.tasten = editorfenster().dokument().typ().tastenZahl();
            b.vorgabeModus = editorfenster().dokument().vorgabeModus();
            b.felder = editorfenster().dokument().felder();
            b.aktuelleDatei = editorfenster().dokument().aktuelleDatei();
            b.datenPfad = programm().einstellungen().werte().datenPfad;
            b.ladenSichtbar = ladenKnopf(editorfenster())->isVisible();
            b.vorgabeSichtbar = vorgabeAnzeige(editorfenster())->isVisible();
            b.preisSichtbar = editorFeld(editorfenster(), preisFeld(1))->isVisible();
            b.bedSichtbar = editorFeld(editorfenster(), bedPreisFeld(1))->isVisible();
            b.prozentSichtbar = rabattAnzeige(editorfenster().raster())->isVisible();
            // Ending the editor here lets its modal run return control to starten.
            editorfenster().beenden();
        });
        warten->start();
        programm().starten();
        m_typAuswahlGezeigt = programm().auswahl().isVisible();
        if (klick) {
            // With a picture to click, the start must first show the type selection. If it never
            // appears, the Bild comes back with gezeigt false.
            if (!QTest::qWaitForWindowExposed(&programm().auswahl())) return b;  // b.gezeigt stays false
            QTest::mouseClick(klick(), Qt::LeftButton);
        } else {
            QTest::qWait(100);  // the start runs from the event loop
        }
        delete warten;
        return b;
    }

private slots:
    void init() { m_umgebung = std::make_unique<FensterUmgebung>(); }
    void cleanup() { m_umgebung.reset(); }

    // The directory part of the argument is expected as datenPfad ("sub/" or empty), and the bare
    // file name as aktuelleDatei.
    void dataFileStartOpensAs32Keys_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("name");
        QTest::newRow("with directory") << "sub/Kunde.kas"
                                        << "sub/"
                                        << "Kunde.kas";
        QTest::newRow("bare name") << "Kunde.kas"
                                   << ""
                                   << "Kunde.kas";
    }
    void dataFileStartOpensAs32Keys() {
        QFETCH(QString, argument);
        QFETCH(QString, pfad);
        QFETCH(QString, name);
        QDir().mkpath(m_umgebung->pfad("sub"));
        KassenDaten d = eingebauteVorgabe(Kassentyp::zwanzigTasten());  // 20-key data still opens as a 32-key register
        d.kopf = "KUNDE";
        // Text 1 of key 32, the last key, shows the whole key range arrives in textFeld(1, 32).
        d.texte[0][31] = "LETZTE";
        dateiSchreiben(m_umgebung->pfad(argument), kassenDatenKodieren(d));

        const Bild b = starten(argument);
        QVERIFY(b.gezeigt);
        QVERIFY(!m_typAuswahlGezeigt);
        QCOMPARE(b.tasten, 32);
        QCOMPARE(b.titel, QStringLiteral("TARVIK 32 - Tasten - Bonomat"));
        QCOMPARE(b.felder[1], std::string("KUNDE"));
        QCOMPARE(b.felder[size_t(textFeld(1, 32))], std::string("LETZTE"));
        QCOMPARE(b.aktuelleDatei, name);
        QCOMPARE(b.datenPfad, pfad);
        // The program ends exactly once, when the editor is ended.
        QCOMPARE(m_umgebung->programmEnden, 1);
    }

    void missingDataFileStartsCleared() {
        const Bild b = starten("fehlt.KAS");
        QVERIFY(b.gezeigt);
        // A missing file still opens the editor with blank fields: a 20-space head, 12-space texts
        // and prices of "    0,00". No message is shown.
        QCOMPARE(b.felder[1], std::string(20, ' '));
        QCOMPARE(b.felder[size_t(textFeld(1, 1))], std::string(12, ' '));
        QCOMPARE(b.felder[size_t(preisFeld(1))], std::string("    0,00"));
        QVERIFY(testDialoge().meldungen.isEmpty());
    }

    void tooShortDataFileEndsCleanly() {
        // A 1000-byte file is too short to read. The program reports this, never shows the editor
        // or the type selection, and ends once.
        dateiSchreiben(m_umgebung->pfad("kurz.KAS"), std::string(1000, 'x'));
        const Bild b = starten("kurz.KAS");
        QVERIFY(!b.gezeigt);
        QVERIFY(!editorfenster().isVisible());
        QVERIFY(!m_typAuswahlGezeigt);
        QCOMPARE(testDialoge().meldungen, QStringList{"Versuch hinter dem Dateiende zu lesen"});
        QCOMPARE(m_umgebung->programmEnden, 1);
    }

    // Any case of "vorgabe" turns on vorgabe mode. An empty argument also leads to the type
    // selection, but in normal mode.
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
        const Bild b = starten(argument, [] { return kassenbild(programm().auswahl(), 20); });
        QVERIFY(b.gezeigt);
        QCOMPARE(b.tasten, 20);
        QCOMPARE(b.vorgabeModus, vorgabe);
        // Vorgabe mode shows the vorgabe label and hides the load button, both price columns and
        // the percentage display. Normal mode is the reverse.
        QCOMPARE(b.ladenSichtbar, !vorgabe);
        QCOMPARE(b.vorgabeSichtbar, vorgabe);
        QCOMPARE(b.preisSichtbar, !vorgabe);
        QCOMPARE(b.bedSichtbar, !vorgabe);
        QCOMPARE(b.prozentSichtbar, !vorgabe);
        QCOMPARE(b.titel, QStringLiteral("TARVIK 20 - Tasten - Bonomat"));
    }

    void vorgabeLabelBlinks() {
        QVERIFY(m_umgebung->mit("vorgabe").ersterStartVorbereiten(32));
        QVERIFY(blinkTimer(editorfenster())->isActive());
        QCOMPARE(blinkTimer(editorfenster())->interval(), 1000);
        // The blink starts at stage 1.
        QCOMPARE(EditorfensterZustand::blinkStufe(editorfenster()), 1);
        QStringList farben;
        for (int i = 0; i < 4; ++i) {
            farben << vorgabeAnzeige(editorfenster())->palette().color(QPalette::WindowText).name();
            editorfenster().blinkschritt();
        }
        // Red, blue and yellow repeat every three steps, so the fourth sample is red again.
        QCOMPARE(farben, (QStringList{"#ff0000", "#0000ff", "#ffff00", "#ff0000"}));
        EditorfensterZustand::blinkStufe(editorfenster()) = 7;  // outside the cycle: the step does nothing
        editorfenster().blinkschritt();
        QCOMPARE(EditorfensterZustand::blinkStufe(editorfenster()), 7);
    }
};

QTEST_MAIN(BefehlszeileTest)
#include "BefehlszeileTest.moc"
