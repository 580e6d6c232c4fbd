/*
 * Drives the transfer window Form5 end to end against a simulated register on a pseudo-terminal,
 * whose path reaches the program through the BONOMAT_COM3 environment variable. Each test fills
 * the editor Form2 with fields and a key count and opens Form5 modally. A zero-delay timer inside
 * that modal loop then clicks buttons, waits on label texts and compares the bytes the register
 * received with the block computed from the same fields. init sets the variable before creating
 * the windows, and cleanup drops the windows before the register, so the port is closed before its
 * far end disappears.
 */
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include "app/Dialoge.h"
#include "app/Formulare.h"
#include "app/TForm2.h"
#include "comm/TForm5.h"
#include "settings/TForm4.h"
#include "support/FensterUmgebung.h"
#include "support/Geraeteleitung.h"
#include "support/PtyKasse.h"
#include "support/Sendefelder.h"

namespace {

using Phase = Uebertragung::Phase;

// Label texts shared by several tests; Uebertragen and Fertig are compared whole against Label1,
// so they must match its text exactly, not just its start.
const QString KabelText = QStringLiteral("Verbindungskabel an Kasse und COM 3 anschließen.");
const QString Uebertragen = QStringLiteral("Daten werden übertragen");
const QString Fertig = QStringLiteral("Daten übertragen und");
const QString KeineAntwort = QStringLiteral("Kasse hat nicht geantwortet");

}  // namespace

class SendenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;
    // Simulated register, recreated in init for every test so that received bytes and queued
    // answers never carry over between tests.
    std::unique_ptr<PtyKasse> kasse;

    // The key count and the Vorgabe flag pick the block: 20 keys with Vorgabe give the 263-tick
    // block of type 0x05, and 32 keys without it give the 2205-tick block of type 0x08.
    void Vorbereiten(int tasten, bool vorgabe, const std::string& kopf = "TESTKASSE") {
        Form2->KeyCount = uint8_t(tasten);
        Form2->VorgabeModus = vorgabe;
        Form2->FelderSetzen(SendeFelder(kopf));
    }

    // Computes the reference from the fields Form2 holds at the moment of the call, so a test that
    // expects an older block must call it before changing the fields.
    std::vector<uint8_t> ErwarteterBlock() {
        return ::ErwarteterBlock(Form2->FelderLesen(), Form2->KeyCount, Form2->VorgabeModus);
    }

    // Snapshot of the transfer state, used to check the phase, the step interval and the compose
    // time that no label shows.
    static Uebertragung::Stand Stand() { return Form5->uebertragung().stand(); }

    // Shows the window as "Senden" does and runs `treiber` while it is up; the window is
    // closed afterwards also when a check inside failed.
    void Zeigen(const std::function<void()>& treiber) {
        // The zero-delay timer fires only once ModalZeigen runs its event loop, so treiber runs
        // while the window is up; capturing treiber by reference holds because Zeigen returns only
        // after that loop ends.
        QTimer::singleShot(0, Form5, [&] {
            treiber();
            // A failing QVERIFY returns early from treiber, so this reject is what ends the modal
            // loop in that case.
            if (Form5->isVisible()) Form5->reject();
        });
        Form5->ModalZeigen();
    }

    static void Klick(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

private slots:
    void init() {
        kasse = std::make_unique<PtyKasse>();
        // Set before the windows are created, pointing COM 3 at the pseudo-terminal's path.
        qputenv("BONOMAT_COM3", QByteArray::fromStdString(kasse->Pfad()));
        umgebung = std::make_unique<FensterUmgebung>();
        Form4->Werte.ComNummer = 3;
        Form4->Werte.Verzoegerung = 1;
    }

    void cleanup() {
        umgebung.reset();  // the windows close the port before the register goes
        kasse.reset();
        qunsetenv("BONOMAT_COM3");
    }

    // The shortest transfer, started from the editor's "Senden", through every state.
    void uebertragungUeberSenden() {
        Vorbereiten(20, true);
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        // The checks sit in a nested lambda so that a failing QVERIFY leaves only that lambda, and
        // the reject after it still closes the window.
        QTimer::singleShot(0, Form5, [&] {
            [&] {
                QVERIFY(Form5->isVisible());
                QVERIFY(Form5->isModal());
                QCOMPARE(Form5->windowTitle(), QStringLiteral("Datenübertragung"));
                Form5->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(Form5));
                // Ready: five zero bytes went out at 9600 baud, 8N2, no flow control.
                QCOMPARE(Form5->Label1->text(), KabelText);
                QCOMPARE(Form5->Label2->text(), QStringLiteral("Kasse auf Datenübertragung stellen und grüne"));
                QCOMPARE(Form5->Label4->text(), QStringLiteral("Summentaste drücken."));
                QCOMPARE(Form5->Label5->text(), QStringLiteral("Im Display steht: -empfangsbereit-"));
                QVERIFY(Form5->Label2->isVisible() && Form5->Label4->isVisible() && Form5->Label5->isVisible());
                QVERIFY(!Form5->Label3->isVisible());
                QCOMPARE(Form5->Button1->text(), QStringLiteral("Senden"));
                QVERIFY(Form5->Button1->isEnabled());
                QTRY_COMPARE(QApplication::focusWidget(), Form5->Button1);
                QCOMPARE(Form5->Button2->text(), QStringLiteral("Abbrechen"));
                QCOMPARE(Form5->ProgressBar1->value(), 0);
                // On becoming ready the window sends five zero bytes; Abwarten blocks until that
                // many have arrived or three seconds pass.
                QVERIFY(kasse->Abwarten(5, std::chrono::milliseconds(3000)));
                QCOMPARE(kasse->Empfangen(), std::vector<uint8_t>(5, 0));
                // The settings are read back from the pseudo-terminal itself, so they show what
                // the program really set on the port.
                termios2 t = GeraetEinstellungen(kasse->Pfad());
                QCOMPARE(t.c_ospeed, 9600u);
                QVERIFY(t.c_cflag & CSTOPB);
                QVERIFY(!(t.c_cflag & CRTSCTS));

                // Space goes to the focused widget, which also proves that Button1 holds the
                // focus.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // "Senden"
                QCOMPARE(Form5->Label1->text(), QStringLiteral("Datensatz zusammenstellen"));
                QVERIFY(!Form5->Button1->isEnabled());
                QVERIFY(!Form5->Label2->isVisible() && !Form5->Label4->isVisible() &&
                        !Form5->Label5->isVisible() && !Form5->Label3->isVisible());
                QTRY_COMPARE_WITH_TIMEOUT(Form5->Label1->text(), QStringLiteral("Verbindung zur Kasse aufnehmen"), 3000);
                // The bar's maximum is the 263 data ticks plus two, and it already stands at 2
                // when the handshake begins.
                QCOMPARE(Form5->ProgressBar1->maximum(), 263 + 2);
                QCOMPARE(Form5->ProgressBar1->value(), 2);
                QTRY_COMPARE_WITH_TIMEOUT(Form5->Label1->text(), Uebertragen, 5000);
                QVERIFY(HardwareFlusskontrolle(kasse->Pfad()));  // first attempt, 20 keys

                // A character before the end changes nothing.
                QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() > 10, 3000);
                // 0x41 arrives in the middle of the block; labels, buttons and progress must stay
                // in the sending state.
                kasse->Senden({0x41});
                QTest::qWait(100);
                QVERIFY(!Form5->Label3->isVisible());
                QVERIFY(Form5->Button1->isVisible());
                QVERIFY(Form5->ProgressBar1->value() > 2);

                QTRY_COMPARE_WITH_TIMEOUT(Form5->Label1->text(), Fertig, 10000);
                QCOMPARE(Form5->Label2->text(), QStringLiteral("Kasse programmiert !"));
                QVERIFY(Form5->Label2->isVisible());
                QVERIFY(!Form5->Label3->isVisible());
                QVERIFY(!Form5->Button1->isVisible());
                QCOMPARE(Form5->Button2->text(), QStringLiteral("Beenden"));
                QCOMPARE(QApplication::focusWidget(), Form5->Button2);
                QCOMPARE(Form5->ProgressBar1->value(), Form5->ProgressBar1->maximum());

                QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
                auto block = kasse->LetzterBlock();
                QCOMPARE(block->typ, uint8_t(0x05));
                QVERIFY(block->ok());
                QCOMPARE(block->bytes, ErwarteterBlock());
                // 5 activation zeros plus 1 type byte plus 264 block bytes, 270 in all, so nothing
                // else was sent.
                QCOMPARE(kasse->Empfangen().size(), size_t(5 + 1 + 264));
                // The first data byte leaves 330 ms after the answer, not before.
                const auto zeiten = kasse->Zeiten();
                // Indexes 0 to 4 hold the zeros and 5 the type byte, so this measures the gap from
                // the type byte to the first block byte.
                QVERIFY(zeiten[6] - zeiten[5] >= std::chrono::milliseconds(330));

                // The register's confirmation.
                kasse->Senden({0x06});
                QTRY_VERIFY_WITH_TIMEOUT(Form5->Label3->isVisible(), 3000);
                QCOMPARE(Form5->Label3->text(), QStringLiteral("Kasse programmiert !!!"));
                QVERIFY(Form5->Button1->isVisible());
                QVERIFY(!Form5->Button1->isEnabled());
                QCOMPARE(Form5->Button1->text(), QStringLiteral("Senden"));
                Klick(Form5->Button2);
                QVERIFY(!Form5->isVisible());
            }();
            if (Form5->isVisible()) Form5->reject();
        });
        // Button3 opens Form5 modally; the timer above drives it, and Klick returns only after the
        // window is closed.
        Klick(Form2->Button3);
        QVERIFY(!Form5->isVisible());
        // A successful run makes no beep; the timeout in keineAntwortDannWiederholen makes exactly
        // one.
        QCOMPARE(Dialoge::Piepser(), 0);
    }

    // No answer, "Wiederholen", then an answer after a stray byte: the same bytes go out again,
    // this time without hardware flow control.
    void keineAntwortDannWiederholen() {
        Vorbereiten(20, true, "ALT");
        // With an empty answer the register stays silent after the type byte, which leads to the
        // timeout.
        kasse->Antwort({});
        Zeigen([&] {
            Klick(Form5->Button1);
            QTRY_VERIFY_WITH_TIMEOUT(Form5->Label3->isVisible(), 8000);
            QCOMPARE(Form5->Label3->text(), KeineAntwort);
            QCOMPARE(Form5->Label1->text(), KabelText);
            QVERIFY(Form5->Label2->isVisible() && Form5->Label4->isVisible() && Form5->Label5->isVisible());
            QCOMPARE(Form5->Button1->text(), QStringLiteral("Wiederholen"));
            QVERIFY(Form5->Button1->isEnabled());
            QCOMPARE(QApplication::focusWidget(), Form5->Button2);
            QCOMPARE(Dialoge::Piepser(), 1);
            QCOMPARE(kasse->Typbytes(), 1);
            QCOMPARE(Form5->Versuche(), uint16_t(1));
            QVERIFY(HardwareFlusskontrolle(kasse->Pfad()));
            QCOMPARE(Stand().schrittMs, 0);  // no step armed, no data tick

            // Taken before the fields change, because the retry must resend exactly this block.
            auto alt = ErwarteterBlock();
            Form2->FelderSetzen(SendeFelder("NEU"));  // a retry does not read the fields again
            kasse->Antwort({0x1C, 0x41, 0x1B});   // 0x1C does not count for 20 keys
            Klick(Form5->Button1);
            QVERIFY(!Form5->Label3->isVisible());
            // A retry skips composing: 10 ms here against the 1500 ms a fresh send takes in
            // schliessenUndWiederZeigen.
            QCOMPARE(Stand().zusammenstellenMs, 10);
            QTRY_COMPARE_WITH_TIMEOUT(Form5->Label1->text(), Uebertragen, 5000);
            // The second attempt runs without hardware flow control, unlike the first.
            QVERIFY(!HardwareFlusskontrolle(kasse->Pfad()));
            QCOMPARE(Form5->Versuche(), uint16_t(2));
            QTRY_COMPARE_WITH_TIMEOUT(Form5->Label1->text(), Fertig, 10000);
            QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
            QCOMPARE(kasse->LetzterBlock()->bytes, alt);
            // Two type bytes, one for each attempt.
            QCOMPARE(kasse->Typbytes(), 2);
        });
    }

    // The adapter pulled out during the data phase: the transfer runs to its end without the
    // register, and the next showing finds no register.
    void leitungWegWaehrendDerDaten() {
        Vorbereiten(20, true);
        Zeigen([&] {
            Klick(Form5->Button1);
            QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= 40, 8000);
            // Trennen drops the register once 40 block bytes are in; the sender keeps pacing to
            // Fertig and shows no error label.
            kasse->Trennen();
            QTRY_COMPARE_WITH_TIMEOUT(Form5->Label1->text(), Fertig, 10000);
            QVERIFY(!Form5->Label3->isVisible());
            Klick(Form5->Button2);
        });
        // The next showing starts again from the ready texts and times out, since nothing is left
        // to answer.
        Zeigen([&] {
            QCOMPARE(Form5->Label1->text(), KabelText);
            Klick(Form5->Button1);
            QTRY_VERIFY_WITH_TIMEOUT(Form5->Label3->isVisible(), 8000);
            QCOMPARE(Form5->Label3->text(), KeineAntwort);
        });
    }

    // Closing does not stop the transfer, other activations do not reset it, and showing the
    // window again stops it and composes anew.
    void schliessenUndWiederZeigen() {
        Vorbereiten(20, true, "ERSTER");
        size_t beimSchliessen = 0;
        Zeigen([&] {
            Klick(Form5->Button1);
            QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= 20, 8000);
            // A synthetic activation while sending must not reset the window to the ready state.
            QEvent aktiv(QEvent::WindowActivate);
            QCoreApplication::sendEvent(Form5, &aktiv);
            QCOMPARE(Form5->Label1->text(), Uebertragen);
            QCOMPARE(Stand().phase, Phase::Senden);
            Klick(Form5->Button2);
            // Taken just after closing; the wait below expects 20 more bytes to arrive while the
            // window is hidden.
            beimSchliessen = kasse->Blockfortschritt();
        });
        QVERIFY(!Form5->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= beimSchliessen + 20, 3000);
        QCOMPARE(Stand().phase, Phase::Senden);
        // A delay changed in the settings meanwhile paces the rest of it.
        QTimer::singleShot(0, Form4, [] {
            Form4->SpinEdit1->setValue(2);
            Form4->Button2->click();  // "Ok"
        });
        Form4->ModalZeigen();
        QTRY_COMPARE_WITH_TIMEOUT(Stand().schrittMs, 2 * 10 + 20, 3000);

        // New fields while the old transfer is still running; the next showing must stop that
        // transfer and compose from these fields.
        Form2->FelderSetzen(SendeFelder("ZWEITER"));
        Zeigen([&] {
            QCOMPARE(Form5->Label1->text(), KabelText);
            QCOMPARE(Form5->Button1->text(), QStringLiteral("Senden"));
            QVERIFY(Form5->Button1->isEnabled());
            QCOMPARE(Form5->ProgressBar1->value(), 0);
            QCOMPARE(Form5->Versuche(), uint16_t(0));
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

            Klick(Form5->Button1);
            QCOMPARE(Stand().zusammenstellenMs, 1500);
            QTRY_COMPARE_WITH_TIMEOUT(Form5->Label1->text(), Fertig, 15000);
            QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
            auto block = kasse->LetzterBlock();
            QVERIFY(block->ok());
            // The header fills the first 20 block bytes, padded with spaces: "ZWEITER" is 7
            // characters, followed by 13 spaces.
            QCOMPARE(std::string(block->bytes.begin(), block->bytes.begin() + 20),
                     std::string("ZWEITER") + std::string(13, ' '));
        });
    }

    // The longest: 32 keys, normal layout, 2205 ticks at delay 1.
    void uebertragung32Tasten() {
        Vorbereiten(32, false);
        // 0x1C is the answer here; the retry test notes that it does not count for 20 keys, and
        // for 32 keys the transfer proceeds without hardware flow control.
        kasse->Antwort({0x1C});
        Zeigen([&] {
            Klick(Form5->Button1);
            QTRY_COMPARE_WITH_TIMEOUT(Form5->Label1->text(), Uebertragen, 5000);
            QVERIFY(!HardwareFlusskontrolle(kasse->Pfad()));
            QCOMPARE(Form5->ProgressBar1->maximum(), 2205 + 2);
            // 2205 ticks at the delay of 1 need the long timeout.
            QTRY_COMPARE_WITH_TIMEOUT(Form5->Label1->text(), Fertig, 120000);
            QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
            auto block = kasse->LetzterBlock();
            QCOMPARE(block->typ, uint8_t(0x08));
            QVERIFY(block->ok());
            QCOMPARE(block->bytes, ErwarteterBlock());
            // 5 zeros plus 1 type byte plus 2205 block bytes, 2211 in all.
            QCOMPARE(kasse->Empfangen().size(), size_t(5 + 1 + 2205));
        });
    }
};

// QTEST_MAIN creates a QApplication, which the windows, focus and activation checks need.
QTEST_MAIN(SendenTest)
#include "SendenTest.moc"
