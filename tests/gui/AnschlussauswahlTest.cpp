#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QTimer>
#include <QtTest>
#include "core/einstellungen/EinstellungenDatei.h"
#include "core/uebertragung/Anschluss.h"
#include "core/umgebung/Programmverzeichnis.h"
#include "gui/Einstellungsfenster.h"
#include "support/Anschlussauswahlteile.h"
#include "support/Editorfensterteile.h"
#include "support/Einstellungsfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/PtyKasse.h"

namespace {

Einstellungsfenster& einstellungsfenster() { return programm().einstellungenFenster(); }
Anschlussauswahl& auswahlfenster() { return programm().auswahlfenster(); }

}  // namespace

class AnschlussauswahlTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;

    // The settings window shown by the editor's "Einstellung"; `treiber` runs while it is up,
    // and the window is closed afterwards also when a check inside failed.
    void einstellungenBedienen(const std::function<void()>& treiber) {
        QTimer::singleShot(0, &einstellungsfenster(), [&] {
            treiber();
            if (einstellungsfenster().isVisible()) okKnopf(einstellungsfenster())->click();
        });
        programm().editor().einstellungenZeigen();
    }
    // "Anschluss wählen …" in the settings window, with `treiber` run in the chooser.
    void waehlen(const std::function<void()>& treiber) {
        QTimer::singleShot(0, &auswahlfenster(), [&] {
            treiber();
            if (auswahlfenster().isVisible()) auswahlfenster().reject();
        });
        QTest::mouseClick(anschlussKnopf(einstellungsfenster()), Qt::LeftButton);
    }

private slots:
    void init() {
        qunsetenv("BONOMAT_COM2");
        m_umgebung = std::make_unique<FensterUmgebung>();
        QVERIFY(programm().ersterStartVorbereiten(32));
    }
    void cleanup() {
        m_umgebung.reset();
        qunsetenv("BONOMAT_COM2");
    }

    // The list holds what the system's enumeration finds, each by its stable name where it
    // has one; picking an entry puts its path in the field.
    void listeAusDerAufzaehlung() {
        auswahlfenster().listeFuellen();
        QStringList erwartet, gelistet;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            erwartet << QString::fromStdString(stabilerName(info.systemLocation().toStdString()));
        for (int i = 0; i < geraeteListe(auswahlfenster())->count(); ++i) {
            gelistet << geraeteListe(auswahlfenster())->item(i)->data(Qt::UserRole).toString();
            QVERIFY(geraeteListe(auswahlfenster())->item(i)->text().startsWith(gelistet.back()));
        }
        QCOMPARE(gelistet, erwartet);
        if (geraeteListe(auswahlfenster())->count() > 0) {
            geraeteListe(auswahlfenster())
                ->setCurrentRow(geraeteListe(auswahlfenster())->count() - 1, QItemSelectionModel::ClearAndSelect);
            QCOMPARE(pfadFeld(auswahlfenster())->text(), erwartet.back());
        }
    }

    // A typed path, checked with "Prüfen" and taken with "Ok", is COM 2's device from then on,
    // shown in the settings window and kept across a restart; "Abbrechen" keeps the choice
    // as it was, and BONOMAT_COM2 comes before it.
    void getipptGepruefGewaehltUndBehalten() {
        PtyKasse kasse;
        const QString pty = QString::fromStdString(kasse.pfad());
        QCOMPARE(geraet(einstellungsfenster(), 2)->toolTip(), QStringLiteral("/dev/ttyS1"));
        einstellungenBedienen([&] {
            comKnopf(einstellungsfenster(), 2)->click();
            waehlen([&] {
                QCOMPARE(auswahlfenster().windowTitle(), QStringLiteral("Anschluss für COM 2"));
                QCOMPARE(pfadFeld(auswahlfenster())->text(), QString());
                QCOMPARE(pfadFeld(auswahlfenster())->placeholderText(), QStringLiteral("/dev/ttyS1"));
                QTest::keyClicks(pfadFeld(auswahlfenster()), QStringLiteral("/dev/ttyGibtEsNicht"));
                QTest::mouseClick(pruefenKnopf(auswahlfenster()), Qt::LeftButton);
                QCOMPARE(befund(auswahlfenster())->text(),
                         QStringLiteral("Anschluss /dev/ttyGibtEsNicht nicht gefunden."));
                pfadFeld(auswahlfenster())->clear();
                QTest::keyClicks(pfadFeld(auswahlfenster()), pty);
                QVERIFY(befund(auswahlfenster())->text().isEmpty());  // the answer was for another path
                QTest::mouseClick(pruefenKnopf(auswahlfenster()), Qt::LeftButton);
                QCOMPARE(befund(auswahlfenster())->text(), QStringLiteral("Anschluss bereit."));
                QTest::mouseClick(okKnopf(auswahlfenster()), Qt::LeftButton);
            });
            QCOMPARE(geraet(einstellungsfenster(), 2)->toolTip(), pty);
            QCOMPARE(geraet(einstellungsfenster(), 1)->toolTip(), QStringLiteral("/dev/ttyS0"));
            waehlen([&] {
                QCOMPARE(pfadFeld(auswahlfenster())->text(), pty);
                pfadFeld(auswahlfenster())->clear();
                QTest::mouseClick(abbrechenKnopf(auswahlfenster()), Qt::LeftButton);
            });
            QCOMPARE(geraet(einstellungsfenster(), 2)->toolTip(), pty);
        });
        QCOMPARE(QString::fromStdString(geraetePfad(2, wahlDateiPfad(programmVerzeichnis()))), pty);
        QCOMPARE(programm().einstellungen().werte().comNummer, 2);
        QVERIFY(QString::fromStdString(dateiLesen(m_umgebung->home() + "/Orvex.INI"))
                    .startsWith("[Com]\r\nCOM2\r\n[Verz]"));

        m_umgebung->neu({});  // a restart
        QVERIFY(programm().ersterStartVorbereiten(32));
        QCOMPARE(geraet(einstellungsfenster(), 2)->toolTip(), pty);
        QCOMPARE(QString::fromStdString(geraetePfad(2, wahlDateiPfad(programmVerzeichnis()))), pty);

        qputenv("BONOMAT_COM2", "/dev/ttyUSB9");
        einstellungsfenster().geraeteZeigen();
        QCOMPARE(geraet(einstellungsfenster(), 2)->toolTip(), QStringLiteral("/dev/ttyUSB9"));
        qunsetenv("BONOMAT_COM2");

        // An empty path goes back to the standard device.
        einstellungenBedienen([&] {
            waehlen([&] {
                pfadFeld(auswahlfenster())->clear();
                QTest::mouseClick(okKnopf(auswahlfenster()), Qt::LeftButton);
            });
            QCOMPARE(geraet(einstellungsfenster(), 2)->toolTip(), QStringLiteral("/dev/ttyS1"));
        });
        QCOMPARE(geraetePfad(2, wahlDateiPfad(programmVerzeichnis())), std::string("/dev/ttyS1"));
    }
};

QTEST_MAIN(AnschlussauswahlTest)
#include "AnschlussauswahlTest.moc"
