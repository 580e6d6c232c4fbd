#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Typauswahlteile.h"
#include "gui/Editorfenster.h"
#include "support/Infofensterteile.h"
#include "support/Hinweisfensterteile.h"
#include "support/FensterUmgebung.h"

namespace {

// Watches for the notice coming up modally, notes how it looked, and closes it with a click on
// "Schließen" once it is the active window, as a user would.
class ModalerHinweis : public QObject {
public:
    struct Auftritt {
        qint64 msNachEditor;
        bool editorGesperrt;
        QSize groesse;
    };
    QList<Auftritt> auftritte;

    ModalerHinweis() {
        P().Editor().installEventFilter(this);
        takt.setInterval(5);
        connect(&takt, &QTimer::timeout, this, [this] { Pruefen(); });
        takt.start();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &P().Editor() && e->type() == QEvent::Show) seitEditor.start();
        return false;
    }

private:
    void Pruefen() {
        if (QApplication::activeModalWidget() != &P().Hinweis() || !P().Hinweis().isActiveWindow()) return;
        auftritte.push_back({seitEditor.elapsed(), QApplication::activeModalWidget() != &P().Editor(), P().Hinweis().size()});
        QTest::mouseClick(schliessenKnopf(P().Hinweis()), Qt::LeftButton);
    }
    QTimer takt;
    QElapsedTimer seitEditor;
};

// Runs `ablauf` as soon as the editor is shown, then closes whatever is open and ends the run.
// A failed check inside leaves through the same end.
class ImEditor : public QObject {
public:
    ImEditor(std::function<void()> starten, std::function<void()> ablauf) : ablauf(std::move(ablauf)) {
        P().Editor().installEventFilter(this);
        starten();
        QTRY_VERIFY_WITH_TIMEOUT(fertig, 20000);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &P().Editor() && e->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { Ablaufen(); });
        return false;
    }

private:
    void Ablaufen() {
        ablauf();
        P().Hinweis().hide();
        P().Info().hide();
        P().Editor().done(QDialog::Accepted);
        fertig = true;
    }
    std::function<void()> ablauf;
    bool fertig = false;
};

// The usual start: the type selection, and a click on the 20-key register.
void TypWaehlen() {
    P().Auswahl().show();
    QTRY_COMPARE(QApplication::activeWindow(), &P().Auswahl());
    QTest::mouseClick(kassenbild(P().Auswahl(), 20), Qt::LeftButton);
}

// Waits until the toolkit has handled the activation of `fenster`. (qWaitForWindowActive
// would return at once while an earlier activation of another window is still queued.)
bool WirdAktiv(QWidget* fenster) {
    fenster->activateWindow();
    return QTest::qWaitFor([fenster] { return QApplication::activeWindow() == fenster; });
}

// The editor gets the focus back, as the window system does when a window over it closes.
bool EditorWiederAktiv() { return WirdAktiv(&P().Editor()); }

// Long enough for two ticks of the notice timer.
void EineSekundeArbeiten() { QTest::qWait(1100); }

}  // namespace

class HinweisTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;

private slots:
    void init() {
        umgebung = std::make_unique<FensterUmgebung>();
        TD().HinweisZulassen(true);
    }
    void cleanup() {
        umgebung.reset();
    }

    void nachDemStartEinmalModal() {
        ModalerHinweis hinweis;
        ImEditor(TypWaehlen, [&] {
            QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 1, 5000);
            const auto& a = hinweis.auftritte.front();
            QVERIFY2(a.msNachEditor >= 500, QByteArray::number(a.msNachEditor));
            QVERIFY(a.editorGesperrt);
            QCOMPARE(a.groesse, QSize(375, 289));
            QVERIFY(!P().Hinweis().isVisible());

            // Closing the modal notice gives the focus back to the editor: no activation.
            QVERIFY(EditorWiederAktiv());
            EineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 1);

            // Nor does closing another modal window of the program over the editor.
            QTimer::singleShot(50, [] { QTest::mouseClick(okKnopf(P().Info()), Qt::LeftButton); });
            QTest::mouseClick(infoKnopf(P().Editor()), Qt::LeftButton);  // "Info"
            QVERIFY(EditorWiederAktiv());
            EineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 1);

            // Nor closing a popup menu over it.
            QMenu menu(&P().Editor());
            menu.addAction(QStringLiteral("Eintrag"));
            menu.popup(P().Editor().mapToGlobal(QPoint(100, 100)));
            QTRY_VERIFY(QGuiApplication::focusWindow() == menu.windowHandle());
            QTest::keyClick(&menu, Qt::Key_Escape);
            QVERIFY(!menu.isVisible());
            QVERIFY(EditorWiederAktiv());
            EineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 1);

            // Nor coming back from another program: the toolkit reports the editor as active
            // again without a window of ours having had the focus in between.
            QApplication::setActiveWindow(nullptr);
            QVERIFY(!P().Editor().isActiveWindow());
            QApplication::setActiveWindow(&P().Editor());
            QVERIFY(P().Editor().isActiveWindow());
            EineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 1);
        });
        QCOMPARE(hinweis.auftritte.size(), 1);
    }

    void hinweisKnopfZeigtIhnNebenDemEditor() {
        ModalerHinweis hinweis;
        ImEditor(TypWaehlen, [&] {
            QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 1, 5000);
            QVERIFY(EditorWiederAktiv());

            QTest::mouseClick(hinweisKnopf(P().Editor()), Qt::LeftButton);  // "Hinweis"
            QVERIFY(P().Hinweis().isVisible());
            QVERIFY(!P().Hinweis().isModal());
            QCOMPARE(QApplication::activeModalWidget(), &P().Editor());  // the editor is not blocked
            QTRY_COMPARE(QApplication::activeWindow(), &P().Hinweis());

            // Back in the editor the timer runs, but its ticks leave the visible notice alone.
            QVERIFY(EditorWiederAktiv());
            QVERIFY(anzeigeTimer(P().Hinweis())->isActive());
            EineSekundeArbeiten();
            QVERIFY(P().Hinweis().isVisible());
            QCOMPARE(hinweis.auftritte.size(), 1);
            // The editor takes input meanwhile.
            editorFeld(P().Editor(), 66)->setFocus();
            editorFeld(P().Editor(), 66)->selectAll();
            QTest::keyClick(editorFeld(P().Editor(), 66), Qt::Key_7);
            QCOMPARE(editorFeld(P().Editor(), 66)->text().trimmed(), QStringLiteral("7"));

            // The notice brought to the front stops the timer.
            QVERIFY(WirdAktiv(&P().Hinweis()));
            QVERIFY(!anzeigeTimer(P().Hinweis())->isActive());

            // "Schließen", and the focus back in the editor: once more, modally.
            QTest::mouseClick(schliessenKnopf(P().Hinweis()), Qt::LeftButton);
            QVERIFY(!P().Hinweis().isVisible());
            QVERIFY(EditorWiederAktiv());
            QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 2, 5000);
            QVERIFY(hinweis.auftritte[1].editorGesperrt);

            // That modal notice ends the cycle.
            QVERIFY(EditorWiederAktiv());
            EineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 2);
        });
    }

    void obenKeineTitelknoepfeSchliessenBeendet() {
        const Qt::WindowFlags f = P().Hinweis().windowFlags();
        QCOMPARE(P().Hinweis().windowTitle(), QStringLiteral("Wichtiger Hinweis !"));
        QVERIFY(f & Qt::WindowStaysOnTopHint);
        QVERIFY(f & Qt::WindowTitleHint);
        QVERIFY(f & Qt::CustomizeWindowHint);
        for (Qt::WindowType knopf : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                     Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint,
                                     Qt::WindowContextHelpButtonHint})
            QVERIFY(!(f & knopf));
        QCOMPARE(P().Hinweis().minimumSize(), P().Hinweis().maximumSize());
        QCOMPARE(P().Hinweis().palette().color(QPalette::Window), QColor(Qt::red));

        // Escape takes the same way out as "Schließen" and stops the timer.
        P().Hinweis().hinweisZeigen();
        QTRY_COMPARE(QApplication::activeWindow(), &P().Hinweis());
        anzeigeTimer(P().Hinweis())->start();
        QTest::keyClick(&P().Hinweis(), Qt::Key_Escape);
        QVERIFY(!P().Hinweis().isVisible());
        QVERIFY(!anzeigeTimer(P().Hinweis())->isActive());
    }

    void zeilen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("oben");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kursiv");
        QTest::addColumn<bool>("unterstrichen");
        auto zeile = [](const char* name, int links, int oben, const char* text, bool kursiv = false,
                        bool unterstrichen = false) {
            QTest::newRow(name) << QString::fromLatin1(name) << links << oben << QString::fromUtf8(text) << kursiv
                                << unterstrichen;
        };
        zeile("tabZeile", 8, 8, "- Weiterschaltung mit der Tab-Taste.");
        zeile("kommaZeile", 8, 32, "- Komma muss nicht eingegeben werden.");
        zeile("minusZeile1", 8, 56, "- Bei Minus-Eingaben zuerst den Zahlenwert");
        zeile("minusZeile2", 8, 80, "  eingeben dann die Minustaste drücken.");
        zeile("achtungZeile", 8, 104, "Achtung ! ", false, true);
        zeile("warnZeile1", 8, 128, "  Bevor Sie die Datenübertragung zur Kasse");
        zeile("warnZeile2", 8, 152, "  starten, muss gewährleistet sein, dass");
        zeile("keinWort", 333, 152, "kein", true, true);
        zeile("warnZeile3", 8, 176, "  anderes Programm, das eventuell noch im");
        zeile("warnZeile4", 8, 200, "  Hintergrund läuft, auf die ausgewählte ");
        zeile("warnZeile5", 8, 224, "  Schnittstelle zugreift. ");
    }
    void zeilen() {
        QFETCH(QString, name);
        QLabel* label = hinweisZeile(P().Hinweis(), name);
        QFETCH(int, links);
        QFETCH(int, oben);
        QFETCH(QString, text);
        QFETCH(bool, kursiv);
        QFETCH(bool, unterstrichen);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), QPoint(links, oben));
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pixelSize(), 16);
        QCOMPARE(label->font().italic(), kursiv);
        QCOMPARE(label->font().underline(), unterstrichen);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        // Every line fits the window, and the line before "kein" ends before it.
        QVERIFY(label->geometry().right() < P().Hinweis().width());
        QVERIFY(hinweisZeile(P().Hinweis(), QStringLiteral("warnZeile2"))->geometry().right() <
                hinweisZeile(P().Hinweis(), QStringLiteral("keinWort"))->x());
        QCOMPARE(schliessenKnopf(P().Hinweis())->geometry(), QRect(8, 256, 361, 25));
        QCOMPARE(schliessenKnopf(P().Hinweis())->text(), QStringLiteral("Schließen"));
    }

    // The start in default-text mode shows the notice shortened to its first line and button.
    void vorgabeModusKurz() {
        umgebung->Mit("Vorgabe");
        ModalerHinweis hinweis;
        QList<QWidget*> sichtbar;
        ImEditor(TypWaehlen, [&] {
            QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 1, 5000);
            for (QWidget* w : P().Hinweis().findChildren<QWidget*>())
                if (w->isVisibleTo(&P().Hinweis()) && QRect(QPoint(), P().Hinweis().size()).intersects(w->geometry())) sichtbar << w;
        });
        QCOMPARE(hinweis.auftritte.size(), 1);
        QCOMPARE(hinweis.auftritte.front().groesse, QSize(375, 110));
        QCOMPARE(schliessenKnopf(P().Hinweis())->pos(), QPoint(8, 45));
        QCOMPARE(sichtbar.size(), 2);
        QVERIFY(sichtbar.contains(hinweisZeile(P().Hinweis(), QStringLiteral("tabZeile"))));
        QVERIFY(sichtbar.contains(schliessenKnopf(P().Hinweis())));
    }

    // With a data file named on the command line no other window of the program comes first:
    // the editor being shown is what counts.
    void datenDateiStart() {
        umgebung->Mit(QFile::encodeName(umgebung->pfad("FEHLT.KAS")));
        ModalerHinweis hinweis;
        ImEditor([] { P().Starten(); }, [&] {
            QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 1, 5000);
            QVERIFY(!P().Auswahl().isVisible());
            QCOMPARE(P().Editor().dokument().typ().tastenZahl(), 32);
        });
        QCOMPARE(hinweis.auftritte.size(), 1);
        QVERIFY(hinweis.auftritte.front().msNachEditor >= 500);
    }

    void infoFenster() {
        TD().HinweisZulassen(false);
        ImEditor(TypWaehlen, [] {
            bool gesehen = false;
            QTimer::singleShot(50, [&] {
                gesehen = true;
                QCOMPARE(QApplication::activeModalWidget(), &P().Info());
                QVERIFY(P().Info().windowFlags() & Qt::FramelessWindowHint);
                QCOMPARE(P().Info().size(), QSize(336, 119));
                QCOMPARE(versionszeile(P().Info())->text(), QStringLiteral("Bonomat Rel.: 3.31"));
                QCOMPARE(versionszeile(P().Info())->pos(), QPoint(8, 8));
                QVERIFY(versionszeile(P().Info())->font().bold());
                QCOMPARE(kassenbild(P().Info())->geometry(), QRect(288, 8, 41, 41));
                QCOMPARE(kassenbild(P().Info())->pixmap().size(), QSize(41, 41));
                QCOMPARE(okKnopf(P().Info())->text(), QStringLiteral("Ok"));
                QCOMPARE(okKnopf(P().Info())->geometry(), QRect(8, 88, 321, 25));
                QCOMPARE(P().Info().palette().color(QPalette::Window), QApplication::palette().color(QPalette::Dark));
                QTest::mouseClick(okKnopf(P().Info()), Qt::LeftButton);
            });
            QTest::mouseClick(infoKnopf(P().Editor()), Qt::LeftButton);  // "Info": returns when "Ok" closed it
            QVERIFY(gesehen);
            QVERIFY(!P().Info().isVisible());
        });
    }
};

QTEST_MAIN(HinweisTest)
#include "HinweisTest.moc"
