/*
 * Qt Test suite that drives the key-grid editor window and checks its layout, what is visible, and
 * how focus and scrolling move together. Each test function and data row gets a fresh
 * FensterUmgebung from init, which cleanup drops. A test shows the editor with 20 or 32 keys, sets
 * the five-texts and percentage settings through einstellungenAendern, then clicks fields or
 * presses keys on whatever widget holds focus. It compares the focused field number, the row and
 * column scroll-bar values, widget geometry and the grid's gescrollt flag. Fields are addressed by
 * number: 1 is the header, the rest come from preisFeld, bedPreisFeld and textFeld.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Typauswahl.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Tastenrasterteile.h"

namespace {
Editorfenster& editorfenster() { return programm().editor(); }
// The row scroll bar's value is the grid position, the number of the lowest visible key: 15 at the
// top, because fifteen rows show at once.
int v() { return zeilenLeiste(programm().editor().raster())->value(); }
int h() { return spaltenLeiste(programm().editor().raster())->value(); }
// Yields the editor's number for the focused widget; name() turns 0 into "no field", so a failed
// comparison prints readable names on both sides instead of looking up field 0.
int fokus() { return programm().editor().feldNummer(QApplication::focusWidget()); }
QString name(int n) { return n ? editorFeld(editorfenster(), n)->objectName() : QStringLiteral("no field"); }
}  // namespace

class TastenrasterTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;

    // Shows the editor with `tasten` keys, passing "vorgabe" for the default-text layout, then
    // sets both layout settings so each test starts from a known column set.
    void vorbereiten(int tasten, bool fuenf, int prozent = 0, bool vorgabe = false) {
        QVERIFY(editorZeigen(tasten, vorgabe ? QStringLiteral("vorgabe") : QString()));
        einstellungenAendern([&](Einstellungswerte& w) {
            w.fuenfTexte = fuenf;
            w.prozentsatz = prozent;
        });
    }
    // Puts the focus into field n as a click would, at grid position p.
    void fokusAuf(int n, int p) {
        // When n already has focus, a click would not enter it again, so focus first goes
        // elsewhere: to key 1's first text when n is the header, otherwise to the header.
        if (fokus() == n)
            editorFeld(editorfenster(), n == 1 ? textFeld(1, 1) : 1)->setFocus();  // so that n is entered anew
        // The position is set before the click so the field being pressed is in view; the check
        // below then shows the click itself did not scroll the grid.
        editorfenster().raster().positionSetzen(p);
        QTest::mouseClick(editorFeld(editorfenster(), n), Qt::LeftButton);
        QCOMPARE(fokus(), n);
        QVERIFY(!editorfenster().raster().gescrollt());
    }
    void tasteDruecken(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Keys go to the current focus widget, so a series of presses follows focus from field to
        // field.
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }

private slots:
    void init() { m_umgebung = std::make_unique<FensterUmgebung>(); }
    void cleanup() { m_umgebung.reset(); }

    // Window tests find and name a field by its object name: it says what the field holds, and
    // no two fields share one.
    void fieldNamesSayWhatTheyHold_data() {
        // Each row pairs a field number with the object name it must carry; the test also checks
        // that all numbers are unique.
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("name");
        QTest::newRow("header") << 1 << "kopf";
        QTest::newRow("price 1") << preisFeld(1) << "taste1Preis";
        QTest::newRow("price 32") << preisFeld(32) << "taste32Preis";
        QTest::newRow("Bed. price 1") << bedPreisFeld(1) << "taste1BedPreis";
        QTest::newRow("Bed. price 32") << bedPreisFeld(32) << "taste32BedPreis";
        QTest::newRow("text 1 of key 1") << textFeld(1, 1) << "taste1Text1";
        QTest::newRow("text 2 of key 32") << textFeld(2, 32) << "taste32Text2";
        QTest::newRow("text 5 of key 17") << textFeld(5, 17) << "taste17Text5";
    }
    void fieldNamesSayWhatTheyHold() {
        QFETCH(int, feld);
        QFETCH(QString, name);
        QVERIFY(editorZeigen(32));
        QCOMPARE(editorFeld(editorfenster(), feld)->objectName(), name);
        QSet<QString> namen;
        // Covers 1 + 32 × 7 = 225 fields: the header plus price, Bed. price and five texts for
        // each of 32 keys. The set keeps duplicates only once, so its size shows that no two
        // fields share a name.
        for (int n = 1; n <= 225; ++n) namen.insert(editorFeld(editorfenster(), n)->objectName());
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
        vorbereiten(tasten, true);
        // The row bar runs from 15 to the key count, so position p always names the bottom visible
        // key.
        QCOMPARE(zeilenLeiste(editorfenster().raster())->minimum(), 15);
        QCOMPARE(zeilenLeiste(editorfenster().raster())->maximum(), tasten);
        zeilenLeiste(editorfenster().raster())->setValue(position);
        for (int k = 1; k <= 32; ++k) {
            // Fifteen rows are visible: at position 24, keys 10 to 24.
            const bool sichtbar = k >= position - 14 && k <= position;
            QCOMPARE(tastenNummer(editorfenster().raster(), k)->isVisible(), sichtbar);
            for (int n : {preisFeld(k), bedPreisFeld(k), textFeld(1, k), textFeld(5, k)})
                QCOMPARE(editorFeld(editorfenster(), n)->isVisible(), sichtbar);
            if (sichtbar) {
                // Rows are 24 px high below a 64 px band; at position 24, key 10 sits at 64 and
                // key 24 at 64 + 24 × 14 = 400.
                const int top = 64 + 24 * (k - (position - 14));
                QCOMPARE(editorFeld(editorfenster(), preisFeld(k))->geometry(), QRect(40, top, 81, 24));
                QCOMPARE(editorFeld(editorfenster(), textFeld(5, k))->geometry(), QRect(744, top, 41, 24));
                // One-digit key numbers are indented further (x 16) than two-digit ones (x 10).
                QCOMPARE(tastenNummer(editorfenster().raster(), k)->x(), k <= 9 ? 16 : 10);
            }
        }
        if (position != 15) QVERIFY(editorfenster().raster().gescrollt());  // set by every layout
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
    // The expected Tab order, worked for the "20, five texts, 5%" row: price and first text for
    // each of the 20 keys (no Bed. price when the percentage is non-zero), then texts 2 to 5
    // column by column, making 40 + 80 = 120 fields, then a wrap back to key 1's price.
    void tabWalksWholeGrid() {
        QFETCH(int, tasten);
        QFETCH(bool, fuenf);
        QFETCH(int, prozent);
        vorbereiten(tasten, fuenf, prozent);
        std::vector<int> erwartet;
        for (int k = 1; k <= tasten; ++k) {
            erwartet.push_back(preisFeld(k));
            if (prozent == 0) erwartet.push_back(bedPreisFeld(k));
            erwartet.push_back(textFeld(1, k));
        }
        if (fuenf)
            for (int t = 2; t <= 5; ++t)
                for (int k = 1; k <= tasten; ++k) erwartet.push_back(textFeld(t, k));
        erwartet.push_back(preisFeld(1));

        // Starts in the header with the grid at the top, so the first Tab should reach key 1's
        // price.
        fokusAuf(1, 15);
        for (size_t i = 0; i < erwartet.size(); ++i) {
            tasteDruecken(Qt::Key_Tab);
            QCOMPARE(name(fokus()), name(erwartet[i]));
            // Every field Tab reaches must be on screen, with all of its text selected.
            QVERIFY(QApplication::focusWidget()->isVisible());
            QVERIFY(static_cast<QLineEdit*>(QApplication::focusWidget())->selectedText() ==
                    static_cast<QLineEdit*>(QApplication::focusWidget())->text());
        }
        // After the wrap the grid is back at the top row and the first column.
        QCOMPARE(v(), 15);
        QCOMPARE(h(), 0);
    }

    void fourthTextWrapShowsFifthColumn() {
        vorbereiten(32, true);
        // From the fourth text of the last key, Tab moves on to the fifth text of key 1. The grid
        // returns to the top and the column bar moves to 1, which gives text 5 its wide geometry
        // and narrows text 2 to 39 px.
        fokusAuf(textFeld(4, 32), 32);
        tasteDruecken(Qt::Key_Tab);
        QCOMPARE(fokus(), textFeld(5, 1));
        QCOMPARE(v(), 15);
        QCOMPARE(h(), 1);
        QCOMPARE(editorFeld(editorfenster(), textFeld(5, 1))->geometry(), QRect(665, 64, 115, 24));
        QCOMPARE(editorFeld(editorfenster(), textFeld(2, 1))->width(), 39);
        fokusAuf(textFeld(5, 32), 32);
        tasteDruecken(Qt::Key_Tab);
        // Wrapping off the last fifth text goes back to key 1's price and resets the column bar to
        // 0.
        QCOMPARE(fokus(), preisFeld(1));
        QCOMPARE(h(), 0);
    }

    void twentyKeysThirdTextWraps() {
        // With 20 keys the column wrap already happens after the third text: key 20's third text
        // leads to key 1's fourth.
        vorbereiten(20, true);
        fokusAuf(textFeld(3, 20), 20);
        tasteDruecken(Qt::Key_Tab);
        QCOMPARE(fokus(), textFeld(4, 1));
        QCOMPARE(v(), 15);
    }

    void bottomRowDirectionAndEnter_data() {
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("modifikator");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        // Shift+Tab is sent as Key_Backtab together with the Shift modifier.
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    }
    void bottomRowDirectionAndEnter() {
        QFETCH(int, taste);
        QFETCH(int, modifikator);
        vorbereiten(32, false);
        // Starts on the bottom visible row. Each of the three keys scrolls the grid down one row,
        // hides key 1 and lands on key 16's price; the scroll caused by this step does not set
        // gescrollt.
        fokusAuf(textFeld(1, 15), 15);
        tasteDruecken(Qt::Key(taste), Qt::KeyboardModifiers(modifikator));
        QCOMPARE(v(), 16);
        QCOMPARE(fokus(), preisFeld(16));
        QVERIFY(!editorFeld(editorfenster(), textFeld(1, 1))->isVisible());
        QVERIFY(!editorfenster().raster().gescrollt());
    }

    void enterWithoutRuleStays() {
        vorbereiten(32, false);
        fokusAuf(textFeld(1, 3), 15);
        // Typing "x" changes the document. Enter in a text field then neither moves focus nor
        // scrolls.
        QTest::keyClicks(editorFeld(editorfenster(), textFeld(1, 3)), "x");
        tasteDruecken(Qt::Key_Return);
        QCOMPARE(fokus(), textFeld(1, 3));
        QCOMPARE(v(), 15);
        QVERIFY(editorfenster().dokument().geaendert());
    }

    void scrollBarMovedMeanwhileStopsStep() {
        vorbereiten(32, false);
        fokusAuf(textFeld(1, 15), 15);
        // Moving the row bar away and back before the key press keeps focus on the bottom row. The
        // following Tab must not take the one-row step to key 16.
        zeilenLeiste(editorfenster().raster())->setValue(17);
        zeilenLeiste(editorfenster().raster())->setValue(15);
        QCOMPARE(fokus(), textFeld(1, 15));
        tasteDruecken(Qt::Key_Tab);
        QCOMPARE(v(), 15);
        QVERIFY(fokus() != preisFeld(16));
    }

    void headerReturnsGridToTop() {
        vorbereiten(20, false);
        // Tab from the header with the grid scrolled to 20 brings it back to the top, at key 1's
        // price.
        fokusAuf(1, 20);
        tasteDruecken(Qt::Key_Tab);
        QCOMPARE(v(), 15);
        QCOMPARE(fokus(), preisFeld(1));
        // Enter in the header has no rule: nothing moves.
        fokusAuf(1, 18);
        tasteDruecken(Qt::Key_Return);
        QCOMPARE(v(), 18);
        QCOMPARE(fokus(), 1);
    }

    // A press on a field that the leaving field's scroll would hide: the grid stays, the
    // click lands on the pressed field.
    void pressOnFieldTheStepWouldHide_data() {
        QTest::addColumn<int>("verlassen");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("gedrueckt");
        // The header row, at position 20, presses key 20's first text; the bottom-row case, at 15,
        // presses key 1's price. In both, the leaving field's scroll would hide the pressed field.
        QTest::newRow("header to key 20") << 1 << 20 << textFeld(1, 20);
        QTest::newRow("bottom row to top row") << textFeld(1, 15) << 15 << preisFeld(1);
    }
    void pressOnFieldTheStepWouldHide() {
        QFETCH(int, verlassen);
        QFETCH(int, position);
        QFETCH(int, gedrueckt);
        vorbereiten(32, false);
        fokusAuf(verlassen, position);
        QTest::mouseClick(editorFeld(editorfenster(), gedrueckt), Qt::LeftButton);
        QCOMPARE(fokus(), gedrueckt);
        QVERIFY(editorFeld(editorfenster(), gedrueckt)->isVisible());
        // The grid stays where it was, so the pressed field is still on screen.
        QCOMPARE(v(), position);
    }

    void pressOnButtonStillScrolls() {
        vorbereiten(32, false);
        fokusAuf(textFeld(1, 15), 15);
        // A press on a non-field widget still lets the leaving field's step scroll the grid by one
        // row; focus goes to the button.
        QTest::mouseClick(hinweisKnopf(editorfenster()), Qt::LeftButton);  // "Hinweis": not a field
        QCOMPARE(v(), 16);
        QCOMPARE(QApplication::focusWidget(), hinweisKnopf(editorfenster()));
    }

    void layoutsFollowSetting() {
        // With five texts the window is 830 px wide and shows the column bar. The row bar sits at
        // x 784 and the text-delete button at (584, 48).
        vorbereiten(32, true);
        QCOMPARE(editorfenster().width(), 830);
        QVERIFY(spaltenLeiste(editorfenster().raster())->isVisible());
        QCOMPARE(zeilenLeiste(editorfenster().raster())->x(), 784);
        QCOMPARE(textLoeschenKnopf(editorfenster())->pos(), QPoint(584, 48));
        QVERIFY(editorFeld(editorfenster(), textFeld(3, 1))->isVisible());
        // The column bar is moved to 1 first, so the check after five texts are turned back on
        // shows it is reset to 0.
        spaltenLeiste(editorfenster().raster())->setValue(1);
        einstellungenAendern([&](Einstellungswerte& w) { w.fuenfTexte = false; });
        // With one text the window narrows to 612 px, the column bar hides, the row bar moves to x
        // 355, the button moves to (464, 128), and texts 2 to 5 are hidden.
        QCOMPARE(editorfenster().width(), 612);
        QVERIFY(!spaltenLeiste(editorfenster().raster())->isVisible());
        QCOMPARE(zeilenLeiste(editorfenster().raster())->x(), 355);
        QCOMPARE(textLoeschenKnopf(editorfenster())->pos(), QPoint(464, 128));
        for (int t = 2; t <= 5; ++t) QVERIFY(!editorFeld(editorfenster(), textFeld(t, 1))->isVisible());
        einstellungenAendern([&](Einstellungswerte& w) { w.fuenfTexte = true; });
        QCOMPARE(editorfenster().width(), 830);
        QCOMPARE(h(), 0);
        QVERIFY(editorFeld(editorfenster(), textFeld(5, 1))->isVisible());
        QCOMPARE(editorFeld(editorfenster(), textFeld(5, 1))->geometry().left(), 744);
    }

    void defaultTextModeShowsNumberAndFirstText() {
        // The default-text layout, here with five texts switched on, still uses the narrow 612 px
        // window. It shows only the key number and the first text.
        vorbereiten(32, true, 0, true);
        QCOMPARE(editorfenster().width(), 612);
        for (int n : {preisFeld(1), bedPreisFeld(1), textFeld(2, 1)})
            QVERIFY(!editorFeld(editorfenster(), n)->isVisible());
        QVERIFY(editorFeld(editorfenster(), textFeld(1, 1))->isVisible());
        QVERIFY(tastenNummer(editorfenster().raster(), 1)->isVisible());
        // Tab runs down the first texts and wraps onto key 1's first text, never a hidden field.
        fokusAuf(textFeld(1, 14), 15);
        tasteDruecken(Qt::Key_Tab);
        QCOMPARE(fokus(), textFeld(1, 15));
        tasteDruecken(Qt::Key_Tab);
        QCOMPARE(fokus(), textFeld(1, 16));
        QCOMPARE(v(), 16);
        // From key 32's first text, Tab wraps to key 1's first text and scrolls the grid back to
        // 15.
        fokusAuf(textFeld(1, 32), 32);
        tasteDruecken(Qt::Key_Tab);
        QCOMPARE(fokus(), textFeld(1, 1));
        QCOMPARE(v(), 15);
        fokusAuf(1, 20);
        // From the header, Tab skips the hidden price and goes straight to key 1's first text.
        tasteDruecken(Qt::Key_Tab);
        QCOMPARE(fokus(), textFeld(1, 1));
    }
};

QTEST_MAIN(TastenrasterTest)
#include "TastenrasterTest.moc"
