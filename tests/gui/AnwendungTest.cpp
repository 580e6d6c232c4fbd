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
        AnwendungEinrichten();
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

    // Our SVG drawing is the icon of every window; it renders (the SVG plugin is there).
    void fenstersymbol() {
        const QIcon symbol = QApplication::windowIcon();
        QVERIFY(!symbol.isNull());
        const QImage bild = symbol.pixmap(64, 64).toImage();
        QCOMPARE(bild.size(), QSize(64, 64));
        QVERIFY(bild.pixelColor(32, 30).alpha() > 0);  // the key block is drawn
        Typauswahl auswahl;
        QCOMPARE(auswahl.windowIcon().cacheKey(), symbol.cacheKey());
    }

    // The caption carries the release, as the printout's title line does.
    void typauswahlTitel() { QCOMPARE(Typauswahl().windowTitle(), QStringLiteral("Bonomat TARVIK Rel.: 3.31")); }
};

QTEST_MAIN(AnwendungTest)
#include "AnwendungTest.moc"
