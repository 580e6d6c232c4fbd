#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "gui/Typauswahl.h"
#include "gui/Editorfenster.h"
#include "support/Tastenrasterteile.h"
#include "gui/Einstellungsfenster.h"

namespace {
Editorfenster& E() { return P().Editor(); }
int V() { return zeilenLeiste(P().Editor().raster())->value(); }
int H() { return spaltenLeiste(P().Editor().raster())->value(); }
int Fokus() { return P().Editor().feldNummer(QApplication::focusWidget()); }
QString Name(int n) { return n ? editorFeld(E(), n)->objectName() : QStringLiteral("no field"); }
}  // namespace

class TastenrasterTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;

    void Vorbereiten(int tasten, bool fuenf, int prozent = 0, bool vorgabe = false) {
        QVERIFY(EditorZeigen(tasten, vorgabe ? QStringLiteral("vorgabe") : QString()));
        einstellungenAendern([&](Einstellungswerte& w) { w.FuenfTexte = fuenf; w.Prozentsatz = prozent; });
    }
    // Puts the focus into field n as a click would, at grid position p.
    void FokusAuf(int n, int p) {
        if (Fokus() == n) editorFeld(E(), n == 1 ? TextFeld(1, 1) : 1)->setFocus();  // so that n is entered anew
        E().raster().positionSetzen(p);
        QTest::mouseClick(editorFeld(E(), n), Qt::LeftButton);
        QCOMPARE(Fokus(), n);
        QVERIFY(!E().raster().gescrollt());
    }
    void Taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }

private slots:
    void init() {
        umgebung = std::make_unique<FensterUmgebung>();
    }
    void cleanup() {
        umgebung.reset();
    }

    // Window tests find and name a field by its object name: it says what the field holds, and
    // no two fields share one.
    void fieldNamesSayWhatTheyHold_data() {
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("name");
        QTest::newRow("header") << 1 << "kopf";
        QTest::newRow("price 1") << PreisFeld(1) << "taste1Preis";
        QTest::newRow("price 32") << PreisFeld(32) << "taste32Preis";
        QTest::newRow("Bed. price 1") << BedPreisFeld(1) << "taste1BedPreis";
        QTest::newRow("Bed. price 32") << BedPreisFeld(32) << "taste32BedPreis";
        QTest::newRow("text 1 of key 1") << TextFeld(1, 1) << "taste1Text1";
        QTest::newRow("text 2 of key 32") << TextFeld(2, 32) << "taste32Text2";
        QTest::newRow("text 5 of key 17") << TextFeld(5, 17) << "taste17Text5";
    }
    void fieldNamesSayWhatTheyHold() {
        QFETCH(int, feld);
        QFETCH(QString, name);
        QVERIFY(EditorZeigen(32));
        QCOMPARE(editorFeld(E(), feld)->objectName(), name);
        QSet<QString> namen;
        for (int n = 1; n <= 225; ++n) namen.insert(editorFeld(E(), n)->objectName());
        QCOMPARE(namen.size(), 225);
    }

    void rowsFollowPosition_data() {
        QTest::addColumn<int>("tasten");
        QTest::addColumn<int>("position");
        QTest::newRow("32 at 15") << 32 << 15;
        QTest::newRow("32 at 24") << 32 << 24;
        QTest::newRow("32 at 32") << 32 << 32;
        QTest::newRow("20 at 20") << 20 << 20;
    }
    void rowsFollowPosition() {
        QFETCH(int, tasten);
        QFETCH(int, position);
        Vorbereiten(tasten, true);
        QCOMPARE(zeilenLeiste(E().raster())->minimum(), 15);
        QCOMPARE(zeilenLeiste(E().raster())->maximum(), tasten);
        zeilenLeiste(E().raster())->setValue(position);
        for (int k = 1; k <= 32; ++k) {
            const bool sichtbar = k >= position - 14 && k <= position;
            QCOMPARE(tastenNummer(E().raster(), k)->isVisible(), sichtbar);
            for (int n : {PreisFeld(k), BedPreisFeld(k), TextFeld(1, k), TextFeld(5, k)})
                QCOMPARE(editorFeld(E(), n)->isVisible(), sichtbar);
            if (sichtbar) {
                const int top = 64 + 24 * (k - (position - 14));
                QCOMPARE(editorFeld(E(), PreisFeld(k))->geometry(), QRect(40, top, 81, 24));
                QCOMPARE(editorFeld(E(), TextFeld(5, k))->geometry(), QRect(744, top, 41, 24));
                QCOMPARE(tastenNummer(E().raster(), k)->x(), k <= 9 ? 16 : 10);
            }
        }
        if (position != 15) QVERIFY(E().raster().gescrollt());  // set by every layout
    }

    // Tab alone walks every key of every visible column and wraps back to key 1's price.
    void tabWalksWholeGrid_data() {
        QTest::addColumn<int>("tasten");
        QTest::addColumn<bool>("fuenf");
        QTest::addColumn<int>("prozent");
        QTest::newRow("32, one text") << 32 << false << 0;
        QTest::newRow("32, one text, 10%") << 32 << false << 10;
        QTest::newRow("32, five texts") << 32 << true << 0;
        QTest::newRow("20, one text") << 20 << false << 0;
        QTest::newRow("20, five texts, 5%") << 20 << true << 5;
    }
    void tabWalksWholeGrid() {
        QFETCH(int, tasten);
        QFETCH(bool, fuenf);
        QFETCH(int, prozent);
        Vorbereiten(tasten, fuenf, prozent);
        std::vector<int> erwartet;
        for (int k = 1; k <= tasten; ++k) {
            erwartet.push_back(PreisFeld(k));
            if (prozent == 0) erwartet.push_back(BedPreisFeld(k));
            erwartet.push_back(TextFeld(1, k));
        }
        if (fuenf)
            for (int t = 2; t <= 5; ++t)
                for (int k = 1; k <= tasten; ++k) erwartet.push_back(TextFeld(t, k));
        erwartet.push_back(PreisFeld(1));

        FokusAuf(1, 15);
        for (size_t i = 0; i < erwartet.size(); ++i) {
            Taste(Qt::Key_Tab);
            QCOMPARE(Name(Fokus()), Name(erwartet[i]));
            QVERIFY(QApplication::focusWidget()->isVisible());
            QVERIFY(static_cast<QLineEdit*>(QApplication::focusWidget())->selectedText() ==
                    static_cast<QLineEdit*>(QApplication::focusWidget())->text());
        }
        QCOMPARE(V(), 15);
        QCOMPARE(H(), 0);
    }

    void fourthTextWrapShowsFifthColumn() {
        Vorbereiten(32, true);
        FokusAuf(TextFeld(4, 32), 32);
        Taste(Qt::Key_Tab);
        QCOMPARE(Fokus(), TextFeld(5, 1));
        QCOMPARE(V(), 15);
        QCOMPARE(H(), 1);
        QCOMPARE(editorFeld(E(), TextFeld(5, 1))->geometry(), QRect(665, 64, 115, 24));
        QCOMPARE(editorFeld(E(), TextFeld(2, 1))->width(), 39);
        FokusAuf(TextFeld(5, 32), 32);
        Taste(Qt::Key_Tab);
        QCOMPARE(Fokus(), PreisFeld(1));
        QCOMPARE(H(), 0);
    }

    void twentyKeysThirdTextWraps() {
        Vorbereiten(20, true);
        FokusAuf(TextFeld(3, 20), 20);
        Taste(Qt::Key_Tab);
        QCOMPARE(Fokus(), TextFeld(4, 1));
        QCOMPARE(V(), 15);
    }

    void bottomRowDirectionAndEnter_data() {
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("modifikator");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    }
    void bottomRowDirectionAndEnter() {
        QFETCH(int, taste);
        QFETCH(int, modifikator);
        Vorbereiten(32, false);
        FokusAuf(TextFeld(1, 15), 15);
        Taste(Qt::Key(taste), Qt::KeyboardModifiers(modifikator));
        QCOMPARE(V(), 16);
        QCOMPARE(Fokus(), PreisFeld(16));
        QVERIFY(!editorFeld(E(), TextFeld(1, 1))->isVisible());
        QVERIFY(!E().raster().gescrollt());
    }

    void enterWithoutRuleStays() {
        Vorbereiten(32, false);
        FokusAuf(TextFeld(1, 3), 15);
        QTest::keyClicks(editorFeld(E(), TextFeld(1, 3)), "x");
        Taste(Qt::Key_Return);
        QCOMPARE(Fokus(), TextFeld(1, 3));
        QCOMPARE(V(), 15);
        QVERIFY(E().dokument().geaendert());
    }

    void scrollBarMovedMeanwhileStopsStep() {
        Vorbereiten(32, false);
        FokusAuf(TextFeld(1, 15), 15);
        zeilenLeiste(E().raster())->setValue(17);
        zeilenLeiste(E().raster())->setValue(15);
        QCOMPARE(Fokus(), TextFeld(1, 15));
        Taste(Qt::Key_Tab);
        QCOMPARE(V(), 15);
        QVERIFY(Fokus() != PreisFeld(16));
    }

    void headerReturnsGridToTop() {
        Vorbereiten(20, false);
        FokusAuf(1, 20);
        Taste(Qt::Key_Tab);
        QCOMPARE(V(), 15);
        QCOMPARE(Fokus(), PreisFeld(1));
        // Enter in the header has no rule: nothing moves.
        FokusAuf(1, 18);
        Taste(Qt::Key_Return);
        QCOMPARE(V(), 18);
        QCOMPARE(Fokus(), 1);
    }

    // A press on a field that the leaving field's scroll would hide: the grid stays, the
    // click lands on the pressed field.
    void pressOnFieldTheStepWouldHide_data() {
        QTest::addColumn<int>("verlassen");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("gedrueckt");
        QTest::newRow("header to key 20") << 1 << 20 << TextFeld(1, 20);
        QTest::newRow("bottom row to top row") << TextFeld(1, 15) << 15 << PreisFeld(1);
    }
    void pressOnFieldTheStepWouldHide() {
        QFETCH(int, verlassen);
        QFETCH(int, position);
        QFETCH(int, gedrueckt);
        Vorbereiten(32, false);
        FokusAuf(verlassen, position);
        QTest::mouseClick(editorFeld(E(), gedrueckt), Qt::LeftButton);
        QCOMPARE(Fokus(), gedrueckt);
        QVERIFY(editorFeld(E(), gedrueckt)->isVisible());
        QCOMPARE(V(), position);
    }

    void pressOnButtonStillScrolls() {
        Vorbereiten(32, false);
        FokusAuf(TextFeld(1, 15), 15);
        QTest::mouseClick(hinweisKnopf(E()), Qt::LeftButton);  // "Hinweis": not a field
        QCOMPARE(V(), 16);
        QCOMPARE(QApplication::focusWidget(), hinweisKnopf(E()));
    }

    void layoutsFollowSetting() {
        Vorbereiten(32, true);
        QCOMPARE(E().width(), 830);
        QVERIFY(spaltenLeiste(E().raster())->isVisible());
        QCOMPARE(zeilenLeiste(E().raster())->x(), 784);
        QCOMPARE(textLoeschenKnopf(E())->pos(), QPoint(584, 48));
        QVERIFY(editorFeld(E(), TextFeld(3, 1))->isVisible());
        spaltenLeiste(E().raster())->setValue(1);
        einstellungenAendern([&](Einstellungswerte& w) { w.FuenfTexte = false; });
        QCOMPARE(E().width(), 612);
        QVERIFY(!spaltenLeiste(E().raster())->isVisible());
        QCOMPARE(zeilenLeiste(E().raster())->x(), 355);
        QCOMPARE(textLoeschenKnopf(E())->pos(), QPoint(464, 128));
        for (int t = 2; t <= 5; ++t) QVERIFY(!editorFeld(E(), TextFeld(t, 1))->isVisible());
        einstellungenAendern([&](Einstellungswerte& w) { w.FuenfTexte = true; });
        QCOMPARE(E().width(), 830);
        QCOMPARE(H(), 0);
        QVERIFY(editorFeld(E(), TextFeld(5, 1))->isVisible());
        QCOMPARE(editorFeld(E(), TextFeld(5, 1))->geometry().left(), 744);
    }

    void defaultTextModeShowsNumberAndFirstText() {
        Vorbereiten(32, true, 0, true);
        QCOMPARE(E().width(), 612);
        for (int n : {PreisFeld(1), BedPreisFeld(1), TextFeld(2, 1)}) QVERIFY(!editorFeld(E(), n)->isVisible());
        QVERIFY(editorFeld(E(), TextFeld(1, 1))->isVisible());
        QVERIFY(tastenNummer(E().raster(), 1)->isVisible());
        // Tab runs down the first texts and wraps onto key 1's first text, never a hidden field.
        FokusAuf(TextFeld(1, 14), 15);
        Taste(Qt::Key_Tab);
        QCOMPARE(Fokus(), TextFeld(1, 15));
        Taste(Qt::Key_Tab);
        QCOMPARE(Fokus(), TextFeld(1, 16));
        QCOMPARE(V(), 16);
        FokusAuf(TextFeld(1, 32), 32);
        Taste(Qt::Key_Tab);
        QCOMPARE(Fokus(), TextFeld(1, 1));
        QCOMPARE(V(), 15);
        FokusAuf(1, 20);
        Taste(Qt::Key_Tab);
        QCOMPARE(Fokus(), TextFeld(1, 1));
    }
};

QTEST_MAIN(TastenrasterTest)
#include "TastenrasterTest.moc"
