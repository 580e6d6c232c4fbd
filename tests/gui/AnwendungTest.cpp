#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>
#include <QtTest>
#include "gui/Anwendung.h"
#include "gui/Typauswahl.h"

// The program's shared set-up: German standard dialogs whatever the locale, and its own icon.
class AnwendungTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // An English locale must not make the dialogs English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        anwendungEinrichten();
    }

    void standardDialogeDeutsch_data() {
        QTest::addColumn<int>("knopf");
        QTest::addColumn<QString>("text");
        QTest::newRow("Abbrechen") << int(QDialogButtonBox::Cancel) << "Abbrechen";
        QTest::newRow("Speichern") << int(QDialogButtonBox::Save) << "Speichern";
        QTest::newRow("Öffnen") << int(QDialogButtonBox::Open) << "Öffnen";
        QTest::newRow("Ja") << int(QDialogButtonBox::Yes) << "&Ja";
        QTest::newRow("Nein") << int(QDialogButtonBox::No) << "&Nein";
    }
    void standardDialogeDeutsch() {
        QFETCH(int, knopf);
        QFETCH(QString, text);
        QDialogButtonBox leiste{QDialogButtonBox::StandardButtons(knopf)};
        QCOMPARE(leiste.button(QDialogButtonBox::StandardButton(knopf))->text(), text);
    }

    // Qt's own file dialog, as the program shows it on a desktop without a native one.
    void dateiDialogDeutsch() {
        QFileDialog d(nullptr, QStringLiteral("Kassendaten Laden"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        const auto* leiste = d.findChild<QDialogButtonBox*>();
        QVERIFY(leiste);
        QStringList texte;
        for (const QAbstractButton* b : leiste->buttons()) texte << b->text().remove(QLatin1Char('&'));
        QVERIFY2(texte.contains(QStringLiteral("Speichern")), qPrintable(texte.join(',')));
        QVERIFY2(texte.contains(QStringLiteral("Abbrechen")), qPrintable(texte.join(',')));
    }

    // Our drawing, rendered at build time, is the icon of every window; every size a title bar or
    // task bar may ask for comes out drawn, also one between the rendered sizes.
    void fenstersymbol() {
        // Given once the first window has been shown, to it as well.
        Typauswahl auswahl;
        auswahl.show();
        QVERIFY(QTest::qWaitForWindowExposed(&auswahl));
        QTRY_VERIFY(!QApplication::windowIcon().isNull());
        const QIcon symbol = QApplication::windowIcon();
        QCOMPARE(auswahl.windowIcon().cacheKey(), symbol.cacheKey());
        QCOMPARE(symbol.availableSizes().size(), 5);
        for (const int seite : {16, 20, 48, 64, 128}) {
            const QImage bild = symbol.pixmap(seite, seite).toImage();
            QCOMPARE(bild.size(), QSize(seite, seite));
            QVERIFY2(bild.pixelColor(seite / 2, seite * 30 / 64).alpha() > 0,
                     qPrintable(QString::number(seite)));  // the key block
            QCOMPARE(bild.pixelColor(0, 0).alpha(), 0);    // a corner outside the drawing
        }
        Typauswahl spaeter;
        QCOMPARE(spaeter.windowIcon().cacheKey(), symbol.cacheKey());
    }

    // The caption carries the release, as the printout's title line does.
    void typauswahlTitel() { QCOMPARE(Typauswahl().windowTitle(), QStringLiteral("Bonomat TARVIK Rel.: 3.31")); }
};

QTEST_MAIN(AnwendungTest)
#include "AnwendungTest.moc"
