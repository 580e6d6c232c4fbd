#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QTimer>
#include <QtTest>
#include "core/umgebung/Programmverzeichnis.h"
#include "core/einstellungen/EinstellungenDatei.h"
#include "core/uebertragung/Anschluss.h"
#include "support/Anschlussauswahlteile.h"
#include "gui/Einstellungsfenster.h"
#include "support/Einstellungsfensterteile.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/PtyKasse.h"

namespace {

Einstellungsfenster& F() { return P().EinstellungenFenster(); }
Anschlussauswahl& A() { return P().Auswahlfenster(); }

}  // namespace

class AnschlussauswahlTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;

    // The settings window shown by the editor's "Einstellung"; `treiber` runs while it is up,
    // and the window is closed afterwards also when a check inside failed.
    void EinstellungenBedienen(const std::function<void()>& treiber) {
        QTimer::singleShot(0, &F(), [&] {
            treiber();
            if (F().isVisible()) okKnopf(F())->click();
        });
        P().Editor().einstellungenZeigen();
    }
    // "Anschluss wählen …" in the settings window, with `treiber` run in the chooser.
    void Waehlen(const std::function<void()>& treiber) {
        QTimer::singleShot(0, &A(), [&] {
            treiber();
            if (A().isVisible()) A().reject();
        });
        QTest::mouseClick(anschlussKnopf(F()), Qt::LeftButton);
    }

private slots:
    void init() {
        qunsetenv("BONOMAT_COM2");
        umgebung = std::make_unique<FensterUmgebung>();
        QVERIFY(P().ErsterStartVorbereiten(32));
    }
    void cleanup() {
        umgebung.reset();
        qunsetenv("BONOMAT_COM2");
    }

    // The list holds what the system's enumeration finds, each by its stable name where it
    // has one; picking an entry puts its path in the field.
    void listeAusDerAufzaehlung() {
        A().listeFuellen();
        QStringList erwartet, gelistet;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            erwartet << QString::fromStdString(StabilerName(info.systemLocation().toStdString()));
        for (int i = 0; i < geraeteListe(A())->count(); ++i) {
            gelistet << geraeteListe(A())->item(i)->data(Qt::UserRole).toString();
            QVERIFY(geraeteListe(A())->item(i)->text().startsWith(gelistet.back()));
        }
        QCOMPARE(gelistet, erwartet);
        if (geraeteListe(A())->count() > 0) {
            geraeteListe(A())->setCurrentRow(geraeteListe(A())->count() - 1, QItemSelectionModel::ClearAndSelect);
            QCOMPARE(pfadFeld(A())->text(), erwartet.back());
        }
    }

    // A typed path, checked with "Prüfen" and taken with "Ok", is COM 2's device from then on,
    // shown in the settings window and kept across a restart; "Abbrechen" keeps the choice
    // as it was, and BONOMAT_COM2 comes before it.
    void getipptGepruefGewaehltUndBehalten() {
        PtyKasse kasse;
        const QString pty = QString::fromStdString(kasse.Pfad());
        QCOMPARE(geraet(F(), 2)->toolTip(), QStringLiteral("/dev/ttyS1"));
        EinstellungenBedienen([&] {
            comKnopf(F(), 2)->click();
            Waehlen([&] {
                QCOMPARE(A().windowTitle(), QStringLiteral("Anschluss für COM 2"));
                QCOMPARE(pfadFeld(A())->text(), QString());
                QCOMPARE(pfadFeld(A())->placeholderText(), QStringLiteral("/dev/ttyS1"));
                QTest::keyClicks(pfadFeld(A()), QStringLiteral("/dev/ttyGibtEsNicht"));
                QTest::mouseClick(pruefenKnopf(A()), Qt::LeftButton);
                QCOMPARE(befund(A())->text(), QStringLiteral("Anschluss /dev/ttyGibtEsNicht nicht gefunden."));
                pfadFeld(A())->clear();
                QTest::keyClicks(pfadFeld(A()), pty);
                QVERIFY(befund(A())->text().isEmpty());  // the answer was for another path
                QTest::mouseClick(pruefenKnopf(A()), Qt::LeftButton);
                QCOMPARE(befund(A())->text(), QStringLiteral("Anschluss bereit."));
                QTest::mouseClick(okKnopf(A()), Qt::LeftButton);
            });
            QCOMPARE(geraet(F(), 2)->toolTip(), pty);
            QCOMPARE(geraet(F(), 1)->toolTip(), QStringLiteral("/dev/ttyS0"));
            Waehlen([&] {
                QCOMPARE(pfadFeld(A())->text(), pty);
                pfadFeld(A())->clear();
                QTest::mouseClick(abbrechenKnopf(A()), Qt::LeftButton);
            });
            QCOMPARE(geraet(F(), 2)->toolTip(), pty);
        });
        QCOMPARE(QString::fromStdString(GeraetePfad(2, wahlDateiPfad(ProgrammVerzeichnis()))), pty);
        QCOMPARE(P().Einstellungen().werte().ComNummer, 2);
        QVERIFY(QString::fromStdString(DateiLesen(umgebung->home() + "/Orvex.INI")).startsWith("[Com]\r\nCOM2\r\n[Verz]"));

        umgebung->Neu({});  // a restart
        QVERIFY(P().ErsterStartVorbereiten(32));
        QCOMPARE(geraet(F(), 2)->toolTip(), pty);
        QCOMPARE(QString::fromStdString(GeraetePfad(2, wahlDateiPfad(ProgrammVerzeichnis()))), pty);

        qputenv("BONOMAT_COM2", "/dev/ttyUSB9");
        F().geraeteZeigen();
        QCOMPARE(geraet(F(), 2)->toolTip(), QStringLiteral("/dev/ttyUSB9"));
        qunsetenv("BONOMAT_COM2");

        // An empty path goes back to the standard device.
        EinstellungenBedienen([&] {
            Waehlen([&] {
                pfadFeld(A())->clear();
                QTest::mouseClick(okKnopf(A()), Qt::LeftButton);
            });
            QCOMPARE(geraet(F(), 2)->toolTip(), QStringLiteral("/dev/ttyS1"));
        });
        QCOMPARE(GeraetePfad(2, wahlDateiPfad(ProgrammVerzeichnis())), std::string("/dev/ttyS1"));
    }
};

QTEST_MAIN(AnschlussauswahlTest)
#include "AnschlussauswahlTest.moc"
