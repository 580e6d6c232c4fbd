/*
 * Checks the start through the type selection. Clicking the 20- or 32-key picture opens the editor
 * modally with the default data, read from VORGABE.KAS or VORGAB32.KAS, or built in when the file
 * is absent. typWaehlen queues a zero-delay capture before the click, so the capture runs inside
 * the editor's modal loop; it records an EditorBild and clicks "Ende". init shows the selection
 * window anew for each test, and several tests check that nothing ended the program or showed a
 * message.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include "core/daten/Cp1252.h"
#include "core/daten/KassenDaten.h"
#include "gui/Editorfenster.h"
#include "gui/Typauswahl.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Tastenrasterteile.h"
#include "support/Testdaten.h"
#include "support/Typauswahlteile.h"
#include "support/Verketten.h"

namespace {

// What the editor shows when the start-up hands it over.
struct EditorBild {
    bool gezeigt = false;
    bool modal = false;
    QString titel;
    FeldTexte felder;
    // Starts true, so a false value can only come from the capture.
    bool geaendert = true;
    int position = 0, maximum = 0;
    // Indexed by key number 1..32; index 0 is unused.
    std::array<bool, 33> silber{}, sichtbar{};
    bool typAuswahlSichtbar = true;
};

// Each key gets distinct texts, for example "T2K5" for text 2 of key 5. The head reads "KOPF 20"
// or "KOPF 32".
KassenDaten beispiel(int tasten) {
    KassenDaten d;
    d.kopf = verketten("KOPF ", std::to_string(tasten));
    for (int k = 0; k < 32; ++k) {
        d.preis[size_t(k)] = 100 + k;  // never shown: the start zeroes every price
        for (int t = 0; t < 5; ++t)
            d.texte[size_t(t)][size_t(k)] = verketten("T", std::to_string(t + 1), "K", std::to_string(k + 1));
    }
    return d;
}

}  // namespace

class StartTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;

    // Clicks a register picture and captures the editor while it is shown modally.
    EditorBild typWaehlen(QLabel* bild) {
        EditorBild b;
        // Queued before the click and run by the editor's modal loop while the click is still in
        // progress. The capture therefore sees the editor as it is shown, and finishes before
        // typWaehlen returns.
        QTimer::singleShot(0, [&] {
            Editorfenster& e = programm().editor();
            b.gezeigt = e.isVisible();
            b.modal = e.isModal();
            b.titel = e.windowTitle();
            b.felder = e.dokument().felder();
            b.geaendert = e.dokument().geaendert();
            b.position = zeilenLeiste(e.raster())->value();
            b.maximum = zeilenLeiste(e.raster())->maximum();
            for (int k = 1; k <= 32; ++k) {
                b.silber[size_t(k)] = e.raster().zeileSilber(k);
                b.sichtbar[size_t(k)] = editorFeld(e, textFeld(1, k))->isVisible();
            }
            b.typAuswahlSichtbar = programm().auswahl().isVisible();
            // Ending the editor lets the click, and with it typWaehlen, return.
            QTest::mouseClick(endeKnopf(e), Qt::LeftButton);  // "Ende"
        });
        QTest::mouseClick(bild, Qt::LeftButton);
        return b;
    }

private slots:
    void init() {
        m_umgebung = std::make_unique<FensterUmgebung>();
        programm().auswahl().show();
        QVERIFY(QTest::qWaitForWindowExposed(&programm().auswahl()));
        QCoreApplication::processEvents();
    }
    void cleanup() { m_umgebung.reset(); }

    void typWahl_data() {
        QTest::addColumn<int>("tasten");
        QTest::addColumn<int>("dateiLaenge");  // default data file; 0 = none
        QTest::newRow("20, built-in") << 20 << 0;
        QTest::newRow("32, built-in") << 32 << 0;
        // 1489 bytes uses the short layout through kurzeBytes, and its expected values come from
        // kurz.
        QTest::newRow("20, short file") << 20 << 1489;
        QTest::newRow("20, long file") << 20 << 2365;
        QTest::newRow("32, longer file") << 32 << 3000;
    }
    void typWahl() {
        QFETCH(int, tasten);
        QFETCH(int, dateiLaenge);
        // The 32-key type reads VORGAB32.KAS and the 20-key type reads VORGABE.KAS.
        const std::string name = tasten == 32 ? "VORGAB32.KAS" : "VORGABE.KAS";
        KassenDaten vorgabe = beispiel(tasten);
        if (dateiLaenge) {
            std::string bytes = kassenDatenKodieren(vorgabe);
            if (dateiLaenge == 1489) {
                bytes = kurzeBytes(vorgabe);
                vorgabe = kurz(vorgabe);
            }
            // Fills up with 'x' to the row's length, so any bytes past the data must not disturb
            // what is shown.
            bytes.resize(size_t(dateiLaenge), 'x');
            dateiSchreiben(m_umgebung->pfad(QString::fromStdString(name)), bytes);
        } else {
            vorgabe = eingebauteVorgabe(Kassentyp::ausTastenzahl(tasten));
        }

        const EditorBild b =
            typWaehlen(tasten == 32 ? kassenbild(programm().auswahl(), 32) : kassenbild(programm().auswahl(), 20));
        QVERIFY(b.gezeigt);
        QVERIFY(b.modal);
        QVERIFY(!b.typAuswahlSichtbar);
        QCOMPARE(b.titel, QStringLiteral("TARVIK %1 - Tasten - Bonomat").arg(tasten));
        QVERIFY(!b.geaendert);
        // The row bar starts at 15 and only keys 1..15 are visible; its maximum is the key count.
        QCOMPARE(b.position, 15);
        QCOMPARE(b.maximum, tasten);
        QCOMPARE(b.felder[1], vorgabe.kopf);
        for (int k = 1; k <= 32; ++k) {
            QCOMPARE(b.felder[size_t(preisFeld(k))], std::string("    0,00"));
            QCOMPARE(b.felder[size_t(bedPreisFeld(k))], std::string("    0,00"));
            for (int t = 1; t <= 5; ++t)
                QCOMPARE(b.felder[size_t(textFeld(t, k))], vorgabe.texte[size_t(t - 1)][size_t(k - 1)]);
            QCOMPARE(b.sichtbar[size_t(k)], k <= 15);
            // For 20 keys, keys 11..20 are silver. For 32 keys, every second block of four is
            // silver: 5..8, 13..16, 21..24 and 29..32. For example, key 5 gives (4 / 4) % 2 = 1.
            const bool silber = tasten == 20 ? (k >= 11 && k <= 20) : ((k - 1) / 4) % 2 == 1;
            // Rows beyond the type's key count are not checked.
            if (k <= tasten) QCOMPARE(b.silber[size_t(k)], silber);
        }
        QCOMPARE(m_umgebung->programmEnden, 1);  // "Ende" with unchanged data ends at once
        QVERIFY(testDialoge().meldungen.isEmpty());
    }

    void builtInTextsOf32() {
        const EditorBild b = typWaehlen(kassenbild(programm().auswahl(), 32));
        QCOMPARE(b.felder[1], std::string(20, ' '));
        QCOMPARE(b.felder[size_t(textFeld(1, 1))], std::string("ESSEN       "));
        QCOMPARE(b.felder[size_t(textFeld(1, 32))], std::string("PFAND KRUG  "));
        QCOMPARE(b.felder[size_t(textFeld(2, 1))], std::string(12, ' '));
    }

    void tooShortDefaultFileKeepsSelectionUsable() {
        // 1488 bytes is one byte shorter than the 1489-byte short file. The read fails, the
        // selection stays usable and the program does not end.
        dateiSchreiben(m_umgebung->pfad("VORGABE.KAS"), std::string(1488, '\0'));
        QTest::mouseClick(kassenbild(programm().auswahl(), 20), Qt::LeftButton);
        QCOMPARE(testDialoge().meldungen, QStringList{"Versuch hinter dem Dateiende zu lesen"});
        QVERIFY(programm().auswahl().isVisible());
        QVERIFY(!programm().editor().isVisible());
        QCOMPARE(m_umgebung->programmEnden, 0);
        // Once the file is mended, a click starts.
        QFile::remove(m_umgebung->pfad("VORGABE.KAS"));
        const EditorBild b = typWaehlen(kassenbild(programm().auswahl(), 20));
        QVERIFY(b.gezeigt);
        QCOMPARE(b.felder[size_t(textFeld(1, 1))], std::string("BIER        "));
    }

    void readOnlyDefaultFileIsUsed() {
        const QString pfad = m_umgebung->pfad("VORGAB32.KAS");
        dateiSchreiben(pfad, kassenDatenKodieren(beispiel(32)));
        // Only read permission is left, and the file is still used for the defaults.
        QFile::setPermissions(pfad, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const EditorBild b = typWaehlen(kassenbild(programm().auswahl(), 32));
        QCOMPARE(b.felder[1], std::string("KOPF 32"));
    }

    void closeBoxEndsUnchangedEditor() {
        QTimer::singleShot(0, [] { programm().editor().close(); });
        QTest::mouseClick(kassenbild(programm().auswahl(), 20), Qt::LeftButton);
        QVERIFY(!programm().editor().isVisible());
        QCOMPARE(m_umgebung->programmEnden, 1);
    }

    void repaintDoesNotRepeatCheck() {
        // Minimizing, restoring and repainting must not repeat the start check: nothing ends and
        // no message appears.
        programm().auswahl().showMinimized();
        programm().auswahl().showNormal();
        programm().auswahl().update();
        QTest::qWait(20);
        QCOMPARE(m_umgebung->programmEnden, 0);
        QVERIFY(testDialoge().meldungen.isEmpty());
    }
};

QTEST_MAIN(StartTest)
#include "StartTest.moc"
