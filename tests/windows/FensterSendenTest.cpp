/*
 * Drives a real send from the editor through the transfer window over a COM port, and waits for
 * the window's success texts.
 */
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "gui/Editorfenster.h"
#include "gui/Uebertragungsfenster.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Uebertragungsfensterteile.h"

// The transfer window sends a data file over the COM port that BONOMAT_COM3 names; the register
// at the other end (tests/windows/SerielleLeitung.sh) checks what it receives.
class FensterSendenTest : public QObject {
    Q_OBJECT

private slots:
    void datendateiSenden() {
        const QByteArray datei = qgetenv("BONOMAT_TESTDATEI");
        // Both variables are required; without them the test fails instead of running without the
        // far end.
        QVERIFY2(!datei.isEmpty() && !qgetenv("BONOMAT_COM3").isEmpty(), "BONOMAT_TESTDATEI and BONOMAT_COM3 needed");
        FensterUmgebung umgebung;
        // COM port 3 to match BONOMAT_COM3, with verzoegerung set to 1.
        einstellungenAendern([](Einstellungswerte& w) {
            w.comNummer = 3;
            w.verzoegerung = 1;
        });
        QVERIFY(editorZeigen(32));
        QVERIFY(programm().editor().datenLaden(datei));
        Uebertragungsfenster& fenster = programm().uebertragung();
        // Queued so that it runs once the editor's send click below has shown the window and its
        // event loop is running.
        QTimer::singleShot(0, &fenster, [&] {
            // The QTRY and QCOMPARE macros return from the enclosing function on failure. The
            // inner lambda keeps that return local, so reject still closes the window and the
            // click below can return.
            [&] {
                QTest::mouseClick(sendenKnopf(fenster), Qt::LeftButton);
                QTRY_COMPARE_WITH_TIMEOUT(statuszeile(fenster)->text(), QStringLiteral("Daten übertragen und"), 20000);
                QTRY_VERIFY_WITH_TIMEOUT(warnzeile(fenster)->isVisible(), 5000);
                QCOMPARE(warnzeile(fenster)->text(), QStringLiteral("Kasse programmiert !!!"));
            }();
            fenster.reject();
        });
        // Returns only after the transfer window has been closed.
        QTest::mouseClick(sendenKnopf(programm().editor()), Qt::LeftButton);
        QVERIFY(!fenster.isVisible());
        // No beep may have been logged by the test dialogs during the send.
        QCOMPARE(testDialoge().piepser, 0);
    }
};

QTEST_MAIN(FensterSendenTest)
#include "FensterSendenTest.moc"
