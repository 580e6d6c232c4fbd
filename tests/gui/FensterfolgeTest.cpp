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
Editorfenster& E() { return P().Editor(); }
bool ObenAuf(const QWidget& w) { return w.windowFlags() & Qt::WindowStaysOnTopHint; }

struct Zustand {
    bool gesehen = false, aktiv = false, hinweisSichtbar = false, hinweisOben = true, hinweisAktiv = true;
};
}  // namespace

class FensterfolgeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;

    // Notes how things stand while `fenster` is up modally, then lets `schliessen` close it.
    Zustand Waehrend(QWidget* fenster, std::function<void()> oeffnen, std::function<void()> schliessen) {
        Zustand z;
        QTimer::singleShot(0, fenster, [&] {
            if (QApplication::activeModalWidget() != fenster) return;
            z.gesehen = true;
            z.aktiv = QTest::qWaitFor([fenster] { return QApplication::activeWindow() == fenster; });
            z.hinweisSichtbar = P().Hinweis().isVisible();
            z.hinweisOben = ObenAuf(P().Hinweis());
            z.hinweisAktiv = P().Hinweis().isActiveWindow();
            schliessen();
            if (fenster->isVisible()) fenster->hide();
        });
        oeffnen();
        return z;
    }

private slots:
    void init() { umgebung = std::make_unique<FensterUmgebung>(); }
    void cleanup() { umgebung.reset(); }

    // The notice up beside the editor, then "Einstellung": the settings window is the one the
    // user works in, and a click on its "Abbrechen" closes it.
    void einstellungUeberHinweis() {
        QVERIFY(EditorZeigen(32));
        QTest::mouseClick(hinweisKnopf(E()), Qt::LeftButton);
        Hinweisfenster& h = P().Hinweis();
        QVERIFY(h.isVisible());
        QVERIFY(ObenAuf(h));
        const QPoint ort = h.pos();
        Einstellungsfenster& s = P().EinstellungenFenster();
        bool geschlossen = false;
        const Zustand z = Waehrend(
            &s, [] { QTest::mouseClick(einstellungKnopf(E()), Qt::LeftButton); },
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
        QTRY_VERIFY(ObenAuf(h));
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
        QVERIFY(EditorZeigen(20));
        if (hinweisOffen) QTest::mouseClick(hinweisKnopf(E()), Qt::LeftButton);
        Infofenster& info = P().Info();
        const Zustand z = Waehrend(
            &info, [] { QTest::mouseClick(infoKnopf(E()), Qt::LeftButton); }, [&info] { info.hide(); });
        QVERIFY(z.gesehen);
        QVERIFY(z.aktiv);
        QCOMPARE(z.hinweisSichtbar, hinweisOffen);
        QVERIFY(!z.hinweisOben);
        QTRY_VERIFY(ObenAuf(P().Hinweis()));
        QCOMPARE(P().Hinweis().isVisible(), hinweisOffen);
    }
};

QTEST_MAIN(FensterfolgeTest)
#include "FensterfolgeTest.moc"
