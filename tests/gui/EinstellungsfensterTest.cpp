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
#include <sys/resource.h>
#include "support/Einstellungsfensterteile.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "gui/Typauswahl.h"
#include "gui/Editorfenster.h"
#include "support/Tastenrasterteile.h"
#include "gui/Einstellungsfenster.h"
#include "support/FensterUmgebung.h"
#include "support/Schreibsperren.h"

namespace {

Einstellungsfenster& F() { return P().EinstellungenFenster(); }

const std::string DateiMitCom2 =
    "[Com]\r\nCOM2\r\n[Verz]\r\n5\r\n[Rabatt]\r\n0\r\n[5_Tasten]\r\nFalse\r\n"
    "[PRBEDTEXT]\r\nFalse\r\n[DatenPfad]\r\n/srv/kasse/\r\n";

bool Enthaelt(const std::string& text, const std::string& teil) {
    return text.find(teil) != std::string::npos;
}


}  // namespace

class EinstellungsfensterTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;

    QString IniPfad() const { return umgebung->home() + "/Orvex.INI"; }

    // The first start with the given settings file (none when empty), then the settings
    // window shown and active.
    void Starten(const std::string& datei, const QString& befehlszeile = {}) {
        if (!datei.empty()) DateiSchreiben(IniPfad(), datei);
        QVERIFY(umgebung->Mit(QFile::encodeName(befehlszeile)).ErsterStartVorbereiten(32));
        Zeigen();
    }
    // The settings in force, shown in the window for editing.
    void Zeigen() {
        F().uebernehmen(P().Einstellungen().stand());
        F().show();
        F().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&F()));
    }
    // Types into a spin field over its whole text and leaves it with Tab.
    void Tippen(Zahlenfeld* feld, const QString& text) {
        feld->setFocus();
        QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(feld, Qt::Key_Backspace);
        QTest::keyClicks(feld, text);
        QTest::keyClick(feld, Qt::Key_Tab);
        QVERIFY(!feld->hasFocus());
    }

private slots:
    void init() {
        umgebung = std::make_unique<FensterUmgebung>();
    }
    void cleanup() {
        umgebung.reset();
    }

    void ohneDateiSchreibtOkDieStandardwerte() {
        Starten({});
        QVERIFY(comKnopf(F(), 1)->isChecked());
        QCOMPARE(verzoegerungFeld(F())->value(), 1);
        QCOMPARE(prozentFeld(F())->value(), 0);
        QVERIFY(!fuenfTexteFeld(F())->isChecked());
        QVERIFY(F().bearbeitet().geaendert);

        QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        QVERIFY(!F().isVisible());
        QVERIFY(!F().bearbeitet().geaendert);
        QCOMPARE(DateiLesen(IniPfad()),
                 "[Com]\r\nCOM1\r\n[Verz]\r\n1\r\n[Rabatt]\r\n0\r\n[5_Tasten]\r\nFalse\r\n"
                 "[PRBEDTEXT]\r\nFalse\r\n[DatenPfad]\r\n" + umgebung->home().toStdString() +
                     "/Daten/\r\n");

        // Nothing changed since: "Ok" leaves the file alone.
        QVERIFY(QFile::remove(IniPfad()));
        Zeigen();
        QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        QVERIFY(!F().isVisible());
        QVERIFY(!QFile::exists(IniPfad()));
    }

    // A program directory whose name the settings file cannot hold: the dialogs use the real
    // path, and "Ok" stores an empty data path (the default) instead of question marks.
    void datenPfadAusserhalbDesZeichensatzes() {
        const QString home = umgebung->home() + QStringLiteral("/Łukasz");
        qputenv("BONOMAT_HOME", QFile::encodeName(home));
        umgebung->Neu({});  // the program finds its directory when it starts
        Starten({});
        QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        QVERIFY(!F().isVisible());
        QCOMPARE(DateiLesen(home + "/Orvex.INI"),
                 "[Com]\r\nCOM1\r\n[Verz]\r\n1\r\n[Rabatt]\r\n0\r\n[5_Tasten]\r\nFalse\r\n"
                 "[PRBEDTEXT]\r\nFalse\r\n[DatenPfad]\r\n\r\n");

        P().Editor().show();
        P().Editor().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&P().Editor()));
        QTest::mouseClick(ladenKnopf(P().Editor()), Qt::LeftButton);  // "Laden", cancelled
        F().dateiNeuLesen();
        QCOMPARE(F().bearbeitet().werte.DatenPfad, home + "/Daten/");
        QCOMPARE(TD().dateiAnfragen.size(), 1);
        QCOMPARE(TD().dateiAnfragen[0].verzeichnis, home + "/Daten/Kasse_32");
    }

    void zahlenfelderZiehenZurGrenze_data() {
        QTest::addColumn<bool>("prozent");
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<int>("wert");
        QTest::newRow("delay 0") << false << "0" << 1;
        QTest::newRow("delay 50") << false << "50" << 50;
        QTest::newRow("delay four digits") << false << "12345" << 1234;
        QTest::newRow("delay empty") << false << "" << 1;
        QTest::newRow("delay negative") << false << "-5" << 1;
        QTest::newRow("delay sign only") << false << "+" << 1;
        QTest::newRow("delay letters dropped") << false << "x7" << 7;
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
        Starten("[Verz]\r\n5\r\n[Rabatt]\r\n5\r\n");
        Zahlenfeld* feld = prozent ? prozentFeld(F()) : verzoegerungFeld(F());
        Tippen(feld, getippt);
        QCOMPARE(feld->value(), wert);
        QCOMPARE(prozent ? F().bearbeitet().werte.Prozentsatz : F().bearbeitet().werte.Verzoegerung, wert);
    }

    void schliessen_data() {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<bool>("geschrieben");
        QTest::addColumn<bool>("behalten");
        QTest::newRow("Ok") << "Ok" << true << true;
        QTest::newRow("Abbrechen") << "Abbrechen" << false << false;
        QTest::newRow("close box") << "close" << false << true;
        QTest::newRow("Escape") << "Escape" << false << true;
    }
    void schliessen() {
        QFETCH(QString, weg);
        QFETCH(bool, geschrieben);
        QFETCH(bool, behalten);
        Starten(DateiMitCom2);
        QVERIFY(comKnopf(F(), 2)->isChecked());
        QTest::mouseClick(comKnopf(F(), 3), Qt::LeftButton);
        Tippen(prozentFeld(F()), "10");
        QCOMPARE(F().bearbeitet().werte.ComNummer, 3);
        QCOMPARE(F().bearbeitet().werte.Prozentsatz, 10);

        if (weg == "Ok") QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        if (weg == "Abbrechen") QTest::mouseClick(abbrechenKnopf(F()), Qt::LeftButton);
        if (weg == "close") F().close();
        if (weg == "Escape") QTest::keyClick(&F(), Qt::Key_Escape);

        QVERIFY(!F().isVisible());
        QCOMPARE(F().bearbeitet().werte.ComNummer, behalten ? 3 : 2);
        QCOMPARE(comKnopf(F(), 3)->isChecked(), behalten);
        QCOMPARE(prozentFeld(F())->value(), behalten ? 10 : 0);
        // Every close applies the settings to the editor.
        QCOMPARE(rabattAnzeige(P().Editor().raster())->text(), behalten ? QString("10% Rabatt") : QString("0% Rabatt"));
        const std::string datei = DateiLesen(IniPfad());
        QCOMPARE(Enthaelt(datei, "[Com]\r\nCOM3\r\n[Verz]\r\n5\r\n[Rabatt]\r\n10\r\n"), geschrieben);
        QCOMPARE(datei == DateiMitCom2, !geschrieben);
        QCOMPARE(F().bearbeitet().geaendert, !geschrieben);
    }

    // A value still being typed counts however the window closes.
    void getipptOhneVerlassen_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok") << true;
        QTest::newRow("close box") << false;
    }
    void getipptOhneVerlassen() {
        QFETCH(bool, ok);
        Starten(DateiMitCom2);
        prozentFeld(F())->setFocus();
        QTest::keyClick(prozentFeld(F()), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(prozentFeld(F()), "150");
        if (ok)
            QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        else
            F().close();
        QVERIFY(!F().isVisible());
        QCOMPARE(F().bearbeitet().werte.Prozentsatz, 100);
        QCOMPARE(rabattAnzeige(P().Editor().raster())->text(), QString("100% Rabatt"));
        QCOMPARE(Enthaelt(DateiLesen(IniPfad()), "[Rabatt]\r\n100\r\n"), ok);
    }

    void fuenfTexteNachSchliessfeldErstBeiOkGeschrieben() {
        Starten(DateiMitCom2);
        QTest::mouseClick(okKnopf(F()), Qt::LeftButton);  // the start leaves the flag set
        QCOMPARE(P().Editor().width(), 612);

        Zeigen();
        QTest::mouseClick(fuenfTexteFeld(F()), Qt::LeftButton);
        QVERIFY(F().bearbeitet().werte.FuenfTexte);
        F().close();
        QCOMPARE(P().Editor().width(), 830);  // the editor took the five-text layout at once
        QVERIFY(!Enthaelt(DateiLesen(IniPfad()), "[5_Tasten]\r\nTrue"));

        Zeigen();
        QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        QVERIFY(Enthaelt(DateiLesen(IniPfad()), "[5_Tasten]\r\nTrue\r\n"));
    }

    void prozentAusDateiInMenufarbe() {
        const QColor normal = QApplication::palette(prozentFeld(F())).color(QPalette::Base);
        const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
        QVERIFY(normal != menu);
        Starten("[Rabatt]\r\n-1\r\n");
        QCOMPARE(prozentFeld(F())->value(), 0);
        QCOMPARE(prozentFeld(F())->palette().color(QPalette::Base), menu);

        // A loaded data file brings its percentage; the file keeps saying "per file".
        P().Einstellungen().prozentsatzSetzen(30);
        Zeigen();
        QCOMPARE(prozentFeld(F())->value(), 30);
        QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        QVERIFY(Enthaelt(DateiLesen(IniPfad()), "[Rabatt]\r\n-1\r\n"));

        DateiSchreiben(IniPfad(), "[Rabatt]\r\n10\r\n");
        F().dateiNeuLesen();
        QCOMPARE(prozentFeld(F())->value(), 10);
        QCOMPARE(prozentFeld(F())->palette().color(QPalette::Base), normal);
    }

    void prozentsatzVonAussen() {
        Starten(DateiMitCom2);
        QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        P().Einstellungen().prozentsatzSetzen(0);
        QVERIFY(!P().Einstellungen().stand().geaendert);  // no change of value
        P().Einstellungen().prozentsatzSetzen(500);
        QCOMPARE(P().Einstellungen().werte().Prozentsatz, 100);
        QVERIFY(P().Einstellungen().stand().geaendert);
        Zeigen();
        QCOMPARE(prozentFeld(F())->value(), 100);
    }

    void fehlgeschlagenesSchreibenLaesstFensterOffen() {
        Starten(DateiMitCom2);
        QTest::mouseClick(comKnopf(F(), 4), Qt::LeftButton);
        {
            GroessenGrenze grenze(16);
            QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        }
        QCOMPARE(TD().meldungen, QStringList{QString::fromLocal8Bit(std::strerror(EFBIG))});
        // A warning that names the file and why, as the data files' boxes do.
        QCOMPARE(TD().boxen.size(), 1);
        QCOMPARE(TD().boxen[0].symbol, TestDialoge::Symbol::Warnung);
        QVERIFY(TD().boxen[0].erklaerung.contains(IniPfad()));
        QVERIFY(TD().boxen[0].erklaerung != IniPfad());
        QVERIFY(F().isVisible());
        QVERIFY(F().bearbeitet().geaendert);
        QCOMPARE(F().bearbeitet().werte.ComNummer, 4);
        QCOMPARE(DateiLesen(IniPfad()), DateiMitCom2);

        QTest::mouseClick(okKnopf(F()), Qt::LeftButton);
        QVERIFY(!F().isVisible());
        QVERIFY(Enthaelt(DateiLesen(IniPfad()), "[Com]\r\nCOM4\r\n"));
    }

    void einstellungKnopfZeigtDasFensterModal() {
        Starten(DateiMitCom2);
        F().hide();
        P().Editor().show();
        P().Editor().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&P().Editor()));
        bool modal = false;
        QTimer::singleShot(0, [&] {
            modal = F().isVisible() && F().isModal();
            QTest::mouseClick(abbrechenKnopf(F()), Qt::LeftButton);
        });
        QTest::mouseClick(einstellungKnopf(P().Editor()), Qt::LeftButton);
        QVERIFY(modal);
        QVERIFY(!F().isVisible());
    }

    void aufbau_data() {
        QTest::addColumn<QString>("befehlszeile");
        QTest::newRow("normal") << QString();
        QTest::newRow("default-text mode") << "vorgabe";
    }
    void aufbau() {
        QFETCH(QString, befehlszeile);
        Starten({}, befehlszeile);
        const bool vorgabe = !befehlszeile.isEmpty();
        QCOMPARE(F().windowTitle(), QString("Einstellungen"));
        const Qt::WindowFlags flags = F().windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(schnittstellenGruppe(F())->title(), QString("Schnittstelle"));
        QCOMPARE(eingabenGruppe(F())->title(), QString("Eingaben"));
        QCOMPARE(abbrechenKnopf(F())->text(), QString("Abbrechen"));
        QCOMPARE(okKnopf(F())->text(), QString("Ok"));
        QVERIFY(abbrechenKnopf(F())->x() < okKnopf(F())->x());
        QCOMPARE(fuenfTexteFeld(F())->layoutDirection(), Qt::RightToLeft);

        QCOMPARE(eingabenGruppe(F())->isVisible(), !vorgabe);
        const QWidget* darueber = vorgabe ? schnittstellenGruppe(F()) : eingabenGruppe(F());
        for (QPushButton* b : {abbrechenKnopf(F()), okKnopf(F())}) {
            QVERIFY(b->isVisible());
            QVERIFY(b->y() > darueber->geometry().bottom());
            QVERIFY(b->geometry().bottom() < F().height());
        }
        if (vorgabe) {
            QCOMPARE(abbrechenKnopf(F())->y(), 128);
            QCOMPARE(okKnopf(F())->y(), 128);
            QCOMPARE(F().height(), 195);
        }
    }
};

QTEST_MAIN(EinstellungsfensterTest)
#include "EinstellungsfensterTest.moc"
