/*
 * Tests keyboard and mouse input in the editor's fields: price fields filtering keys and
 * formatting on leave, Bed. prices following the normal price by percentage, text fields spelling
 * umlauts and ß in capitals within their length, the 20-character header, change tracking, paste
 * and reformatting on click. Each test starts in a fresh window environment with 32 keys and five
 * texts. betreten and verlassen enter and leave fields by mouse clicks, the way a user moves
 * between them, and tippen sends each character as a key event. Beeps are counted by the test
 * dialogs.
 */
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Tastenraster.h"
#include "gui/Typauswahl.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"

namespace {
Editorfenster& editorfenster() { return programm().editor(); }
// Right-justifies s to n places with blanks: blank(8, "1,50") is "    1,50".
QString blank(int n, const QString& s) { return s.rightJustified(n, QLatin1Char(' ')); }
// Types like a keyboard, also letters beyond ASCII (QTest::keyClicks takes ASCII only).
void tippen(QWidget* w, const QString& text) {
    // A character beyond ASCII is sent with its uppercase key code and itself as text: "ü" goes as
    // key Ü with text "ü".
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}
}  // namespace

class EingabeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;

    // Clicks into field n, so that it is entered with its current text.
    void betreten(int n) {
        QTest::mouseClick(editorFeld(editorfenster(), n), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), editorFeld(editorfenster(), n));
    }
    // Leaves the focused field by clicking into the header (or key 3's text from the header).
    void verlassen() {
        // A click into the focused header would not leave it, so from the header the click goes to
        // key 3's first text.
        const int weg = QApplication::focusWidget() == editorFeld(editorfenster(), 1) ? textFeld(1, 3) : 1;
        QTest::mouseClick(editorFeld(editorfenster(), weg), Qt::LeftButton);
    }

private slots:
    void init() {
        // A new environment per test keeps beeps, settings and document state from leaking between
        // tests.
        m_umgebung = std::make_unique<FensterUmgebung>();
        QVERIFY(editorZeigen(32));
        einstellungenAendern([&](Einstellungswerte& w) { w.fuenfTexte = true; });
    }
    void cleanup() { m_umgebung.reset(); }

    void priceTyping_data() {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("imFeld");  // before leaving
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<int>("piepser");
        // Columns: keys typed, field text while still in the field, text shown after leaving, and
        // beeps. "150" reads as cents, 1,50.
        QTest::newRow("150") << "150"
                             << "150" << blank(8, "1,50") << 0;
        QTest::newRow("5") << "5"
                           << "5" << blank(8, "0,05") << 0;
        // "1,5" joins to 15 cents; the comma keeps up to two places after it, so "1,505" gives
        // 1,50.
        QTest::newRow("1,5") << "1,5"
                             << "1,5" << blank(8, "0,15") << 0;
        QTest::newRow("point is comma") << "1.50"
                                        << "1,50" << blank(8, "1,50") << 0;
        QTest::newRow("1,505") << "1,505"
                               << "1,505" << blank(8, "1,50") << 0;
        QTest::newRow("12,") << "12,"
                             << "12," << blank(8, "0,12") << 0;
        QTest::newRow("letters dropped") << "a1b2"
                                         << "12" << blank(8, "0,12") << 0;
        // A minus after digits moves to the front; a second minus takes it away again.
        QTest::newRow("minus after digits") << "150-"
                                            << "-150" << blank(8, "-1,50") << 0;
        QTest::newRow("minus twice") << "150--"
                                     << "150" << blank(8, "1,50") << 0;
        // Eight digits plus a minus keep seven digits; the value is then refused with one beep and
        // the field shows zero.
        QTest::newRow("minus keeps seven") << "12345678-"
                                           << "-1234567" << blank(8, "0,00") << 1;
        // A minus on the selected zero text goes in front of it rather than replacing it, and the
        // text is cut to eight places.
        QTest::newRow("minus on the zero text") << "-"
                                                << "-    0,0" << blank(8, "0,00") << 0;
        // 9999900 cents, 99999,00, fills all eight places and is the largest accepted; one cent
        // more beeps and shows zero.
        QTest::newRow("upper limit") << "9999900"
                                     << "9999900"
                                     << "99999,00" << 0;
        QTest::newRow("above limit") << "9999901"
                                     << "9999901" << blank(8, "0,00") << 1;
        // "-0,00" differs from the empty price text, so the document counts as changed.
        QTest::newRow("zero negative") << "0-"
                                       << "-0" << blank(8, "-0,00") << 0;
    }
    void priceTyping() {
        QFETCH(QString, getippt);
        QFETCH(QString, imFeld);
        QFETCH(QString, gezeigt);
        QFETCH(int, piepser);
        QLineEdit* feld = editorFeld(editorfenster(), preisFeld(4));
        betreten(preisFeld(4));  // "    0,00" selected: typing replaces it
        tippen(feld, getippt);
        QCOMPARE(feld->text(), imFeld);
        verlassen();
        QCOMPARE(feld->text(), gezeigt);
        QCOMPARE(testDialoge().piepser, piepser);
        // The document counts as changed exactly when the shown text differs from "    0,00".
        QCOMPARE(editorfenster().dokument().geaendert(), gezeigt != blank(8, "0,00"));
    }

    void minusOnFormattedText() {
        QLineEdit* feld = editorFeld(editorfenster(), preisFeld(1));
        betreten(preisFeld(1));
        tippen(feld, "150");
        verlassen();
        betreten(preisFeld(1));
        QTest::keyClick(feld, Qt::Key_End);  // the rule ignores caret and selection anyway
        tippen(feld, "-");
        // The minus goes in front of the formatted text and the eight-place limit cuts its last
        // character.
        QCOMPARE(feld->text(), QStringLiteral("-    1,5"));
        verlassen();
        QCOMPARE(feld->text(), blank(8, "0,00"));
    }

    void enterInPriceFieldFormatsAndStays() {
        QLineEdit* feld = editorFeld(editorfenster(), preisFeld(2));
        betreten(preisFeld(2));
        tippen(feld, "250");
        // Return formats the price as leaving would, but keeps the focus in the field.
        QTest::keyClick(feld, Qt::Key_Return);
        QCOMPARE(feld->text(), blank(8, "2,50"));
        QCOMPARE(QApplication::focusWidget(), feld);
        QVERIFY(editorfenster().dokument().geaendert());
    }

    void bedPriceFollowsByPercentage() {
        einstellungenAendern([&](Einstellungswerte& w) { w.prozentsatz = 10; });
        QLineEdit* preis = editorFeld(editorfenster(), preisFeld(5));
        QLineEdit* bed = editorFeld(editorfenster(), bedPreisFeld(5));
        betreten(preisFeld(5));
        tippen(preis, "115");
        verlassen();
        // 115 cents less 10% is 103.5 cents, shown as 1,03.
        QCOMPARE(bed->text(), blank(8, "1,03"));
        QCOMPARE(testDialoge().piepser, 0);
        // A Bed. price typed by hand stands until the normal price is left again; then it is
        // replaced with a beep.
        betreten(bedPreisFeld(5));
        tippen(bed, "200");
        verlassen();
        QCOMPARE(bed->text(), blank(8, "2,00"));
        betreten(preisFeld(5));
        verlassen();
        // Leaving the normal price again recomputes the Bed. price from it and beeps because the
        // hand-typed 2,00 is overwritten.
        QCOMPARE(bed->text(), blank(8, "1,03"));
        QCOMPARE(testDialoge().piepser, 1);
        // The same value again: no beep.
        betreten(preisFeld(5));
        verlassen();
        QCOMPARE(testDialoge().piepser, 1);
    }

    void textTyping_data() {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("gezeigt");
        // Text fields take capitals; ä, ö and ü become AE, OE and UE, ß becomes SS, and é stays
        // one letter, É.
        QTest::newRow("käse") << "käse"
                              << "KAESE";
        QTest::newRow("Straße") << "Straße"
                                << "STRASSE";
        QTest::newRow("Brötchen") << "Brötchen"
                                  << "BROETCHEN";
        QTest::newRow("Tür") << "Tür"
                             << "TUER";
        QTest::newRow("é") << "é"
                           << "É";
        QTest::newRow("digits and punctuation") << "12 x 0,5l"
                                                << "12 X 0,5L";
        // Twelve places: when a pair would cross the limit only its first letter is kept, and with
        // the field full the ü is dropped.
        QTest::newRow("pair at the limit") << "abcdefghijkü"
                                           << "ABCDEFGHIJKU";
        QTest::newRow("full field") << "abcdefghijklü"
                                    << "ABCDEFGHIJKL";
    }
    void textTyping() {
        QFETCH(QString, getippt);
        QFETCH(QString, gezeigt);
        QLineEdit* feld = editorFeld(editorfenster(), textFeld(2, 3));  // 12 blanks: emptied by the click
        betreten(textFeld(2, 3));
        QCOMPARE(feld->text(), QString());
        tippen(feld, getippt);
        QCOMPARE(feld->text(), gezeigt);
    }

    void umlautReplacesSelection() {
        QLineEdit* feld = editorFeld(editorfenster(), textFeld(1, 1));
        betreten(textFeld(1, 1));  // "BIER" is selected by the click
        tippen(feld, "ü");
        // The two letters for the umlaut replace the whole selection.
        QCOMPARE(feld->text(), QStringLiteral("UE"));
    }

    void headerTakesTwentyAndEnterStays() {
        QLineEdit* kopf = editorFeld(editorfenster(), 1);
        betreten(1);  // 20 blanks: selected, not emptied
        QCOMPARE(kopf->selectedText(), QString(20, QLatin1Char(' ')));
        // The header keeps 20 characters, so the typed line is cut after "MUEHLE ".
        tippen(kopf, "gasthaus zur mühle am see");
        QCOMPARE(kopf->text(), QStringLiteral("GASTHAUS ZUR MUEHLE "));
        QTest::keyClick(kopf, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), kopf);
        QVERIFY(editorfenster().dokument().geaendert());
    }

    void restoredTextIsNoChange() {
        QLineEdit* feld = editorFeld(editorfenster(), textFeld(1, 2));
        feld->setText("GYROS");
        betreten(textFeld(1, 2));
        QTest::keyClick(feld, Qt::Key_End);
        tippen(feld, "x");
        // Typing a letter and deleting it restores the text on entry, so leaving must not mark the
        // document changed.
        QTest::keyClick(feld, Qt::Key_Backspace);
        verlassen();
        QVERIFY(!editorfenster().dokument().geaendert());
        betreten(textFeld(1, 2));
        QTest::keyClick(feld, Qt::Key_End);
        tippen(feld, "x");
        verlassen();
        QVERIFY(editorfenster().dokument().geaendert());
    }

    void pasteKeepsOnlyRegisterCharacters() {
        QLineEdit* feld = editorFeld(editorfenster(), textFeld(2, 3));
        betreten(textFeld(2, 3));
        // Ctrl+V pastes as is: no capitals or umlaut spelling, and only characters the register
        // can hold survive.
        QApplication::clipboard()->setText(QString::fromUtf8("käse€Ωß"));
        QTest::keyClick(feld, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(feld->text(), QString::fromUtf8("käse€ß"));  // not converted, Ω dropped
    }

    void clickOnKey22PriceReformats() {
        QLineEdit* feld = editorFeld(editorfenster(), preisFeld(22));
        feld->setText("12,5");
        // The grid's position is set to key 22 before its price field is clicked.
        editorfenster().raster().positionSetzen(22);
        QTest::mouseClick(feld, Qt::LeftButton);
        // The click reformats the field's text and leaves nothing selected.
        QCOMPARE(feld->text(), blank(8, "1,25"));  // the comma keeps two places: 125
        QVERIFY(feld->selectedText().isEmpty());
    }
};

QTEST_MAIN(EingabeTest)
#include "EingabeTest.moc"
