#include <QTimer>
#include <QtTest>
#include "gui/Anschlussauswahl.h"
#include "support/Anschlussauswahlteile.h"

namespace {

// One end of the line that BONOMAT_TESTLEITUNG names, "" when none.
QString testleitung() { return QString::fromLocal8Bit(qgetenv("BONOMAT_TESTLEITUNG")).section(QLatin1Char(' '), 0, 0); }

}  // namespace

// The chooser on Windows: the ports SetupAPI would report, listed by their friendly names; the
// standard device of COM n; "Prüfen" on a port that is not there and, where BONOMAT_TESTLEITUNG
// names a line, on one that is.
class AnschlussauswahlWindowsTest : public QObject {
    Q_OBJECT

    // Checks the empty chooser for COM 2 and "Prüfen", then takes the path with "Ok".
    static void bedienen(Anschlussauswahl& auswahl) {
        QCOMPARE(auswahl.windowTitle(), QStringLiteral("Anschluss für COM 2"));
        QCOMPARE(pfadFeld(auswahl)->placeholderText(), QStringLiteral("COM2"));
        pfadFeld(auswahl)->setText(QStringLiteral("COM9"));
        QTest::mouseClick(pruefenKnopf(auswahl), Qt::LeftButton);
        QCOMPARE(befund(auswahl)->text(), QStringLiteral("Anschluss COM9 nicht gefunden."));
        const QString leitung = testleitung();
        if (!leitung.isEmpty()) {
            pfadFeld(auswahl)->setText(leitung);
            QTest::mouseClick(pruefenKnopf(auswahl), Qt::LeftButton);
            QCOMPARE(befund(auswahl)->text(), QStringLiteral("Anschluss bereit."));
        }
        QTest::mouseClick(okKnopf(auswahl), Qt::LeftButton);
    }

private slots:
    void listeAusDerAufzaehlung() {
        Anschlussauswahl auswahl(nullptr);
        auswahl.listeFuellen(
            anschlussListe({{QStringLiteral("USB-SERIAL CH340 (COM10)"), QStringLiteral("COM10")},
                            {QStringLiteral("Druckeranschluss (LPT1)"), QStringLiteral("LPT1")},
                            {QStringLiteral("Kommunikationsanschluss (COM2)"), QStringLiteral("COM2")}}));
        QListWidget* liste = geraeteListe(auswahl);
        QCOMPARE(liste->count(), 2);
        QCOMPARE(liste->item(0)->text(), QStringLiteral("Kommunikationsanschluss (COM2)"));
        QCOMPARE(liste->item(1)->text(), QStringLiteral("USB-SERIAL CH340 (COM10)"));
        liste->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        QCOMPARE(pfadFeld(auswahl)->text(), QStringLiteral("COM10"));
    }

    void standardGeraetUndPruefen() {
        Anschlussauswahl auswahl(nullptr);
        // A failed check inside leaves the chooser open: it is closed without a choice then.
        QTimer::singleShot(0, &auswahl, [&] {
            bedienen(auswahl);
            if (auswahl.isVisible()) auswahl.reject();
        });
        const auto gewaehlt = auswahl.waehlen(2, QString());
        QVERIFY(gewaehlt);
        QCOMPARE(*gewaehlt, testleitung().isEmpty() ? QStringLiteral("COM9") : testleitung());
    }
};

QTEST_MAIN(AnschlussauswahlWindowsTest)
#include "AnschlussauswahlWindowsTest.moc"
