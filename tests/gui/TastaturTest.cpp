#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <cstdlib>
#include <functional>
#include "gui/Editorfenster.h"
#include "gui/Infofenster.h"
#include "support/Aenderungsabfrageteile.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Tastenrasterteile.h"
#include "support/Typauswahlteile.h"

// The keyboard paths: the type selection, the editor's command keys, and the wheel over the
// key grid. Keys go in as real key events to the widget that has the focus.

namespace {

Editorfenster& editorfenster() { return programm().editor(); }
QScrollBar& leiste() { return *zeilenLeiste(editorfenster().raster()); }

// The key goes to the editor's focused widget. A modal window closed over the editor gives the
// focus back only on a real display; here the test activates the editor again, as a user's
// click would.
void taste(const QKeySequence& folge) {
    if (QApplication::activeWindow() != &programm().editor()) {
        programm().editor().activateWindow();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == &programm().editor(); }));
    }
    const QKeyCombination k = folge[0];
    QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
}

// Sends a wheel notch to the widget under `punkt` of the editor, as the window system would
// deliver it there; returns that widget.
QWidget* rad(QPoint punkt, int stufen) {
    QWidget* ziel = editorfenster().childAt(punkt);
    if (!ziel) return nullptr;
    const QPointF lokal = ziel->mapFrom(&editorfenster(), QPointF(punkt));
    QWheelEvent rad(lokal, editorfenster().mapToGlobal(QPointF(punkt)), QPoint(), QPoint(0, -120 * stufen),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ziel, &rad);
    return ziel;
}

QPoint mitte(QWidget* w) { return w->mapTo(&editorfenster(), w->rect().center()); }

}  // namespace

class TastaturTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;

private slots:
    void init() { m_umgebung = std::make_unique<FensterUmgebung>(); }
    void cleanup() { m_umgebung.reset(); }

    // ---- Type selection ----

    void typauswahl_data() {
        QTest::addColumn<QList<int>>("tasten");
        QTest::addColumn<int>("erwartet");
        QTest::newRow("3") << QList<int>{Qt::Key_3} << 32;
        QTest::newRow("2") << QList<int>{Qt::Key_2} << 20;
        QTest::newRow("Enter on the first picture") << QList<int>{Qt::Key_Return} << 20;
        QTest::newRow("Tab, Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << 32;
        QTest::newRow("Tab, Tab, Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter} << 20;
        QTest::newRow("Right, Enter") << QList<int>{Qt::Key_Right, Qt::Key_Return} << 32;
        QTest::newRow("Down, Up, Space") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Space} << 20;
        QTest::newRow("Left, Space") << QList<int>{Qt::Key_Left, Qt::Key_Space} << 32;
    }
    void typauswahl() {
        QFETCH(QList<int>, tasten);
        QFETCH(int, erwartet);
        Typauswahl& a = programm().auswahl();
        a.show();
        a.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&a));
        QCoreApplication::processEvents();  // the single-instance check
        QCOMPARE(QApplication::focusWidget(), kassenbild(a, 20));
        for (qsizetype i = 0; i + 1 < tasten.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(tasten[i]));
            QVERIFY(QApplication::focusWidget() == kassenbild(a, 20) ||
                    QApplication::focusWidget() == kassenbild(a, 32));
        }
        int gewaehlt = 0;
        QString titel;
        QTimer::singleShot(0, &a, [&] {
            gewaehlt = editorfenster().dokument().typ().tastenZahl();
            titel = editorfenster().windowTitle();
            QTest::mouseClick(endeKnopf(editorfenster()), Qt::LeftButton);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tasten.back()));
        QCOMPARE(gewaehlt, erwartet);
        QCOMPARE(titel, QStringLiteral("TARVIK %1 - Tasten - Bonomat").arg(erwartet));
    }

    // The picture that Enter would choose carries a frame that the other does not.
    void typauswahlZeigtDenFokus() {
        Typauswahl& a = programm().auswahl();
        a.show();
        a.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&a));
        const QImage ohne = kassenbild(a, 32)->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), kassenbild(a, 32));
        QVERIFY(kassenbild(a, 32)->grab().toImage() != ohne);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), kassenbild(a, 20));
        QCOMPARE(kassenbild(a, 32)->grab().toImage(), ohne);
    }

    // ---- Editor command keys ----

    // A typed price is formatted and counted as a change by the key, as by the click, and the
    // save dialog opens either way.
    void speichernTasteWieKlick_data() {
        QTest::addColumn<bool>("perTaste");
        QTest::newRow("Ctrl+S") << true;
        QTest::newRow("click") << false;
    }
    void speichernTasteWieKlick() {
        QFETCH(bool, perTaste);
        QVERIFY(editorZeigen(32));
        QLineEdit* preis = editorFeld(editorfenster(), preisFeld(3));
        QTest::mouseClick(preis, Qt::LeftButton);
        QTest::keyClicks(preis, "1250");
        QVERIFY(!editorfenster().dokument().geaendert());
        if (perTaste)
            taste(QKeySequence(Qt::CTRL | Qt::Key_S));
        else
            QTest::mouseClick(speichernKnopf(editorfenster()), Qt::LeftButton);
        QCOMPARE(testDialoge().dateiAnfragen.size(), 1);
        QVERIFY(testDialoge().dateiAnfragen[0].speichern);
        QCOMPARE(testDialoge().dateiAnfragen[0].titel, QStringLiteral("Kassendaten Speichern"));
        QCOMPARE(editorfenster().dokument().feld(preisFeld(3)), std::string("   12,50"));
        QVERIFY(editorfenster().dokument().geaendert());  // cancelled: still changed
        QCOMPARE(QApplication::focusWidget(), speichernKnopf(editorfenster()));
    }

    void endeTasteFragtNachAenderungen() {
        QVERIFY(editorZeigen(20));
        QTest::mouseClick(editorFeld(editorfenster(), 1), Qt::LeftButton);
        QTest::keyClicks(editorFeld(editorfenster(), 1), "NEU");
        bool gefragt = false;
        QTimer::singleShot(0, &programm().abfrage(), [&] {
            gefragt = programm().abfrage().isVisible() && QApplication::activeModalWidget() == &programm().abfrage();
            if (gefragt) QTest::mouseClick(erhaltenKnopf(programm().abfrage()), Qt::LeftButton);
        });
        taste(QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(gefragt);
        QVERIFY(editorfenster().isVisible());  // "Daten erhalten" keeps the editor open
        QVERIFY(editorfenster().dokument().geaendert());

        // Unchanged data: Ctrl+Q ends at once.
        editorfenster().dokument().geaendertSetzen(false);
        taste(QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(!editorfenster().isVisible());
        QCOMPARE(editorfenster().result(), int(QDialog::Accepted));
    }

    void infoUndDruckenPerTaste() {
        QVERIFY(editorZeigen(20));
        bool info = false;
        QTimer::singleShot(0, &programm().info(), [&] {
            info = QApplication::activeModalWidget() == &programm().info();
            programm().info().hide();
        });
        taste(QKeySequence(Qt::Key_F1));
        QVERIFY(info);

        const QString pdf = m_umgebung->pfad("taste.pdf");
        testDialoge().druckAntwort(true, pdf);
        taste(QKeySequence(Qt::CTRL | Qt::Key_P));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QCOMPARE(testDialoge().offeneAntworten(), 0);
    }

    // "Laden" is hidden in default-text mode; its key does nothing there either.
    void ladenTaste_data() {
        QTest::addColumn<QString>("befehlszeile");
        QTest::addColumn<int>("anfragen");
        QTest::newRow("normal") << QString() << 1;
        QTest::newRow("VORGABE") << QStringLiteral("VORGABE") << 0;
    }
    void ladenTaste() {
        QFETCH(QString, befehlszeile);
        QFETCH(int, anfragen);
        QVERIFY(editorZeigen(32, befehlszeile));
        taste(QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(testDialoge().dateiAnfragen.size(), anfragen);
        if (anfragen) QCOMPARE(testDialoge().dateiAnfragen[0].titel, QStringLiteral("Kassendaten Laden"));
    }

    // ---- The wheel over the key grid ----

    // Over a field, a key number or the scroll bar itself: the same row steps and limits.
    void radWieLeiste_data() {
        QTest::addColumn<int>("tasten");
        QTest::addColumn<int>("stufen");
        QTest::addColumn<int>("erwartet");
        QTest::newRow("32, one down") << 32 << 1 << 16;
        QTest::newRow("32, three down") << 32 << 3 << 18;
        QTest::newRow("32, past the end") << 32 << 40 << 32;
        QTest::newRow("20, past the end") << 20 << 40 << 20;
        QTest::newRow("up at the top") << 32 << -2 << 15;
    }
    void radWieLeiste() {
        QFETCH(int, tasten);
        QFETCH(int, stufen);
        QFETCH(int, erwartet);
        QVERIFY(editorZeigen(tasten));
        const std::function<QWidget*()> orte[] = {
            [] { return editorFeld(editorfenster(), textFeld(1, 5)); },
            [] { return editorFeld(editorfenster(), preisFeld(2)); },
            [] { return static_cast<QWidget*>(tastenNummer(editorfenster().raster(), 1)); },
            [] { return static_cast<QWidget*>(&leiste()); },
        };
        for (const auto& ort : orte) {
            leiste().setValue(15);
            const QPoint punkt = mitte(ort());
            // One notch at a time, as a wheel turns.
            for (int i = 0; i < std::abs(stufen); ++i) QVERIFY(rad(punkt, stufen > 0 ? 1 : -1));
            QCOMPARE(leiste().value(), erwartet);
            // The rows follow as after the scroll bar: key P-14 on top, the ones above hidden.
            QCOMPARE(editorFeld(editorfenster(), textFeld(1, erwartet - 14))->y(), 64);
            QVERIFY(editorFeld(editorfenster(), textFeld(1, erwartet))->isVisible());
            if (erwartet > 15) QVERIFY(!editorFeld(editorfenster(), textFeld(1, erwartet - 15))->isVisible());
        }
    }
};

QTEST_MAIN(TastaturTest)
#include "TastaturTest.moc"
