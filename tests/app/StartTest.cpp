#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Testdaten.h"
#include "support/Verketten.h"
#include "gui/Typauswahl.h"
#include "gui/Editorfenster.h"
#include "support/Tastenrasterteile.h"
#include "support/Typauswahlteile.h"
#include "core/daten/Cp1252.h"
#include "core/daten/KassenDaten.h"
#include "support/FensterUmgebung.h"

namespace {

// What the editor shows when the start-up hands it over.
struct EditorBild {
    bool gezeigt = false;
    bool modal = false;
    QString titel;
    FeldTexte felder;
    bool geaendert = true;
    int position = 0, maximum = 0;
    std::array<bool, 33> silber{}, sichtbar{};
    bool typAuswahlSichtbar = true;
};

KassenDaten Beispiel(int tasten) {
    KassenDaten d;
    d.Kopf = verketten("KOPF ", std::to_string(tasten));
    for (int k = 0; k < 32; ++k) {
        d.Preis[size_t(k)] = 100 + k;  // never shown: the start zeroes every price
        for (int t = 0; t < 5; ++t) d.Texte[size_t(t)][size_t(k)] = verketten("T", std::to_string(t + 1), "K", std::to_string(k + 1));
    }
    return d;
}

}  // namespace

class StartTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;

    // Clicks a register picture and captures the editor while it is shown modally.
    EditorBild TypWaehlen(QLabel* bild) {
        EditorBild b;
        QTimer::singleShot(0, [&] {
            Editorfenster& e = P().Editor();
            b.gezeigt = e.isVisible();
            b.modal = e.isModal();
            b.titel = e.windowTitle();
            b.felder = e.dokument().felder();
            b.geaendert = e.dokument().geaendert();
            b.position = zeilenLeiste(e.raster())->value();
            b.maximum = zeilenLeiste(e.raster())->maximum();
            for (int k = 1; k <= 32; ++k) {
                b.silber[size_t(k)] = e.raster().zeileSilber(k);
                b.sichtbar[size_t(k)] = editorFeld(e, TextFeld(1, k))->isVisible();
            }
            b.typAuswahlSichtbar = P().Auswahl().isVisible();
            QTest::mouseClick(endeKnopf(e), Qt::LeftButton);  // "Ende"
        });
        QTest::mouseClick(bild, Qt::LeftButton);
        return b;
    }

private slots:
    void init() {
        umgebung = std::make_unique<FensterUmgebung>();
        P().Auswahl().show();
        QVERIFY(QTest::qWaitForWindowExposed(&P().Auswahl()));
        QCoreApplication::processEvents();
    }
    void cleanup() {
        umgebung.reset();
    }

    void typWahl_data() {
        QTest::addColumn<int>("tasten");
        QTest::addColumn<int>("dateiLaenge");  // default data file; 0 = none
        QTest::newRow("20, built-in") << 20 << 0;
        QTest::newRow("32, built-in") << 32 << 0;
        QTest::newRow("20, short file") << 20 << 1489;
        QTest::newRow("20, long file") << 20 << 2365;
        QTest::newRow("32, longer file") << 32 << 3000;
    }
    void typWahl() {
        QFETCH(int, tasten);
        QFETCH(int, dateiLaenge);
        const std::string name = tasten == 32 ? "VORGAB32.KAS" : "VORGABE.KAS";
        KassenDaten vorgabe = Beispiel(tasten);
        if (dateiLaenge) {
            std::string bytes = KassenDatenKodieren(vorgabe);
            if (dateiLaenge == 1489) {
                bytes = KurzeBytes(vorgabe);
                vorgabe = Kurz(vorgabe);
            }
            bytes.resize(size_t(dateiLaenge), 'x');
            DateiSchreiben(umgebung->pfad(QString::fromStdString(name)), bytes);
        } else {
            vorgabe = EingebauteVorgabe(Kassentyp::ausTastenzahl(tasten));
        }

        const EditorBild b = TypWaehlen(tasten == 32 ? kassenbild(P().Auswahl(), 32) : kassenbild(P().Auswahl(), 20));
        QVERIFY(b.gezeigt);
        QVERIFY(b.modal);
        QVERIFY(!b.typAuswahlSichtbar);
        QCOMPARE(b.titel, QStringLiteral("TARVIK %1 - Tasten - Bonomat").arg(tasten));
        QVERIFY(!b.geaendert);
        QCOMPARE(b.position, 15);
        QCOMPARE(b.maximum, tasten);
        QCOMPARE(b.felder[1], vorgabe.Kopf);
        for (int k = 1; k <= 32; ++k) {
            QCOMPARE(b.felder[size_t(PreisFeld(k))], std::string("    0,00"));
            QCOMPARE(b.felder[size_t(BedPreisFeld(k))], std::string("    0,00"));
            for (int t = 1; t <= 5; ++t)
                QCOMPARE(b.felder[size_t(TextFeld(t, k))], vorgabe.Texte[size_t(t - 1)][size_t(k - 1)]);
            QCOMPARE(b.sichtbar[size_t(k)], k <= 15);
            const bool silber = tasten == 20 ? (k >= 11 && k <= 20) : ((k - 1) / 4) % 2 == 1;
            if (k <= tasten) QCOMPARE(b.silber[size_t(k)], silber);
        }
        QCOMPARE(umgebung->programmEnden, 1);  // "Ende" with unchanged data ends at once
        QVERIFY(TD().meldungen.isEmpty());
    }

    void builtInTextsOf32() {
        const EditorBild b = TypWaehlen(kassenbild(P().Auswahl(), 32));
        QCOMPARE(b.felder[1], std::string(20, ' '));
        QCOMPARE(b.felder[size_t(TextFeld(1, 1))], std::string("ESSEN       "));
        QCOMPARE(b.felder[size_t(TextFeld(1, 32))], std::string("PFAND KRUG  "));
        QCOMPARE(b.felder[size_t(TextFeld(2, 1))], std::string(12, ' '));
    }

    void tooShortDefaultFileKeepsSelectionUsable() {
        DateiSchreiben(umgebung->pfad("VORGABE.KAS"), std::string(1488, '\0'));
        QTest::mouseClick(kassenbild(P().Auswahl(), 20), Qt::LeftButton);
        QCOMPARE(TD().meldungen, QStringList{"Versuch hinter dem Dateiende zu lesen"});
        QVERIFY(P().Auswahl().isVisible());
        QVERIFY(!P().Editor().isVisible());
        QCOMPARE(umgebung->programmEnden, 0);
        // Once the file is mended, a click starts.
        QFile::remove(umgebung->pfad("VORGABE.KAS"));
        const EditorBild b = TypWaehlen(kassenbild(P().Auswahl(), 20));
        QVERIFY(b.gezeigt);
        QCOMPARE(b.felder[size_t(TextFeld(1, 1))], std::string("BIER        "));
    }

    void readOnlyDefaultFileIsUsed() {
        const QString pfad = umgebung->pfad("VORGAB32.KAS");
        DateiSchreiben(pfad, KassenDatenKodieren(Beispiel(32)));
        QFile::setPermissions(pfad, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const EditorBild b = TypWaehlen(kassenbild(P().Auswahl(), 32));
        QCOMPARE(b.felder[1], std::string("KOPF 32"));
    }

    void closeBoxEndsUnchangedEditor() {
        QTimer::singleShot(0, [] { P().Editor().close(); });
        QTest::mouseClick(kassenbild(P().Auswahl(), 20), Qt::LeftButton);
        QVERIFY(!P().Editor().isVisible());
        QCOMPARE(umgebung->programmEnden, 1);
    }

    void repaintDoesNotRepeatCheck() {
        P().Auswahl().showMinimized();
        P().Auswahl().showNormal();
        P().Auswahl().update();
        QTest::qWait(20);
        QCOMPARE(umgebung->programmEnden, 0);
        QVERIFY(TD().meldungen.isEmpty());
    }
};

QTEST_MAIN(StartTest)
#include "StartTest.moc"
