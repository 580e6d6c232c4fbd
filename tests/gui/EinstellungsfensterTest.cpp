/*
 * Tests the settings window: defaults without a settings file, writing Orvex.INI on Ok, the limits
 * of the number fields, the four ways of closing, a percentage taken from data files, a failed
 * write, modal showing from the editor and the window's layout. Each test gets a fresh window
 * environment; starten optionally writes a settings file, prepares the first start with 32 keys,
 * then shows the window loaded with the settings in force. Every written result is checked by
 * reading the file back: sections in brackets, each value on its own line, lines ended by CR LF.
 */
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Typauswahl.h"
#include "support/Editorfensterteile.h"
#include "support/Einstellungsfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Schreibsperren.h"
#include "support/Tastenrasterteile.h"

namespace {

Einstellungsfenster& einstellungsfenster() { return programm().einstellungenFenster(); }

// A known settings file with COM2, delay 5 and percentage 0. Tests compare the file with it byte
// for byte to see whether a close wrote anything.
const std::string dateiMitCom2 =
    "[Com]\r\nCOM2\r\n[Verz]\r\n5\r\n[Rabatt]\r\n0\r\n[5_Tasten]\r\nFalse\r\n"
    "[PRBEDTEXT]\r\nFalse\r\n[DatenPfad]\r\n/srv/kasse/\r\n";

bool enthaelt(const std::string& text, const std::string& teil) { return text.find(teil) != std::string::npos; }

}  // namespace

class EinstellungsfensterTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;

    // The settings file lies directly in the environment's home folder.
    QString iniPfad() const { return m_umgebung->home() + "/Orvex.INI"; }

    // The first start with the given settings file (none when empty), then the settings
    // window shown and active.
    void starten(const std::string& datei, const QString& befehlszeile = {}) {
        // With an empty text no file is written, so the start finds no settings file at all.
        if (!datei.empty()) dateiSchreiben(iniPfad(), datei);
        // The command line is passed to the first start before the window is shown.
        QVERIFY(m_umgebung->mit(QFile::encodeName(befehlszeile)).ersterStartVorbereiten(32));
        zeigen();
    }
    // The settings in force, shown in the window for editing.
    void zeigen() {
        // The window takes the current settings state, so earlier edits in the window are replaced
        // by the settings in force.
        einstellungsfenster().uebernehmen(programm().einstellungen().stand());
        einstellungsfenster().show();
        einstellungsfenster().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&einstellungsfenster()));
    }
    // Types into a spin field over its whole text and leaves it with Tab.
    void tippen(Zahlenfeld* feld, const QString& text) {
        feld->setFocus();
        // Ctrl+A and Backspace empty the field, so the typed text replaces the old value instead
        // of joining it.
        QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(feld, Qt::Key_Backspace);
        QTest::keyClicks(feld, text);
        // Tab leaves the field; the check after it confirms focus really moved.
        QTest::keyClick(feld, Qt::Key_Tab);
        QVERIFY(!feld->hasFocus());
    }

private slots:
    void init() { m_umgebung = std::make_unique<FensterUmgebung>(); }
    void cleanup() { m_umgebung.reset(); }

    void ohneDateiSchreibtOkDieStandardwerte() {
        starten({});
        QVERIFY(comKnopf(einstellungsfenster(), 1)->isChecked());
        QCOMPARE(verzoegerungFeld(einstellungsfenster())->value(), 1);
        QCOMPARE(prozentFeld(einstellungsfenster())->value(), 0);
        QVERIFY(!fuenfTexteFeld(einstellungsfenster())->isChecked());
        // Without a file the defaults count as unsaved, so the first Ok writes them.
        QVERIFY(einstellungsfenster().bearbeitet().geaendert);

        QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        QVERIFY(!einstellungsfenster().isVisible());
        QVERIFY(!einstellungsfenster().bearbeitet().geaendert);
        // The default data path is the home folder with "/Daten/" appended.
        QCOMPARE(dateiLesen(iniPfad()),
                 "[Com]\r\nCOM1\r\n[Verz]\r\n1\r\n[Rabatt]\r\n0\r\n[5_Tasten]\r\nFalse\r\n"
                 "[PRBEDTEXT]\r\nFalse\r\n[DatenPfad]\r\n" +
                     m_umgebung->home().toStdString() + "/Daten/\r\n");

        // Nothing changed since: "Ok" leaves the file alone.
        QVERIFY(QFile::remove(iniPfad()));
        zeigen();
        QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        QVERIFY(!einstellungsfenster().isVisible());
        // Ok after no change writes nothing, not even a missing file.
        QVERIFY(!QFile::exists(iniPfad()));
    }

    // A program directory whose name the settings file cannot hold: the dialogs use the real
    // path, and "Ok" stores an empty data path (the default) instead of question marks.
    void datenPfadAusserhalbDesZeichensatzes() {
        const QString home = m_umgebung->home() + QStringLiteral("/Łukasz");
#ifdef _WIN32  // the narrow environment has only the ANSI code page, which lacks the "Ł"
        // On Windows the variable is set through the wide environment so the "Ł" survives.
        _wputenv_s(L"BONOMAT_HOME", home.toStdWString().c_str());
#else
        qputenv("BONOMAT_HOME", QFile::encodeName(home));
#endif
        // The environment is started anew so the program reads BONOMAT_HOME and finds its folder
        // there.
        m_umgebung->neu({});  // the program finds its directory when it starts
        starten({});
        QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        QVERIFY(!einstellungsfenster().isVisible());
        // The data path section stays empty, which the program reads back as the default path.
        QCOMPARE(dateiLesen(home + "/Orvex.INI"),
                 "[Com]\r\nCOM1\r\n[Verz]\r\n1\r\n[Rabatt]\r\n0\r\n[5_Tasten]\r\nFalse\r\n"
                 "[PRBEDTEXT]\r\nFalse\r\n[DatenPfad]\r\n\r\n");

        programm().editor().show();
        programm().editor().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&programm().editor()));
        // The test dialogs cancel the load request but record the folder it asked for.
        QTest::mouseClick(ladenKnopf(programm().editor()), Qt::LeftButton);  // "Laden", cancelled
        einstellungsfenster().dateiNeuLesen();
        // Reading the file again turns the empty path into home + "/Daten/" with the real "Ł".
        QCOMPARE(einstellungsfenster().bearbeitet().werte.datenPfad, home + "/Daten/");
        QCOMPARE(testDialoge().dateiAnfragen.size(), 1);
        // The load dialog opens in the data folder of the 32-key register.
        QCOMPARE(testDialoge().dateiAnfragen[0].verzeichnis, home + "/Daten/Kasse_32");
    }

    void zahlenfelderZiehenZurGrenze_data() {
        QTest::addColumn<bool>("prozent");
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<int>("wert");
        // The delay has a minimum of 1: zero, empty, negative and sign-only text all give 1.
        QTest::newRow("delay 0") << false << "0" << 1;
        QTest::newRow("delay 50") << false << "50" << 50;
        // Only four digits fit, so "12345" keeps 1234.
        QTest::newRow("delay four digits") << false << "12345" << 1234;
        QTest::newRow("delay empty") << false << "" << 1;
        QTest::newRow("delay negative") << false << "-5" << 1;
        QTest::newRow("delay sign only") << false << "+" << 1;
        // Letters are dropped as typed, leaving 7.
        QTest::newRow("delay letters dropped") << false << "x7" << 7;
        // The percentage is held between 0 and 100; text that is no number gives 0.
        QTest::newRow("percentage 150") << true << "150" << 100;
        QTest::newRow("percentage 1000") << true << "1000" << 100;
        QTest::newRow("percentage -5") << true << "-5" << 0;
        QTest::newRow("percentage 37") << true << "37" << 37;
        QTest::newRow("percentage empty") << true << "" << 0;
        QTest::newRow("percentage no number") << true << "1-2" << 0;
    }
    void zahlenfelderZiehenZurGrenze() {
        QFETCH(bool, prozent);
        QFETCH(QString, getippt);
        QFETCH(int, wert);
        // Both fields start at 5, so each result shows that the typed text replaced the old value.
        starten("[Verz]\r\n5\r\n[Rabatt]\r\n5\r\n");
        Zahlenfeld* feld = prozent ? prozentFeld(einstellungsfenster()) : verzoegerungFeld(einstellungsfenster());
        tippen(feld, getippt);
        QCOMPARE(feld->value(), wert);
        QCOMPARE(prozent ? einstellungsfenster().bearbeitet().werte.prozentsatz
                         : einstellungsfenster().bearbeitet().werte.verzoegerung,
                 wert);
    }

    void schliessen_data() {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<bool>("geschrieben");
        QTest::addColumn<bool>("behalten");
        // Ok writes and keeps the edits; Abbrechen drops them unwritten; the close box and Escape
        // keep the edits but do not write.
        QTest::newRow("Ok") << "Ok" << true << true;
        QTest::newRow("Abbrechen") << "Abbrechen" << false << false;
        QTest::newRow("close box") << "close" << false << true;
        QTest::newRow("Escape") << "Escape" << false << true;
    }
    void schliessen() {
        QFETCH(QString, weg);
        QFETCH(bool, geschrieben);
        QFETCH(bool, behalten);
        starten(dateiMitCom2);
        QVERIFY(comKnopf(einstellungsfenster(), 2)->isChecked());
        QTest::mouseClick(comKnopf(einstellungsfenster(), 3), Qt::LeftButton);
        tippen(prozentFeld(einstellungsfenster()), "10");
        QCOMPARE(einstellungsfenster().bearbeitet().werte.comNummer, 3);
        QCOMPARE(einstellungsfenster().bearbeitet().werte.prozentsatz, 10);

        if (weg == "Ok") QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        if (weg == "Abbrechen") QTest::mouseClick(abbrechenKnopf(einstellungsfenster()), Qt::LeftButton);
        if (weg == "close") einstellungsfenster().close();
        if (weg == "Escape") QTest::keyClick(&einstellungsfenster(), Qt::Key_Escape);

        QVERIFY(!einstellungsfenster().isVisible());
        QCOMPARE(einstellungsfenster().bearbeitet().werte.comNummer, behalten ? 3 : 2);
        QCOMPARE(comKnopf(einstellungsfenster(), 3)->isChecked(), behalten);
        QCOMPARE(prozentFeld(einstellungsfenster())->value(), behalten ? 10 : 0);
        // Every close applies the settings to the editor.
        QCOMPARE(rabattAnzeige(programm().editor().raster())->text(),
                 behalten ? QString("10% Rabatt") : QString("0% Rabatt"));
        const std::string datei = dateiLesen(iniPfad());
        QCOMPARE(enthaelt(datei, "[Com]\r\nCOM3\r\n[Verz]\r\n5\r\n[Rabatt]\r\n10\r\n"), geschrieben);
        // Only Ok touches the file; otherwise it stays byte for byte as written before.
        QCOMPARE(datei == dateiMitCom2, !geschrieben);
        // Unwritten edits stay marked as changed, so a later Ok still writes them.
        QCOMPARE(einstellungsfenster().bearbeitet().geaendert, !geschrieben);
    }

    // A value still being typed counts however the window closes.
    void getipptOhneVerlassen_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok") << true;
        QTest::newRow("close box") << false;
    }
    void getipptOhneVerlassen() {
        QFETCH(bool, ok);
        starten(dateiMitCom2);
        prozentFeld(einstellungsfenster())->setFocus();
        QTest::keyClick(prozentFeld(einstellungsfenster()), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A selects the field's text so the typed "150" replaces it; the field is never left.
        QTest::keyClicks(prozentFeld(einstellungsfenster()), "150");
        if (ok)
            QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        else
            einstellungsfenster().close();
        QVERIFY(!einstellungsfenster().isVisible());
        // The typed 150 is taken on close, held to 100, and applied to the editor.
        QCOMPARE(einstellungsfenster().bearbeitet().werte.prozentsatz, 100);
        QCOMPARE(rabattAnzeige(programm().editor().raster())->text(), QString("100% Rabatt"));
        // Only Ok puts the value into the file.
        QCOMPARE(enthaelt(dateiLesen(iniPfad()), "[Rabatt]\r\n100\r\n"), ok);
    }

    void fuenfTexteNachSchliessfeldErstBeiOkGeschrieben() {
        starten(dateiMitCom2);
        QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);  // the start leaves the flag set
        // The editor is 612 pixels wide with one text line.
        QCOMPARE(programm().editor().width(), 612);

        zeigen();
        QTest::mouseClick(fuenfTexteFeld(einstellungsfenster()), Qt::LeftButton);
        QVERIFY(einstellungsfenster().bearbeitet().werte.fuenfTexte);
        einstellungsfenster().close();
        // Closing applies five texts and widens the editor to 830 pixels, yet the file keeps
        // False.
        QCOMPARE(programm().editor().width(), 830);  // the editor took the five-text layout at once
        QVERIFY(!enthaelt(dateiLesen(iniPfad()), "[5_Tasten]\r\nTrue"));

        zeigen();
        QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        // The flag is still marked changed, so the next Ok writes True.
        QVERIFY(enthaelt(dateiLesen(iniPfad()), "[5_Tasten]\r\nTrue\r\n"));
    }

    void prozentAusDateiInMenufarbe() {
        const QColor normal = QApplication::palette(prozentFeld(einstellungsfenster())).color(QPalette::Base);
        const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
        // The check below needs the two colours to differ, or it would prove nothing.
        QVERIFY(normal != menu);
        // A percentage of -1 in the file marks the percentage as taken from the data file: the
        // field shows 0 in the menu colour.
        starten("[Rabatt]\r\n-1\r\n");
        QCOMPARE(prozentFeld(einstellungsfenster())->value(), 0);
        QCOMPARE(prozentFeld(einstellungsfenster())->palette().color(QPalette::Base), menu);

        // A loaded data file brings its percentage; the file keeps saying "per file".
        programm().einstellungen().prozentsatzSetzen(30);
        zeigen();
        QCOMPARE(prozentFeld(einstellungsfenster())->value(), 30);
        QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        // Ok still writes -1, keeping the percentage per data file.
        QVERIFY(enthaelt(dateiLesen(iniPfad()), "[Rabatt]\r\n-1\r\n"));

        dateiSchreiben(iniPfad(), "[Rabatt]\r\n10\r\n");
        // With a real percentage in the file, rereading shows it in the normal field colour.
        einstellungsfenster().dateiNeuLesen();
        QCOMPARE(prozentFeld(einstellungsfenster())->value(), 10);
        QCOMPARE(prozentFeld(einstellungsfenster())->palette().color(QPalette::Base), normal);
    }

    void prozentsatzVonAussen() {
        starten(dateiMitCom2);
        QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        // The percentage is already 0 from the file, so setting 0 is no change.
        programm().einstellungen().prozentsatzSetzen(0);
        QVERIFY(!programm().einstellungen().stand().geaendert);  // no change of value
        // 500 is held to 100 and counts as a change.
        programm().einstellungen().prozentsatzSetzen(500);
        QCOMPARE(programm().einstellungen().werte().prozentsatz, 100);
        QVERIFY(programm().einstellungen().stand().geaendert);
        zeigen();
        QCOMPARE(prozentFeld(einstellungsfenster())->value(), 100);
    }

    // On Linux a file size limit makes the write fail; on Windows the file held open by another
    // program.
    void fehlgeschlagenesSchreibenLaesstFensterOffen() {
        starten(dateiMitCom2);
        QTest::mouseClick(comKnopf(einstellungsfenster(), 4), Qt::LeftButton);
        {
#ifdef _WIN32
            // The file is held open without sharing, so the write fails with a sharing violation.
            OhneFreigabe sperre(iniPfad());
            QVERIFY(sperre.ok());
#else
            // A file size limit of 16 bytes makes the write fail with EFBIG; leaving the block
            // lifts it again.
            GroessenGrenze grenze(16);
#endif
            QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        }
#ifdef _WIN32
        // The message shown is the system's text for the error.
        QCOMPARE(testDialoge().meldungen, QStringList{qt_error_string(ERROR_SHARING_VIOLATION)});
#else
        QCOMPARE(testDialoge().meldungen, QStringList{QString::fromLocal8Bit(std::strerror(EFBIG))});
#endif
        // A warning that names the file and why, as the data files' boxes do.
        QCOMPARE(testDialoge().boxen.size(), 1);
        QCOMPARE(testDialoge().boxen[0].symbol, TestDialoge::Symbol::Warnung);
        QVERIFY(testDialoge().boxen[0].erklaerung.contains(iniPfad()));
        QVERIFY(testDialoge().boxen[0].erklaerung != iniPfad());
        // After the failed write the window stays open, the edit stays marked changed, and the
        // file keeps its old content.
        QVERIFY(einstellungsfenster().isVisible());
        QVERIFY(einstellungsfenster().bearbeitet().geaendert);
        QCOMPARE(einstellungsfenster().bearbeitet().werte.comNummer, 4);
        QCOMPARE(dateiLesen(iniPfad()), dateiMitCom2);

        // With the limit gone a second Ok writes COM4 and closes the window.
        QTest::mouseClick(okKnopf(einstellungsfenster()), Qt::LeftButton);
        QVERIFY(!einstellungsfenster().isVisible());
        QVERIFY(enthaelt(dateiLesen(iniPfad()), "[Com]\r\nCOM4\r\n"));
    }

    void einstellungKnopfZeigtDasFensterModal() {
        starten(dateiMitCom2);
        einstellungsfenster().hide();
        programm().editor().show();
        programm().editor().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&programm().editor()));
        bool modal = false;
        // A zero-delay timer fires inside the modal loop the button click starts; it checks the
        // window and cancels it so the click returns.
        QTimer::singleShot(0, [&] {
            modal = einstellungsfenster().isVisible() && einstellungsfenster().isModal();
            QTest::mouseClick(abbrechenKnopf(einstellungsfenster()), Qt::LeftButton);
        });
        QTest::mouseClick(einstellungKnopf(programm().editor()), Qt::LeftButton);
        QVERIFY(modal);
        QVERIFY(!einstellungsfenster().isVisible());
    }

    void aufbau_data() {
        QTest::addColumn<QString>("befehlszeile");
        QTest::newRow("normal") << QString();
        // The "vorgabe" command line hides the Eingaben group.
        QTest::newRow("default-text mode") << "vorgabe";
    }
    void aufbau() {
        QFETCH(QString, befehlszeile);
        starten({}, befehlszeile);
        const bool vorgabe = !befehlszeile.isEmpty();
        QCOMPARE(einstellungsfenster().windowTitle(), QString("Einstellungen"));
        const Qt::WindowFlags flags = einstellungsfenster().windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(schnittstellenGruppe(einstellungsfenster())->title(), QString("Schnittstelle"));
        QCOMPARE(eingabenGruppe(einstellungsfenster())->title(), QString("Eingaben"));
        QCOMPARE(abbrechenKnopf(einstellungsfenster())->text(), QString("Abbrechen"));
        QCOMPARE(okKnopf(einstellungsfenster())->text(), QString("Ok"));
        QVERIFY(abbrechenKnopf(einstellungsfenster())->x() < okKnopf(einstellungsfenster())->x());
        // Right to left puts the check box after its text.
        QCOMPARE(fuenfTexteFeld(einstellungsfenster())->layoutDirection(), Qt::RightToLeft);

        QCOMPARE(eingabenGruppe(einstellungsfenster())->isVisible(), !vorgabe);
        // Ok and Abbrechen must lie below the lowest visible group and end inside the window.
        const QWidget* darueber =
            vorgabe ? schnittstellenGruppe(einstellungsfenster()) : eingabenGruppe(einstellungsfenster());
        for (QPushButton* b : {abbrechenKnopf(einstellungsfenster()), okKnopf(einstellungsfenster())}) {
            QVERIFY(b->isVisible());
            QVERIFY(b->y() > darueber->geometry().bottom());
            QVERIFY(b->geometry().bottom() < einstellungsfenster().height());
        }
        if (vorgabe) {
            // Without the Eingaben group the buttons sit at y 128 in a window 195 high.
            QCOMPARE(abbrechenKnopf(einstellungsfenster())->y(), 128);
            QCOMPARE(okKnopf(einstellungsfenster())->y(), 128);
            QCOMPARE(einstellungsfenster().height(), 195);
        }
    }
};

QTEST_MAIN(EinstellungsfensterTest)
#include "EinstellungsfensterTest.moc"
