#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Hinweisfenster.h"
#include "gui/Infofenster.h"
#include "support/Editorfensterteile.h"
#include "support/Einstellungsfensterteile.h"
#include "support/FensterUmgebung.h"

// The notice stays on top of the editor, but never of a window opened modally over the editor.
// The offscreen platform keeps no stacking order; what is checked are the program's own
// steps: the notice gives up staying on top while such a window is open, comes back without
// taking the focus, and the modal window is the active one.

namespace {
Editorfenster& editorfenster() { return programm().editor(); }
bool obenAuf(const QWidget& w) { return w.windowFlags() & Qt::WindowStaysOnTopHint; }

struct Zustand {
    bool gesehen = false, aktiv = false, hinweisSichtbar = false, hinweisOben = true, hinweisAktiv = true;
};
}  // namespace

class FensterfolgeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;

    // Notes how things stand while `fenster` is up modally, then lets `schliessen` close it.
    Zustand waehrend(QWidget* fenster, std::function<void()> oeffnen, std::function<void()> schliessen) {
        Zustand z;
        QTimer::singleShot(0, fenster, [&] {
            if (QApplication::activeModalWidget() != fenster) return;
            z.gesehen = true;
            z.aktiv = QTest::qWaitFor([fenster] { return QApplication::activeWindow() == fenster; });
            z.hinweisSichtbar = programm().hinweis().isVisible();
            z.hinweisOben = obenAuf(programm().hinweis());
            z.hinweisAktiv = programm().hinweis().isActiveWindow();
            schliessen();
            if (fenster->isVisible()) fenster->hide();
        });
        oeffnen();
        return z;
    }

private slots:
    void init() { m_umgebung = std::make_unique<FensterUmgebung>(); }
    void cleanup() { m_umgebung.reset(); }

    // The notice up beside the editor, then "Einstellung": the settings window is the one the
    // user works in, and a click on its "Abbrechen" closes it.
    void einstellungUeberHinweis() {
        QVERIFY(editorZeigen(32));
        QTest::mouseClick(hinweisKnopf(editorfenster()), Qt::LeftButton);
        Hinweisfenster& h = programm().hinweis();
        QVERIFY(h.isVisible());
        QVERIFY(obenAuf(h));
        const QPoint ort = h.pos();
        Einstellungsfenster& s = programm().einstellungenFenster();
        bool geschlossen = false;
        const Zustand z = waehrend(
            &s, [] { QTest::mouseClick(einstellungKnopf(editorfenster()), Qt::LeftButton); },
            [&] {
                QTest::mouseClick(abbrechenKnopf(s), Qt::LeftButton);
                geschlossen = !s.isVisible();
            });
        QVERIFY(z.gesehen);
        QVERIFY(z.aktiv);
        QVERIFY(z.hinweisSichtbar);
        QVERIFY(!z.hinweisOben);
        QVERIFY(!z.hinweisAktiv);
        QVERIFY(geschlossen);
        // Back above the editor once the modal window is gone, where it was.
        QTRY_VERIFY(obenAuf(h));
        QVERIFY(h.isVisible());
        QCOMPARE(h.pos(), ort);
    }

    // The same for the info window, and for a window opened while the notice is closed: the
    // notice then keeps its flag for the next time it shows.
    void infoUeberHinweis_data() {
        QTest::addColumn<bool>("hinweisOffen");
        QTest::newRow("notice open") << true;
        QTest::newRow("notice closed") << false;
    }
    void infoUeberHinweis() {
        QFETCH(bool, hinweisOffen);
        QVERIFY(editorZeigen(20));
        if (hinweisOffen) QTest::mouseClick(hinweisKnopf(editorfenster()), Qt::LeftButton);
        Infofenster& info = programm().info();
        const Zustand z = waehrend(
            &info, [] { QTest::mouseClick(infoKnopf(editorfenster()), Qt::LeftButton); }, [&info] { info.hide(); });
        QVERIFY(z.gesehen);
        QVERIFY(z.aktiv);
        QCOMPARE(z.hinweisSichtbar, hinweisOffen);
        QVERIFY(!z.hinweisOben);
        QTRY_VERIFY(obenAuf(programm().hinweis()));
        QCOMPARE(programm().hinweis().isVisible(), hinweisOffen);
    }
};

QTEST_MAIN(FensterfolgeTest)
#include "FensterfolgeTest.moc"
