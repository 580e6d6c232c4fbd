#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "gui/Typauswahl.h"
#include "gui/Editorfenster.h"
#include "gui/Tastenraster.h"
#include "gui/Einstellungsfenster.h"
#include "support/FensterUmgebung.h"

namespace {
Editorfenster& E() { return P().Editor(); }
QString Blank(int n, const QString& s) { return s.rightJustified(n, QLatin1Char(' ')); }
// Types like a keyboard, also letters beyond ASCII (QTest::keyClicks takes ASCII only).
void Tippen(QWidget* w, const QString& text) {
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
    std::unique_ptr<FensterUmgebung> umgebung;

    // Clicks into field n, so that it is entered with its current text.
    void Betreten(int n) {
        QTest::mouseClick(editorFeld(E(), n), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), editorFeld(E(), n));
    }
    // Leaves the focused field by clicking into the header (or key 3's text from the header).
    void Verlassen() {
        const int weg = QApplication::focusWidget() == editorFeld(E(), 1) ? TextFeld(1, 3) : 1;
        QTest::mouseClick(editorFeld(E(), weg), Qt::LeftButton);
    }

private slots:
    void init() {
        umgebung = std::make_unique<FensterUmgebung>();
        QVERIFY(EditorZeigen(32));
        einstellungenAendern([&](Einstellungswerte& w) { w.FuenfTexte = true; });
    }
    void cleanup() {
        umgebung.reset();
    }

    void priceTyping_data() {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("imFeld");  // before leaving
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<int>("piepser");
        QTest::newRow("150") << "150" << "150" << Blank(8, "1,50") << 0;
        QTest::newRow("5") << "5" << "5" << Blank(8, "0,05") << 0;
        QTest::newRow("1,5") << "1,5" << "1,5" << Blank(8, "0,15") << 0;
        QTest::newRow("point is comma") << "1.50" << "1,50" << Blank(8, "1,50") << 0;
        QTest::newRow("1,505") << "1,505" << "1,505" << Blank(8, "1,50") << 0;
        QTest::newRow("12,") << "12," << "12," << Blank(8, "0,12") << 0;
        QTest::newRow("letters dropped") << "a1b2" << "12" << Blank(8, "0,12") << 0;
        QTest::newRow("minus after digits") << "150-" << "-150" << Blank(8, "-1,50") << 0;
        QTest::newRow("minus twice") << "150--" << "150" << Blank(8, "1,50") << 0;
        QTest::newRow("minus keeps seven") << "12345678-" << "-1234567" << Blank(8, "0,00") << 1;
        QTest::newRow("minus on the zero text") << "-" << "-    0,0" << Blank(8, "0,00") << 0;
        QTest::newRow("upper limit") << "9999900" << "9999900" << "99999,00" << 0;
        QTest::newRow("above limit") << "9999901" << "9999901" << Blank(8, "0,00") << 1;
        QTest::newRow("zero negative") << "0-" << "-0" << Blank(8, "-0,00") << 0;
    }
    void priceTyping() {
        QFETCH(QString, getippt);
        QFETCH(QString, imFeld);
        QFETCH(QString, gezeigt);
        QFETCH(int, piepser);
        QLineEdit* feld = editorFeld(E(), PreisFeld(4));
        Betreten(PreisFeld(4));  // "    0,00" selected: typing replaces it
        Tippen(feld, getippt);
        QCOMPARE(feld->text(), imFeld);
        Verlassen();
        QCOMPARE(feld->text(), gezeigt);
        QCOMPARE(TD().piepser, piepser);
        QCOMPARE(E().dokument().geaendert(), gezeigt != Blank(8, "0,00"));
    }

    void minusOnFormattedText() {
        QLineEdit* feld = editorFeld(E(), PreisFeld(1));
        Betreten(PreisFeld(1));
        Tippen(feld, "150");
        Verlassen();
        Betreten(PreisFeld(1));
        QTest::keyClick(feld, Qt::Key_End);  // the rule ignores caret and selection anyway
        Tippen(feld, "-");
        QCOMPARE(feld->text(), QStringLiteral("-    1,5"));
        Verlassen();
        QCOMPARE(feld->text(), Blank(8, "0,00"));
    }

    void enterInPriceFieldFormatsAndStays() {
        QLineEdit* feld = editorFeld(E(), PreisFeld(2));
        Betreten(PreisFeld(2));
        Tippen(feld, "250");
        QTest::keyClick(feld, Qt::Key_Return);
        QCOMPARE(feld->text(), Blank(8, "2,50"));
        QCOMPARE(QApplication::focusWidget(), feld);
        QVERIFY(E().dokument().geaendert());
    }

    void bedPriceFollowsByPercentage() {
        einstellungenAendern([&](Einstellungswerte& w) { w.Prozentsatz = 10; });
        QLineEdit* preis = editorFeld(E(), PreisFeld(5));
        QLineEdit* bed = editorFeld(E(), BedPreisFeld(5));
        Betreten(PreisFeld(5));
        Tippen(preis, "115");
        Verlassen();
        QCOMPARE(bed->text(), Blank(8, "1,03"));
        QCOMPARE(TD().piepser, 0);
        // A Bed. price typed by hand stands until the normal price is left again; then it is
        // replaced with a beep.
        Betreten(BedPreisFeld(5));
        Tippen(bed, "200");
        Verlassen();
        QCOMPARE(bed->text(), Blank(8, "2,00"));
        Betreten(PreisFeld(5));
        Verlassen();
        QCOMPARE(bed->text(), Blank(8, "1,03"));
        QCOMPARE(TD().piepser, 1);
        // The same value again: no beep.
        Betreten(PreisFeld(5));
        Verlassen();
        QCOMPARE(TD().piepser, 1);
    }

    void textTyping_data() {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("gezeigt");
        QTest::newRow("käse") << "käse" << "KAESE";
        QTest::newRow("Straße") << "Straße" << "STRASSE";
        QTest::newRow("Brötchen") << "Brötchen" << "BROETCHEN";
        QTest::newRow("Tür") << "Tür" << "TUER";
        QTest::newRow("é") << "é" << "É";
        QTest::newRow("digits and punctuation") << "12 x 0,5l" << "12 X 0,5L";
        QTest::newRow("pair at the limit") << "abcdefghijkü" << "ABCDEFGHIJKU";
        QTest::newRow("full field") << "abcdefghijklü" << "ABCDEFGHIJKL";
    }
    void textTyping() {
        QFETCH(QString, getippt);
        QFETCH(QString, gezeigt);
        QLineEdit* feld = editorFeld(E(), TextFeld(2, 3));  // 12 blanks: emptied by the click
        Betreten(TextFeld(2, 3));
        QCOMPARE(feld->text(), QString());
        Tippen(feld, getippt);
        QCOMPARE(feld->text(), gezeigt);
    }

    void umlautReplacesSelection() {
        QLineEdit* feld = editorFeld(E(), TextFeld(1, 1));
        Betreten(TextFeld(1, 1));  // "BIER" is selected by the click
        Tippen(feld, "ü");
        QCOMPARE(feld->text(), QStringLiteral("UE"));
    }

    void headerTakesTwentyAndEnterStays() {
        QLineEdit* kopf = editorFeld(E(), 1);
        Betreten(1);  // 20 blanks: selected, not emptied
        QCOMPARE(kopf->selectedText(), QString(20, QLatin1Char(' ')));
        Tippen(kopf, "gasthaus zur mühle am see");
        QCOMPARE(kopf->text(), QStringLiteral("GASTHAUS ZUR MUEHLE "));
        QTest::keyClick(kopf, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), kopf);
        QVERIFY(E().dokument().geaendert());
    }

    void restoredTextIsNoChange() {
        QLineEdit* feld = editorFeld(E(), TextFeld(1, 2));
        feld->setText("GYROS");
        Betreten(TextFeld(1, 2));
        QTest::keyClick(feld, Qt::Key_End);
        Tippen(feld, "x");
        QTest::keyClick(feld, Qt::Key_Backspace);
        Verlassen();
        QVERIFY(!E().dokument().geaendert());
        Betreten(TextFeld(1, 2));
        QTest::keyClick(feld, Qt::Key_End);
        Tippen(feld, "x");
        Verlassen();
        QVERIFY(E().dokument().geaendert());
    }

    void pasteKeepsOnlyRegisterCharacters() {
        QLineEdit* feld = editorFeld(E(), TextFeld(2, 3));
        Betreten(TextFeld(2, 3));
        QApplication::clipboard()->setText(QString::fromUtf8("käse€Ωß"));
        QTest::keyClick(feld, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(feld->text(), QString::fromUtf8("käse€ß"));  // not converted, Ω dropped
    }

    void clickOnKey22PriceReformats() {
        QLineEdit* feld = editorFeld(E(), PreisFeld(22));
        feld->setText("12,5");
        E().raster().positionSetzen(22);
        QTest::mouseClick(feld, Qt::LeftButton);
        QCOMPARE(feld->text(), Blank(8, "1,25"));  // the comma keeps two places: 125
        QVERIFY(feld->selectedText().isEmpty());
    }
};

QTEST_MAIN(EingabeTest)
#include "EingabeTest.moc"
