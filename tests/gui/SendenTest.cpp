#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include "gui/Editorfenster.h"
#include "gui/Uebertragungsfenster.h"
#include "gui/Einstellungsfenster.h"
#include "support/FensterUmgebung.h"
#include "support/Geraeteleitung.h"
#include "support/PtyKasse.h"
#include "support/Sendefelder.h"

namespace {

using Phase = Uebertragung::Phase;

const QString KabelText = QStringLiteral("Verbindungskabel an Kasse und COM 3 anschließen.");
const QString Uebertragen = QStringLiteral("Daten werden übertragen");
const QString Fertig = QStringLiteral("Daten übertragen und");
const QString KeineAntwort = QStringLiteral("Kasse hat nicht geantwortet");

}  // namespace

class SendenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;
    std::unique_ptr<PtyKasse> kasse;

    void Vorbereiten(int tasten, bool vorgabe, const std::string& kopf = "TESTKASSE") {
        P().Editor().Dokument().KeyCount = uint8_t(tasten);
        P().Editor().Dokument().VorgabeModus = vorgabe;
        P().Editor().FelderSetzen(SendeFelder(kopf));
    }

    std::vector<uint8_t> ErwarteterBlock() {
        return ::ErwarteterBlock(P().Editor().FelderLesen(), P().Editor().Dokument().KeyCount, P().Editor().Dokument().VorgabeModus);
    }

    static Uebertragung::Stand Stand() { return P().Uebertragung().uebertragung().stand(); }

    // Shows the window as "Senden" does and runs `treiber` while it is up; the window is
    // closed afterwards also when a check inside failed.
    void Zeigen(const std::function<void()>& treiber) {
        QTimer::singleShot(0, &P().Uebertragung(), [&] {
            treiber();
            if (P().Uebertragung().isVisible()) P().Uebertragung().reject();
        });
        P().Editor().Senden();
    }

    static void Klick(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

private slots:
    void init() {
        kasse = std::make_unique<PtyKasse>();
        qputenv("BONOMAT_COM3", QByteArray::fromStdString(kasse->Pfad()));
        umgebung = std::make_unique<FensterUmgebung>();
        P().Einstellungen().werte.ComNummer = 3;
        P().Einstellungen().werte.Verzoegerung = 1;
    }

    void cleanup() {
        umgebung.reset();  // the windows close the port before the register goes
        kasse.reset();
        qunsetenv("BONOMAT_COM3");
    }

    // The shortest transfer, started from the editor's "Senden", through every state.
    void uebertragungUeberSenden() {
        Vorbereiten(20, true);
        P().Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&P().Editor()));
        QTimer::singleShot(0, &P().Uebertragung(), [&] {
            [&] {
                QVERIFY(P().Uebertragung().isVisible());
                QVERIFY(P().Uebertragung().isModal());
                QCOMPARE(P().Uebertragung().windowTitle(), QStringLiteral("Datenübertragung"));
                P().Uebertragung().activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&P().Uebertragung()));
                // Ready: five zero bytes went out at 9600 baud, 8N2, no flow control.
                QCOMPARE(P().Uebertragung().Statuszeile->text(), KabelText);
                QCOMPARE(P().Uebertragung().Anleitung1->text(), QStringLiteral("Kasse auf Datenübertragung stellen und grüne"));
                QCOMPARE(P().Uebertragung().Anleitung2->text(), QStringLiteral("Summentaste drücken."));
                QCOMPARE(P().Uebertragung().Anleitung3->text(), QStringLiteral("Im Display steht: -empfangsbereit-"));
                QVERIFY(P().Uebertragung().Anleitung1->isVisible() && P().Uebertragung().Anleitung2->isVisible() && P().Uebertragung().Anleitung3->isVisible());
                QVERIFY(!P().Uebertragung().Warnzeile->isVisible());
                QCOMPARE(P().Uebertragung().SendenKnopf->text(), QStringLiteral("Senden"));
                QVERIFY(P().Uebertragung().SendenKnopf->isEnabled());
                QTRY_COMPARE(QApplication::focusWidget(), P().Uebertragung().SendenKnopf);
                QCOMPARE(P().Uebertragung().AbbrechenKnopf->text(), QStringLiteral("Abbrechen"));
                QCOMPARE(P().Uebertragung().Fortschritt->value(), 0);
                QVERIFY(kasse->Abwarten(5, std::chrono::milliseconds(3000)));
                QCOMPARE(kasse->Empfangen(), std::vector<uint8_t>(5, 0));
                termios2 t = GeraetEinstellungen(kasse->Pfad());
                QCOMPARE(t.c_ospeed, 9600u);
                QVERIFY(t.c_cflag & CSTOPB);
                QVERIFY(!(t.c_cflag & CRTSCTS));

                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // "Senden"
                QCOMPARE(P().Uebertragung().Statuszeile->text(), QStringLiteral("Datensatz zusammenstellen"));
                QVERIFY(!P().Uebertragung().SendenKnopf->isEnabled());
                QVERIFY(!P().Uebertragung().Anleitung1->isVisible() && !P().Uebertragung().Anleitung2->isVisible() &&
                        !P().Uebertragung().Anleitung3->isVisible() && !P().Uebertragung().Warnzeile->isVisible());
                QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Statuszeile->text(), QStringLiteral("Verbindung zur Kasse aufnehmen"), 3000);
                QCOMPARE(P().Uebertragung().Fortschritt->maximum(), 263 + 2);
                QCOMPARE(P().Uebertragung().Fortschritt->value(), 2);
                QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Statuszeile->text(), Uebertragen, 5000);
                QVERIFY(HardwareFlusskontrolle(kasse->Pfad()));  // first attempt, 20 keys

                // A character before the end changes nothing.
                QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() > 10, 3000);
                kasse->Senden({0x41});
                QTest::qWait(100);
                QVERIFY(!P().Uebertragung().Warnzeile->isVisible());
                QVERIFY(P().Uebertragung().SendenKnopf->isVisible());
                QVERIFY(P().Uebertragung().Fortschritt->value() > 2);

                QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Statuszeile->text(), Fertig, 10000);
                QCOMPARE(P().Uebertragung().Anleitung1->text(), QStringLiteral("Kasse programmiert !"));
                QVERIFY(P().Uebertragung().Anleitung1->isVisible());
                QVERIFY(!P().Uebertragung().Warnzeile->isVisible());
                QVERIFY(!P().Uebertragung().SendenKnopf->isVisible());
                QCOMPARE(P().Uebertragung().AbbrechenKnopf->text(), QStringLiteral("Beenden"));
                QCOMPARE(QApplication::focusWidget(), P().Uebertragung().AbbrechenKnopf);
                QCOMPARE(P().Uebertragung().Fortschritt->value(), P().Uebertragung().Fortschritt->maximum());

                QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
                auto block = kasse->LetzterBlock();
                QCOMPARE(block->typ, uint8_t(0x05));
                QVERIFY(block->ok());
                QCOMPARE(block->bytes, ErwarteterBlock());
                QCOMPARE(kasse->Empfangen().size(), size_t(5 + 1 + 264));
                // The first data byte leaves 330 ms after the answer, not before.
                const auto zeiten = kasse->Zeiten();
                QVERIFY(zeiten[6] - zeiten[5] >= std::chrono::milliseconds(330));

                // The register's confirmation.
                kasse->Senden({0x06});
                QTRY_VERIFY_WITH_TIMEOUT(P().Uebertragung().Warnzeile->isVisible(), 3000);
                QCOMPARE(P().Uebertragung().Warnzeile->text(), QStringLiteral("Kasse programmiert !!!"));
                QVERIFY(P().Uebertragung().SendenKnopf->isVisible());
                QVERIFY(!P().Uebertragung().SendenKnopf->isEnabled());
                QCOMPARE(P().Uebertragung().SendenKnopf->text(), QStringLiteral("Senden"));
                Klick(P().Uebertragung().AbbrechenKnopf);
                QVERIFY(!P().Uebertragung().isVisible());
            }();
            if (P().Uebertragung().isVisible()) P().Uebertragung().reject();
        });
        Klick(P().Editor().SendenKnopf);
        QVERIFY(!P().Uebertragung().isVisible());
        QCOMPARE(TD().piepser, 0);
    }

    // No answer, "Wiederholen", then an answer after a stray byte: the same bytes go out again,
    // this time without hardware flow control.
    void keineAntwortDannWiederholen() {
        Vorbereiten(20, true, "ALT");
        kasse->Antwort({});
        Zeigen([&] {
            Klick(P().Uebertragung().SendenKnopf);
            QTRY_VERIFY_WITH_TIMEOUT(P().Uebertragung().Warnzeile->isVisible(), 8000);
            QCOMPARE(P().Uebertragung().Warnzeile->text(), KeineAntwort);
            QCOMPARE(P().Uebertragung().Statuszeile->text(), KabelText);
            QVERIFY(P().Uebertragung().Anleitung1->isVisible() && P().Uebertragung().Anleitung2->isVisible() && P().Uebertragung().Anleitung3->isVisible());
            QCOMPARE(P().Uebertragung().SendenKnopf->text(), QStringLiteral("Wiederholen"));
            QVERIFY(P().Uebertragung().SendenKnopf->isEnabled());
            QCOMPARE(QApplication::focusWidget(), P().Uebertragung().AbbrechenKnopf);
            QCOMPARE(TD().piepser, 1);
            QCOMPARE(kasse->Typbytes(), 1);
            QCOMPARE(P().Uebertragung().Versuche(), uint16_t(1));
            QVERIFY(HardwareFlusskontrolle(kasse->Pfad()));
            QCOMPARE(Stand().schrittMs, 0);  // no step armed, no data tick

            auto alt = ErwarteterBlock();
            P().Editor().FelderSetzen(SendeFelder("NEU"));  // a retry does not read the fields again
            kasse->Antwort({0x1C, 0x41, 0x1B});   // 0x1C does not count for 20 keys
            Klick(P().Uebertragung().SendenKnopf);
            QVERIFY(!P().Uebertragung().Warnzeile->isVisible());
            QCOMPARE(Stand().zusammenstellenMs, 10);
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Statuszeile->text(), Uebertragen, 5000);
            QVERIFY(!HardwareFlusskontrolle(kasse->Pfad()));
            QCOMPARE(P().Uebertragung().Versuche(), uint16_t(2));
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Statuszeile->text(), Fertig, 10000);
            QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
            QCOMPARE(kasse->LetzterBlock()->bytes, alt);
            QCOMPARE(kasse->Typbytes(), 2);
        });
    }

    // The adapter pulled out during the data phase: the transfer runs to its end without the
    // register, and the next showing finds no register.
    void leitungWegWaehrendDerDaten() {
        Vorbereiten(20, true);
        Zeigen([&] {
            Klick(P().Uebertragung().SendenKnopf);
            QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= 40, 8000);
            kasse->Trennen();
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Statuszeile->text(), Fertig, 10000);
            QVERIFY(!P().Uebertragung().Warnzeile->isVisible());
            Klick(P().Uebertragung().AbbrechenKnopf);
        });
        Zeigen([&] {
            QCOMPARE(P().Uebertragung().Statuszeile->text(), KabelText);
            Klick(P().Uebertragung().SendenKnopf);
            QTRY_VERIFY_WITH_TIMEOUT(P().Uebertragung().Warnzeile->isVisible(), 8000);
            QCOMPARE(P().Uebertragung().Warnzeile->text(), KeineAntwort);
        });
    }

    // Closing does not stop the transfer, other activations do not reset it, and showing the
    // window again stops it and composes anew.
    void schliessenUndWiederZeigen() {
        Vorbereiten(20, true, "ERSTER");
        size_t beimSchliessen = 0;
        Zeigen([&] {
            Klick(P().Uebertragung().SendenKnopf);
            QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= 20, 8000);
            QEvent aktiv(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&P().Uebertragung(), &aktiv);
            QCOMPARE(P().Uebertragung().Statuszeile->text(), Uebertragen);
            QCOMPARE(Stand().phase, Phase::Senden);
            Klick(P().Uebertragung().AbbrechenKnopf);
            beimSchliessen = kasse->Blockfortschritt();
        });
        QVERIFY(!P().Uebertragung().isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= beimSchliessen + 20, 3000);
        QCOMPARE(Stand().phase, Phase::Senden);
        // A delay changed in the settings meanwhile paces the rest of it.
        QTimer::singleShot(0, &P().EinstellungenFenster(), [] {
            P().EinstellungenFenster().VerzoegerungFeld->setValue(2);
            P().EinstellungenFenster().OkKnopf->click();  // "Ok"
        });
        P().Editor().EinstellungenZeigen();
        QTRY_COMPARE_WITH_TIMEOUT(Stand().schrittMs, 2 * 10 + 20, 3000);

        P().Editor().FelderSetzen(SendeFelder("ZWEITER"));
        Zeigen([&] {
            QCOMPARE(P().Uebertragung().Statuszeile->text(), KabelText);
            QCOMPARE(P().Uebertragung().SendenKnopf->text(), QStringLiteral("Senden"));
            QVERIFY(P().Uebertragung().SendenKnopf->isEnabled());
            QCOMPARE(P().Uebertragung().Fortschritt->value(), 0);
            QCOMPARE(P().Uebertragung().Versuche(), uint16_t(0));
            QCOMPARE(Stand().phase, Phase::Bereit);
            QCOMPARE(Stand().schrittMs, 0);
            // Five zeros from the activation, then nothing more of the old transfer.
            auto endetMitNullen = [&] {
                auto e = kasse->Empfangen();
                return std::vector<uint8_t>(e.end() - 5, e.end()) == std::vector<uint8_t>(5, 0);
            };
            QTRY_VERIFY_WITH_TIMEOUT(endetMitNullen(), 3000);
            const size_t n = kasse->Empfangen().size();
            QTest::qWait(200);
            QCOMPARE(kasse->Empfangen().size(), n);

            Klick(P().Uebertragung().SendenKnopf);
            QCOMPARE(Stand().zusammenstellenMs, 1500);
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Statuszeile->text(), Fertig, 15000);
            QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
            auto block = kasse->LetzterBlock();
            QVERIFY(block->ok());
            QCOMPARE(std::string(block->bytes.begin(), block->bytes.begin() + 20),
                     std::string("ZWEITER") + std::string(13, ' '));
        });
    }

    // The longest: 32 keys, normal layout, 2205 ticks at delay 1.
    void uebertragung32Tasten() {
        Vorbereiten(32, false);
        kasse->Antwort({0x1C});
        Zeigen([&] {
            Klick(P().Uebertragung().SendenKnopf);
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Statuszeile->text(), Uebertragen, 5000);
            QVERIFY(!HardwareFlusskontrolle(kasse->Pfad()));
            QCOMPARE(P().Uebertragung().Fortschritt->maximum(), 2205 + 2);
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Statuszeile->text(), Fertig, 120000);
            QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
            auto block = kasse->LetzterBlock();
            QCOMPARE(block->typ, uint8_t(0x08));
            QVERIFY(block->ok());
            QCOMPARE(block->bytes, ErwarteterBlock());
            QCOMPARE(kasse->Empfangen().size(), size_t(5 + 1 + 2205));
        });
    }
};

QTEST_MAIN(SendenTest)
#include "SendenTest.moc"
