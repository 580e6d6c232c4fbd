#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include "gui/Editorfenster.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Hinweisfensterteile.h"
#include "support/Infofensterteile.h"
#include "support/Typauswahlteile.h"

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
        programm().editor().installEventFilter(this);
        m_takt.setInterval(5);
        connect(&m_takt, &QTimer::timeout, this, [this] { pruefen(); });
        m_takt.start();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &programm().editor() && e->type() == QEvent::Show) m_seitEditor.start();
        return false;
    }

private:
    void pruefen() {
        if (QApplication::activeModalWidget() != &programm().hinweis() || !programm().hinweis().isActiveWindow())
            return;
        auftritte.push_back({m_seitEditor.elapsed(), QApplication::activeModalWidget() != &programm().editor(),
                             programm().hinweis().size()});
        QTest::mouseClick(schliessenKnopf(programm().hinweis()), Qt::LeftButton);
    }
    QTimer m_takt;
    QElapsedTimer m_seitEditor;
};

// Runs `ablauf` as soon as the editor is shown, then closes whatever is open and ends the run.
// A failed check inside leaves through the same end.
class ImEditor : public QObject {
public:
    ImEditor(std::function<void()> starten, std::function<void()> ablauf) : m_ablauf(std::move(ablauf)) {
        programm().editor().installEventFilter(this);
        starten();
        QTRY_VERIFY_WITH_TIMEOUT(m_fertig, 20000);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &programm().editor() && e->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { ablaufen(); });
        return false;
    }

private:
    void ablaufen() {
        m_ablauf();
        programm().hinweis().hide();
        programm().info().hide();
        programm().editor().done(QDialog::Accepted);
        m_fertig = true;
    }
    std::function<void()> m_ablauf;
    bool m_fertig = false;
};

// The usual start: the type selection, and a click on the 20-key register.
void typWaehlen() {
    programm().auswahl().show();
    QTRY_COMPARE(QApplication::activeWindow(), &programm().auswahl());
    QTest::mouseClick(kassenbild(programm().auswahl(), 20), Qt::LeftButton);
}

// Waits until the toolkit has handled the activation of `fenster`. (qWaitForWindowActive
// would return at once while an earlier activation of another window is still queued.)
bool wirdAktiv(QWidget* fenster) {
    fenster->activateWindow();
    return QTest::qWaitFor([fenster] { return QApplication::activeWindow() == fenster; });
}

// The editor gets the focus back, as the window system does when a window over it closes.
bool editorWiederAktiv() { return wirdAktiv(&programm().editor()); }

// Long enough for two ticks of the notice timer.
void eineSekundeArbeiten() { QTest::qWait(1100); }

}  // namespace

class HinweisTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;

private slots:
    void init() {
        m_umgebung = std::make_unique<FensterUmgebung>();
        testDialoge().hinweisZulassen(true);
    }
    void cleanup() { m_umgebung.reset(); }

    void nachDemStartEinmalModal() {
        ModalerHinweis hinweis;
        ImEditor(typWaehlen, [&] {
            QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 1, 5000);
            const auto& a = hinweis.auftritte.front();
            QVERIFY2(a.msNachEditor >= 500, QByteArray::number(a.msNachEditor));
            QVERIFY(a.editorGesperrt);
            QCOMPARE(a.groesse, QSize(375, 289));
            QVERIFY(!programm().hinweis().isVisible());

            // Closing the modal notice gives the focus back to the editor: no activation.
            QVERIFY(editorWiederAktiv());
            eineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 1);

            // Nor does closing another modal window of the program over the editor.
            QTimer::singleShot(50, [] { QTest::mouseClick(okKnopf(programm().info()), Qt::LeftButton); });
            QTest::mouseClick(infoKnopf(programm().editor()), Qt::LeftButton);  // "Info"
            QVERIFY(editorWiederAktiv());
            eineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 1);

            // Nor closing a popup menu over it.
            QMenu menu(&programm().editor());
            menu.addAction(QStringLiteral("Eintrag"));
            menu.popup(programm().editor().mapToGlobal(QPoint(100, 100)));
#ifdef _WIN32  // a Windows popup does not take the focus window; it grabs the input instead
            QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
#else
            QTRY_VERIFY(QGuiApplication::focusWindow() == menu.windowHandle());
#endif
            QTest::keyClick(&menu, Qt::Key_Escape);
            QVERIFY(!menu.isVisible());
            QVERIFY(editorWiederAktiv());
            eineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 1);

            // Nor coming back from another program: the toolkit reports the editor as active
            // again without a window of ours having had the focus in between.
            QApplication::setActiveWindow(nullptr);
#ifdef _WIN32  // a widget there asks the system, which still has the editor in the foreground
            QVERIFY(!QApplication::activeWindow());
#else
            QVERIFY(!programm().editor().isActiveWindow());
#endif
            QApplication::setActiveWindow(&programm().editor());
            QVERIFY(programm().editor().isActiveWindow());
            eineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 1);
        });
        QCOMPARE(hinweis.auftritte.size(), 1);
    }

    void hinweisKnopfZeigtIhnNebenDemEditor() {
        ModalerHinweis hinweis;
        ImEditor(typWaehlen, [&] {
            QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 1, 5000);
            QVERIFY(editorWiederAktiv());

            QTest::mouseClick(hinweisKnopf(programm().editor()), Qt::LeftButton);  // "Hinweis"
            QVERIFY(programm().hinweis().isVisible());
            QVERIFY(!programm().hinweis().isModal());
            QCOMPARE(QApplication::activeModalWidget(), &programm().editor());  // the editor is not blocked
            QTRY_COMPARE(QApplication::activeWindow(), &programm().hinweis());

            // Back in the editor the timer runs, but its ticks leave the visible notice alone.
            QVERIFY(editorWiederAktiv());
            QVERIFY(anzeigeTimer(programm().hinweis())->isActive());
            eineSekundeArbeiten();
            QVERIFY(programm().hinweis().isVisible());
            QCOMPARE(hinweis.auftritte.size(), 1);
            // The editor takes input meanwhile.
            editorFeld(programm().editor(), 66)->setFocus();
            editorFeld(programm().editor(), 66)->selectAll();
            QTest::keyClick(editorFeld(programm().editor(), 66), Qt::Key_7);
            QCOMPARE(editorFeld(programm().editor(), 66)->text().trimmed(), QStringLiteral("7"));

            // The notice brought to the front stops the timer.
            QVERIFY(wirdAktiv(&programm().hinweis()));
            QVERIFY(!anzeigeTimer(programm().hinweis())->isActive());

            // "Schließen", and the focus back in the editor: once more, modally.
            QTest::mouseClick(schliessenKnopf(programm().hinweis()), Qt::LeftButton);
            QVERIFY(!programm().hinweis().isVisible());
            QVERIFY(editorWiederAktiv());
            QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 2, 5000);
            QVERIFY(hinweis.auftritte[1].editorGesperrt);

            // That modal notice ends the cycle.
            QVERIFY(editorWiederAktiv());
            eineSekundeArbeiten();
            QCOMPARE(hinweis.auftritte.size(), 2);
        });
    }

    void obenKeineTitelknoepfeSchliessenBeendet() {
        const Qt::WindowFlags f = programm().hinweis().windowFlags();
        QCOMPARE(programm().hinweis().windowTitle(), QStringLiteral("Wichtiger Hinweis !"));
        QVERIFY(f & Qt::WindowStaysOnTopHint);
        QVERIFY(f & Qt::WindowTitleHint);
        QVERIFY(f & Qt::CustomizeWindowHint);
        for (Qt::WindowType knopf :
             {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
              Qt::WindowSystemMenuHint, Qt::WindowContextHelpButtonHint})
            QVERIFY(!(f & knopf));
        QCOMPARE(programm().hinweis().minimumSize(), programm().hinweis().maximumSize());
        QCOMPARE(programm().hinweis().palette().color(QPalette::Window), QColor(Qt::red));

        // Escape takes the same way out as "Schließen" and stops the timer.
        programm().hinweis().hinweisZeigen();
        QTRY_COMPARE(QApplication::activeWindow(), &programm().hinweis());
        anzeigeTimer(programm().hinweis())->start();
        QTest::keyClick(&programm().hinweis(), Qt::Key_Escape);
        QVERIFY(!programm().hinweis().isVisible());
        QVERIFY(!anzeigeTimer(programm().hinweis())->isActive());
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
        QLabel* label = hinweisZeile(programm().hinweis(), name);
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
        QVERIFY(label->geometry().right() < programm().hinweis().width());
        QVERIFY(hinweisZeile(programm().hinweis(), QStringLiteral("warnZeile2"))->geometry().right() <
                hinweisZeile(programm().hinweis(), QStringLiteral("keinWort"))->x());
        QCOMPARE(schliessenKnopf(programm().hinweis())->geometry(), QRect(8, 256, 361, 25));
        QCOMPARE(schliessenKnopf(programm().hinweis())->text(), QStringLiteral("Schließen"));
    }

    // The start in default-text mode shows the notice shortened to its first line and button.
    void vorgabeModusKurz() {
        m_umgebung->mit("Vorgabe");
        ModalerHinweis hinweis;
        QList<QWidget*> sichtbar;
        ImEditor(typWaehlen, [&] {
            QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 1, 5000);
            for (QWidget* w : programm().hinweis().findChildren<QWidget*>())
                if (w->isVisibleTo(&programm().hinweis()) &&
                    QRect(QPoint(), programm().hinweis().size()).intersects(w->geometry()))
                    sichtbar << w;
        });
        QCOMPARE(hinweis.auftritte.size(), 1);
        QCOMPARE(hinweis.auftritte.front().groesse, QSize(375, 110));
        QCOMPARE(schliessenKnopf(programm().hinweis())->pos(), QPoint(8, 45));
        QCOMPARE(sichtbar.size(), 2);
        QVERIFY(sichtbar.contains(hinweisZeile(programm().hinweis(), QStringLiteral("tabZeile"))));
        QVERIFY(sichtbar.contains(schliessenKnopf(programm().hinweis())));
    }

    // With a data file named on the command line no other window of the program comes first:
    // the editor being shown is what counts.
    void datenDateiStart() {
        m_umgebung->mit(QFile::encodeName(m_umgebung->pfad("FEHLT.KAS")));
        ModalerHinweis hinweis;
        ImEditor([] { programm().starten(); },
                 [&] {
                     QTRY_COMPARE_WITH_TIMEOUT(hinweis.auftritte.size(), 1, 5000);
                     QVERIFY(!programm().auswahl().isVisible());
                     QCOMPARE(programm().editor().dokument().typ().tastenZahl(), 32);
                 });
        QCOMPARE(hinweis.auftritte.size(), 1);
        QVERIFY(hinweis.auftritte.front().msNachEditor >= 500);
    }

    void infoFenster() {
        testDialoge().hinweisZulassen(false);
        ImEditor(typWaehlen, [] {
            bool gesehen = false;
            QTimer::singleShot(50, [&] {
                gesehen = true;
                QCOMPARE(QApplication::activeModalWidget(), &programm().info());
                QVERIFY(programm().info().windowFlags() & Qt::FramelessWindowHint);
                QCOMPARE(programm().info().size(), QSize(336, 119));
                QCOMPARE(versionszeile(programm().info())->text(), QStringLiteral("Bonomat Rel.: 3.31"));
                QCOMPARE(versionszeile(programm().info())->pos(), QPoint(8, 8));
                QVERIFY(versionszeile(programm().info())->font().bold());
                QCOMPARE(kassenbild(programm().info())->geometry(), QRect(288, 8, 41, 41));
                QCOMPARE(kassenbild(programm().info())->pixmap().size(), QSize(41, 41));
                QCOMPARE(okKnopf(programm().info())->text(), QStringLiteral("Ok"));
                QCOMPARE(okKnopf(programm().info())->geometry(), QRect(8, 88, 321, 25));
                QCOMPARE(programm().info().palette().color(QPalette::Window),
                         QApplication::palette().color(QPalette::Dark));
                QTest::mouseClick(okKnopf(programm().info()), Qt::LeftButton);
            });
            QTest::mouseClick(infoKnopf(programm().editor()), Qt::LeftButton);  // "Info": returns when "Ok" closed it
            QVERIFY(gesehen);
            QVERIFY(!programm().info().isVisible());
        });
    }
};

QTEST_MAIN(HinweisTest)
#include "HinweisTest.moc"
