/*
 * Checks the serial transfer window against a fake register on a pseudo-terminal: each test fills
 * the editor's document, opens the window through the editor's "Senden" and drives it from a
 * zero-delay timer while the window is up. The checks read the window's labels and buttons, the
 * bytes and timings the fake register received, the port settings, the session's `Stand` and the
 * transfer log in the program's directory. `init` creates the fake register before the window
 * environment so that `BONOMAT_COM3` already names its device, and `cleanup` tears them down in
 * the reverse order.
 */
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include "core/uebertragung/Anschluss.h"
#include "core/umgebung/Programmverzeichnis.h"
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Uebertragungsfenster.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Geraeteleitung.h"
#include "support/PtyKasse.h"
#include "support/Sendefelder.h"
#include "support/Uebertragungsfensterteile.h"

namespace {

using Phase = Uebertragung::Phase;

// Status text while the window waits for the user, for COM 3 with no device chosen in the program;
// it shows again after a failed attempt.
const QString kabelText = QStringLiteral("Verbindungskabel an Kasse und COM 3 anschließen.");
const QString uebertragen = QStringLiteral("Daten werden übertragen");
// Compared exactly with the status line once the whole block has gone out, before any confirmation
// arrives.
const QString fertig = QStringLiteral("Daten übertragen und");
const QString keineAntwort = QStringLiteral("Kasse hat nicht geantwortet");

}  // namespace

class SendenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;
    // Created before `m_umgebung` and destroyed after it, so the device exists for as long as the
    // program can hold it open.
    std::unique_ptr<PtyKasse> m_kasse;

    // Sets the key count, the default-text mode and the fields built from `kopf`; the mode and key
    // count come back in the log as "vorgabe"/"normal" and "20"/"32".
    void vorbereiten(int tasten, bool vorgabe, const std::string& kopf = "TESTKASSE") {
        programm().editor().dokument().typSetzen(Kassentyp::ausTastenzahl(tasten));
        programm().editor().dokument().vorgabeModusSetzen(vorgabe);
        programm().editor().dokument().felderSetzen(sendeFelder(kopf));
    }

    // Built from the document as it is now, so a caller that changes the fields afterwards must
    // take the block first, as `keineAntwortDannWiederholen` does.
    std::vector<uint8_t> erwarteterBlock() {
        return ::erwarteterBlock(programm().editor().dokument().felder(),
                                 programm().editor().dokument().typ().tastenZahl(),
                                 programm().editor().dokument().vorgabeModus());
    }

    static Uebertragungsfenster& uebertragungsfenster() { return programm().uebertragung(); }
    // Returns the `Stand` by value: each call gives the state at that moment, so checks call it
    // again after waiting rather than keeping one.
    static Uebertragung::Stand stand() { return programm().uebertragungssitzung().uebertragung().stand(); }

    // Shows the window as "Senden" does and runs `treiber` while it is up; the window is
    // closed afterwards also when a check inside failed.
    void zeigen(const std::function<void()>& treiber) {
        // Queued before `senden()` so that it runs from the event loop that keeps the window up.
        QTimer::singleShot(0, &programm().uebertragung(), [&] {
            treiber();
            // A failed check returns early from `treiber`; rejecting the still-open window lets
            // `senden()` return so the test can end.
            if (programm().uebertragung().isVisible()) programm().uebertragung().reject();
        });
        programm().editor().senden();
    }

    static void klick(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The transfer log of the program's directory, each line split into its seven fields.
    QList<QStringList> protokollzeilen() const {
        // Field 1 is the file name or "-", 2 the key count, 3 the mode, 4 the device, 5 the byte
        // count and 6 the outcome; a missing log gives an empty list.
        QList<QStringList> zeilen;
        if (!QFile::exists(m_umgebung->home() + "/Uebertragungen.log")) return zeilen;
        const QString text = QString::fromStdString(dateiLesen(m_umgebung->home() + "/Uebertragungen.log"));
        // For a 20-key transfer the byte field reads 265: one type byte plus 264 data bytes.
        for (const QString& z : text.split('\n', Qt::SkipEmptyParts)) zeilen << z.split('\t');
        return zeilen;
    }

private slots:
    void init() {
        m_kasse = std::make_unique<PtyKasse>();
        // Must be set before `FensterUmgebung` is built, because `comNummer` 3 makes the program
        // look up this variable for its device.
        qputenv("BONOMAT_COM3", QByteArray::fromStdString(m_kasse->pfad()));
        m_umgebung = std::make_unique<FensterUmgebung>();
        einstellungenAendern([&](Einstellungswerte& w) {
            w.comNummer = 3;
            // Delay 1 is the shortest setting; the waits below, such as 300 ms for ten ticks, are
            // sized for it.
            w.verzoegerung = 1;
        });
    }

    void cleanup() {
        m_umgebung.reset();  // the windows close the port before the register goes
        m_kasse.reset();
        qunsetenv("BONOMAT_COM3");
    }

    // The shortest transfer, started from the editor's "Senden", through every state.
    void uebertragungUeberSenden() {
        vorbereiten(20, true);
        programm().editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&programm().editor()));
        QTimer::singleShot(0, &programm().uebertragung(), [&] {
            // Run as an immediately called lambda so that a failing check leaves only this inner
            // function and the window is still rejected at the end.
            [&] {
                QVERIFY(programm().uebertragung().isVisible());
                QVERIFY(programm().uebertragung().isModal());
                QCOMPARE(programm().uebertragung().windowTitle(), QStringLiteral("Datenübertragung"));
                // The focus check further down only holds once the window is the active one.
                programm().uebertragung().activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&programm().uebertragung()));
                // Ready: five zero bytes went out at 9600 baud, 8N2, no flow control.
                QCOMPARE(statuszeile(uebertragungsfenster())->text(), kabelText);
                QCOMPARE(anleitung1(uebertragungsfenster())->text(),
                         QStringLiteral("Kasse auf Datenübertragung stellen und grüne"));
                QCOMPARE(anleitung2(uebertragungsfenster())->text(), QStringLiteral("Summentaste drücken."));
                QCOMPARE(anleitung3(uebertragungsfenster())->text(),
                         QStringLiteral("Im Display steht: -empfangsbereit-"));
                QVERIFY(anleitung1(uebertragungsfenster())->isVisible() &&
                        anleitung2(uebertragungsfenster())->isVisible() &&
                        anleitung3(uebertragungsfenster())->isVisible());
                QVERIFY(!warnzeile(uebertragungsfenster())->isVisible());
                QCOMPARE(sendenKnopf(uebertragungsfenster())->text(), QStringLiteral("Senden"));
                QVERIFY(sendenKnopf(uebertragungsfenster())->isEnabled());
                QTRY_COMPARE(QApplication::focusWidget(), sendenKnopf(uebertragungsfenster()));
                QCOMPARE(abbrechenKnopf(uebertragungsfenster())->text(), QStringLiteral("Abbrechen"));
                QCOMPARE(fortschritt(uebertragungsfenster())->value(), 0);
                // Waits until the fake register has received five bytes.
                QVERIFY(m_kasse->abwarten(5, std::chrono::milliseconds(3000)));
                QCOMPARE(m_kasse->empfangen(), std::vector<uint8_t>(5, 0));
                termios2 t = geraetEinstellungen(m_kasse->pfad());
                QCOMPARE(t.c_ospeed, 9600u);
                // `CSTOPB` means two stop bits; `CRTSCTS` cleared means no hardware flow control
                // while waiting.
                QVERIFY(t.c_cflag & CSTOPB);
                QVERIFY(!(t.c_cflag & CRTSCTS));

                // Space goes to the focused button, so this also shows that "Senden" had the
                // focus.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // "Senden"
                QCOMPARE(statuszeile(uebertragungsfenster())->text(), QStringLiteral("Datensatz zusammenstellen"));
                QVERIFY(!sendenKnopf(uebertragungsfenster())->isEnabled());
                QVERIFY(!anleitung1(uebertragungsfenster())->isVisible() &&
                        !anleitung2(uebertragungsfenster())->isVisible() &&
                        !anleitung3(uebertragungsfenster())->isVisible() &&
                        !warnzeile(uebertragungsfenster())->isVisible());
                QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(),
                                          QStringLiteral("Verbindung zur Kasse aufnehmen"), 3000);
                // The maximum is the tick count plus 2, and the value already stands at 2 while
                // the connection is made.
                QCOMPARE(fortschritt(uebertragungsfenster())->maximum(), 263 + 2);
                QCOMPARE(fortschritt(uebertragungsfenster())->value(), 2);
                QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), uebertragen, 5000);
                // Hardware flow control is switched on for the first attempt at 20 keys; a retry
                // and a 32-key transfer run without it.
                QVERIFY(hardwareFlusskontrolle(m_kasse->pfad()));  // first attempt, 20 keys

                // A character before the end changes nothing.
                QTRY_VERIFY_WITH_TIMEOUT(m_kasse->blockfortschritt() > 10, 3000);
                // 0x41 reaches the program while the block is still going out.
                m_kasse->senden({0x41});
                QTest::qWait(100);
                QVERIFY(!warnzeile(uebertragungsfenster())->isVisible());
                QVERIFY(sendenKnopf(uebertragungsfenster())->isVisible());
                QVERIFY(fortschritt(uebertragungsfenster())->value() > 2);

                QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), fertig, 10000);
                QCOMPARE(anleitung1(uebertragungsfenster())->text(), QStringLiteral("Kasse programmiert !"));
                QVERIFY(anleitung1(uebertragungsfenster())->isVisible());
                QVERIFY(!warnzeile(uebertragungsfenster())->isVisible());
                // On completion "Senden" is hidden and the cancel button turns into "Beenden" with
                // the focus.
                QVERIFY(!sendenKnopf(uebertragungsfenster())->isVisible());
                QCOMPARE(abbrechenKnopf(uebertragungsfenster())->text(), QStringLiteral("Beenden"));
                QCOMPARE(QApplication::focusWidget(), abbrechenKnopf(uebertragungsfenster()));
                QCOMPARE(fortschritt(uebertragungsfenster())->value(), fortschritt(uebertragungsfenster())->maximum());

                QVERIFY(m_kasse->blockAbwarten(std::chrono::milliseconds(3000)));
                auto block = m_kasse->letzterBlock();
                // Type byte 0x05 for 20 keys; 32 keys send 0x08.
                QCOMPARE(block->typ, uint8_t(0x05));
                QVERIFY(block->ok());
                QCOMPARE(block->bytes, erwarteterBlock());
                // Five zero bytes, one type byte and 264 data bytes: 270 in all.
                QCOMPARE(m_kasse->empfangen().size(), size_t(5 + 1 + 264));
                // The first data byte leaves 330 ms after the answer, not before.
                const auto zeiten = m_kasse->zeiten();
                // Indexes 0 to 4 are the zero bytes and 5 the type byte, so index 6 is the first
                // data byte.
                QVERIFY(zeiten[6] - zeiten[5] >= std::chrono::milliseconds(330));

                // The register's confirmation.
                m_kasse->senden({0x06});
                QTRY_VERIFY_WITH_TIMEOUT(warnzeile(uebertragungsfenster())->isVisible(), 3000);
                QCOMPARE(warnzeile(uebertragungsfenster())->text(), QStringLiteral("Kasse programmiert !!!"));
                QVERIFY(sendenKnopf(uebertragungsfenster())->isVisible());
                // "Senden" comes back but disabled, so the programmed register cannot be sent to
                // twice from this showing.
                QVERIFY(!sendenKnopf(uebertragungsfenster())->isEnabled());
                QCOMPARE(sendenKnopf(uebertragungsfenster())->text(), QStringLiteral("Senden"));
                klick(abbrechenKnopf(uebertragungsfenster()));
                QVERIFY(!programm().uebertragung().isVisible());
            }();
            // Rejects the window if a check above failed, so that the editor's "Senden" below can
            // return.
            if (programm().uebertragung().isVisible()) programm().uebertragung().reject();
        });
        // The editor's button opens the window; the timer queued above runs while it is up.
        klick(sendenKnopf(programm().editor()));
        QVERIFY(!programm().uebertragung().isVisible());
        // A successful transfer gives no beep.
        QCOMPARE(testDialoge().piepser, 0);
    }

    // No answer, "Wiederholen", then an answer after a stray byte: the same bytes go out again,
    // this time without hardware flow control.
    void keineAntwortDannWiederholen() {
        vorbereiten(20, true, "ALT");
        // An empty answer means the fake register never replies to the handshake.
        m_kasse->antwort({});
        zeigen([&] {
            klick(sendenKnopf(uebertragungsfenster()));
            QTRY_VERIFY_WITH_TIMEOUT(warnzeile(uebertragungsfenster())->isVisible(), 8000);
            QCOMPARE(warnzeile(uebertragungsfenster())->text(), keineAntwort);
            QCOMPARE(statuszeile(uebertragungsfenster())->text(), kabelText);
            QVERIFY(anleitung1(uebertragungsfenster())->isVisible() &&
                    anleitung2(uebertragungsfenster())->isVisible() && anleitung3(uebertragungsfenster())->isVisible());
            QCOMPARE(sendenKnopf(uebertragungsfenster())->text(), QStringLiteral("Wiederholen"));
            QVERIFY(sendenKnopf(uebertragungsfenster())->isEnabled());
            QCOMPARE(QApplication::focusWidget(), abbrechenKnopf(uebertragungsfenster()));
            // One beep for the missing answer.
            QCOMPARE(testDialoge().piepser, 1);
            // Only one type byte went out, since the first attempt ended at the handshake.
            QCOMPARE(m_kasse->typbytes(), 1);
            QCOMPARE(stand().versuche, uint16_t(1));
            QVERIFY(hardwareFlusskontrolle(m_kasse->pfad()));
            QCOMPARE(stand().schrittMs, 0);  // no step armed, no data tick

            auto alt = erwarteterBlock();
            programm().editor().dokument().felderSetzen(sendeFelder("NEU"));  // a retry does not read the fields again
            m_kasse->antwort({0x1C, 0x41, 0x1B});                             // 0x1C does not count for 20 keys
            klick(sendenKnopf(uebertragungsfenster()));
            QVERIFY(!warnzeile(uebertragungsfenster())->isVisible());
            // A retry takes 10 ms to compose, against 1500 ms after a new showing.
            QCOMPARE(stand().zusammenstellenMs, 10);
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), uebertragen, 5000);
            // The second attempt runs without hardware flow control.
            QVERIFY(!hardwareFlusskontrolle(m_kasse->pfad()));
            QCOMPARE(stand().versuche, uint16_t(2));
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), fertig, 10000);
            QVERIFY(m_kasse->blockAbwarten(std::chrono::milliseconds(3000)));
            // The block sent is the one built from "ALT", which shows the retry kept the old data.
            QCOMPARE(m_kasse->letzterBlock()->bytes, alt);
            QCOMPARE(m_kasse->typbytes(), 2);
        });
    }

    // The adapter pulled out during the data phase: the transfer ends at once and says so,
    // never that the register is programmed; the next showing says why the port is missing.
    void leitungWegWaehrendDerDaten() {
        vorbereiten(20, true);
        // Gives the log a file name in field 1 instead of "-".
        programm().dokument().aktuelleDateiSetzen(QStringLiteral("Laden.KAS"));
        const QString geraet = QString::fromStdString(m_kasse->pfad());
        zeigen([&] {
            klick(sendenKnopf(uebertragungsfenster()));
            // Disconnects only once at least 40 units of the block have arrived, so the loss falls
            // in the data phase.
            QTRY_VERIFY_WITH_TIMEOUT(m_kasse->blockfortschritt() >= 40, 8000);
            m_kasse->trennen();
            QTRY_VERIFY_WITH_TIMEOUT(warnzeile(uebertragungsfenster())->isVisible(), 3000);
            QCOMPARE(warnzeile(uebertragungsfenster())->text(),
                     QStringLiteral("Übertragung abgebrochen: Verbindung zur Kasse verloren."));
            QCOMPARE(statuszeile(uebertragungsfenster())->text(), kabelText);
            QCOMPARE(stand().phase, Phase::VerbindungVerloren);
            // The phase is read again after a pause to show that no later step replaces the
            // lost-connection state.
            QTest::qWait(200);
            QCOMPARE(stand().phase, Phase::VerbindungVerloren);
            QVERIFY(anleitung1(uebertragungsfenster())->text() != QStringLiteral("Kasse programmiert !"));
            QCOMPARE(sendenKnopf(uebertragungsfenster())->text(), QStringLiteral("Wiederholen"));
            QVERIFY(sendenKnopf(uebertragungsfenster())->isEnabled());
            QCOMPARE(testDialoge().piepser, 1);
            klick(abbrechenKnopf(uebertragungsfenster()));
        });
        zeigen([&] {
            QCOMPARE(statuszeile(uebertragungsfenster())->text(), kabelText);
            // A new showing reports the missing device in the cause line even before "Senden" is
            // pressed.
            QTRY_VERIFY_WITH_TIMEOUT(ursachenzeile(uebertragungsfenster())->isVisible(), 3000);
            QVERIFY(sendenKnopf(uebertragungsfenster())->isEnabled());
            klick(sendenKnopf(uebertragungsfenster()));
            // Composing and connecting alone take 3 s after a new showing.
            QTRY_VERIFY_WITH_TIMEOUT(warnzeile(uebertragungsfenster())->isVisible(), 10000);
            QCOMPARE(warnzeile(uebertragungsfenster())->text(), keineAntwort);
            QVERIFY(ursachenzeile(uebertragungsfenster())->isVisible());
            // The cause text names the device that went away.
            QVERIFY(ursachenzeile(uebertragungsfenster())->text().contains(geraet));
        });
        const auto zeilen = protokollzeilen();
        QCOMPARE(zeilen.size(), 2);
        // Fields 1 to 4 of the first line: file name, key count, mode and device path.
        QCOMPARE(zeilen[0].mid(1, 4), QStringList({"Laden.KAS", "20", "vorgabe", geraet}));
        QCOMPARE(zeilen[0][6], QStringLiteral("Verbindung zur Kasse verloren"));
        // The second attempt got no connection, so it logs 0 bytes, and its outcome is the first
        // line of the cause text.
        QCOMPARE(zeilen[1][5], QStringLiteral("0"));
        QCOMPARE(zeilen[1][6], ursachenzeile(uebertragungsfenster())->text().section('\n', 0, 0));
    }

    // Every way of closing the window during the data phase stops the transfer: the register
    // receives nothing after it but the tick being written, and the attempt is logged as cut
    // short. Showing the window again composes anew.
    void schliessenBrichtAb() {
        // The button, the Escape key and the window system's close are each tried in turn on the
        // same document.
        const std::function<void()> wege[] = {
            [] { klick(abbrechenKnopf(uebertragungsfenster())); },
            [] { QTest::keyClick(&programm().uebertragung(), Qt::Key_Escape); },
            [] { programm().uebertragung().close(); },  // the window system's close
        };
        vorbereiten(20, true, "ERSTER");
        for (const auto& weg : wege) {
            size_t beimSchliessen = 0;
            zeigen([&] {
                klick(sendenKnopf(uebertragungsfenster()));
                QTRY_VERIFY_WITH_TIMEOUT(m_kasse->blockfortschritt() >= 20, 8000);
                // The byte count when the window closes, the baseline for what may still come
                // after it.
                beimSchliessen = m_kasse->empfangen().size();
                weg();
                QVERIFY(!programm().uebertragung().isVisible());
            });
            QTRY_COMPARE_WITH_TIMEOUT(stand().phase, Phase::Abgebrochen, 3000);
            QTest::qWait(300);  // ten ticks at delay 1
            // At most two more bytes, the tick that was being written when the window closed.
            QVERIFY(m_kasse->empfangen().size() <= beimSchliessen + 2);
            // The port stays connected after the cancel, and hardware flow control is off again.
            QVERIFY(stand().verbunden);
            QVERIFY(!hardwareFlusskontrolle(m_kasse->pfad()));
            m_kasse->abbrechen();
        }
        const auto zeilen = protokollzeilen();
        // One log line for each of the three closing paths.
        QCOMPARE(zeilen.size(), 3);
        for (const QStringList& z : zeilen) QCOMPARE(z[6], QStringLiteral("abgebrochen"));

        // New fields before the next showing; unlike a retry, a new showing composes from them.
        programm().editor().dokument().felderSetzen(sendeFelder("ZWEITER"));
        zeigen([&] {
            QCOMPARE(statuszeile(uebertragungsfenster())->text(), kabelText);
            QCOMPARE(sendenKnopf(uebertragungsfenster())->text(), QStringLiteral("Senden"));
            QVERIFY(sendenKnopf(uebertragungsfenster())->isEnabled());
            QCOMPARE(fortschritt(uebertragungsfenster())->value(), 0);
            // A new showing starts again from zero: no attempts, the ready phase and no step
            // armed.
            QCOMPARE(stand().versuche, uint16_t(0));
            QCOMPARE(stand().phase, Phase::Bereit);
            QCOMPARE(stand().schrittMs, 0);
            klick(sendenKnopf(uebertragungsfenster()));
            QCOMPARE(stand().zusammenstellenMs, 1500);
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), fertig, 15000);
            QVERIFY(m_kasse->blockAbwarten(std::chrono::milliseconds(3000)));
            auto block = m_kasse->letzterBlock();
            QVERIFY(block->ok());
            // The header fills the first 20 bytes, padded with spaces: "ZWEITER" has 7 characters,
            // so 13 spaces follow.
            QCOMPARE(std::string(block->bytes.begin(), block->bytes.begin() + 20),
                     std::string("ZWEITER") + std::string(13, ' '));
        });
    }

    // After completion "Beenden" only closes: a confirmation that comes afterwards is still
    // heard and logged, with the byte that came (any byte counts).
    void bestaetigungNachDemSchliessen() {
        vorbereiten(20, true);
        zeigen([&] {
            klick(sendenKnopf(uebertragungsfenster()));
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), fertig, 15000);
            // "Beenden" is clicked before any confirmation has come, so the window is gone when it
            // arrives.
            klick(abbrechenKnopf(uebertragungsfenster()));
        });
        QVERIFY(m_kasse->blockAbwarten(std::chrono::milliseconds(3000)));
        // Any byte after the block counts as the confirmation; 0xAB shows up in the log in hex.
        m_kasse->senden({0xAB});
        QTRY_COMPARE_WITH_TIMEOUT(protokollzeilen().size(), 2, 3000);
        const auto zeilen = protokollzeilen();
        QCOMPARE(zeilen[0].mid(1),
                 QStringList({"-", "20", "vorgabe", QString::fromStdString(m_kasse->pfad()),
                              QString::number(1 + m_kasse->letzterBlock()->bytes.size()), "programmiert"}));
        QCOMPARE(zeilen[1].mid(1),
                 QStringList({"-", "20", "vorgabe", QString::fromStdString(m_kasse->pfad()),
                              QString::number(1 + m_kasse->letzterBlock()->bytes.size()), "bestaetigt (0xAB)"}));
    }

    // A port that cannot be opened says why at once at activation, "Senden" stays available,
    // and the handshake ends at once with the cause.
    void ursacheBeimAktivieren() {
        // A device path that does not exist, so opening the port fails.
        qputenv("BONOMAT_COM3", "/dev/ttyGibtEsNicht");
        const QString ursache = QStringLiteral("Anschluss /dev/ttyGibtEsNicht nicht gefunden.");
        vorbereiten(32, false);
        zeigen([&] {
            QTRY_VERIFY_WITH_TIMEOUT(ursachenzeile(uebertragungsfenster())->isVisible(), 3000);
            QCOMPARE(ursachenzeile(uebertragungsfenster())->text(), ursache);
            QVERIFY(!warnzeile(uebertragungsfenster())->isVisible());
            QVERIFY(sendenKnopf(uebertragungsfenster())->isEnabled());
            QCOMPARE(statuszeile(uebertragungsfenster())->text(), kabelText);
            klick(sendenKnopf(uebertragungsfenster()));
            // Pressing "Senden" hides the cause until the attempt has failed.
            QVERIFY(!ursachenzeile(uebertragungsfenster())->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(warnzeile(uebertragungsfenster())->isVisible(), 8000);
            QCOMPARE(warnzeile(uebertragungsfenster())->text(), keineAntwort);
            QCOMPARE(ursachenzeile(uebertragungsfenster())->text(), ursache);
            QVERIFY(ursachenzeile(uebertragungsfenster())->isVisible());
        });
        const auto zeilen = protokollzeilen();
        QCOMPARE(zeilen.size(), 1);
        // No bytes went out, and the outcome field holds the cause text.
        QCOMPARE(zeilen[0].mid(1), QStringList({"-", "32", "normal", "/dev/ttyGibtEsNicht", "0", ursache}));
    }

    // A chosen device is named in the cable instruction and used; BONOMAT_COM<n> comes first.
    void gewaehltesGeraet() {
        // Without the variable the program falls back to the device chosen in the program's
        // directory.
        qunsetenv("BONOMAT_COM3");
        // An empty string back means the choice was stored.
        QCOMPARE(geraetWaehlen(3, m_kasse->pfad(), wahlDateiPfad(programmVerzeichnis())), std::string());
        vorbereiten(20, true);
        zeigen([&] {
            QCOMPARE(statuszeile(uebertragungsfenster())->text(),
                     QStringLiteral("Verbindungskabel an Kasse und COM 3 (%1) anschließen.")
                         .arg(QString::fromStdString(m_kasse->pfad())));
            QVERIFY(m_kasse->abwarten(5, std::chrono::milliseconds(3000)));
        });
        // A second fake register named through the variable takes precedence over the chosen
        // device.
        PtyKasse andere;
        qputenv("BONOMAT_COM3", QByteArray::fromStdString(andere.pfad()));
        zeigen([&] {
            QCOMPARE(statuszeile(uebertragungsfenster())->text(), kabelText);
            QVERIFY(andere.abwarten(5, std::chrono::milliseconds(3000)));
        });
        // The first register received only the five bytes of the first showing, nothing from the
        // second.
        QCOMPARE(m_kasse->empfangen().size(), size_t(5));
        m_umgebung->programm.reset();  // the port closes before this register goes
    }

    // The bar shows the percentage, the label the time left from the ticks to come and the delay.
    void fortschrittUndRestzeit() {
        vorbereiten(20, true);
        // Delay 3 makes the data phase last long enough to sample the labels three times.
        einstellungenAendern([&](Einstellungswerte& w) { w.verzoegerung = 3; });
        zeigen([&] {
            // The time-left label stays hidden until the data phase begins.
            QVERIFY(!restzeit(uebertragungsfenster())->isVisible());
            klick(sendenKnopf(uebertragungsfenster()));
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), uebertragen, 5000);
            QVERIFY(restzeit(uebertragungsfenster())->isVisible());
            QVERIFY(fortschritt(uebertragungsfenster())->isTextVisible());
            for (int i = 0; i < 3; ++i) {
                const int m = fortschritt(uebertragungsfenster())->maximum(),
                          v = fortschritt(uebertragungsfenster())->value();
                // Rounds up to whole seconds: with a maximum of 265 and a value of 2, (264 / 2 *
                // 50 + 999) / 1000 = 7599 / 1000 = 7, shown as "noch 0:07".
                const int sekunden = ((m - v + 1) / 2 * 50 + 999) / 1000;  // two bytes a tick
                QCOMPARE(restzeit(uebertragungsfenster())->text(),
                         QStringLiteral("noch %1:%2").arg(sekunden / 60).arg(sekunden % 60, 2, 10, QLatin1Char('0')));
                // Integer percentage: 2 * 100 / 265 gives "0 %".
                QCOMPARE(fortschritt(uebertragungsfenster())->text(), QStringLiteral("%1 %").arg(v * 100 / m));
                QTest::qWait(400);
            }
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), fertig, 30000);
            QCOMPARE(fortschritt(uebertragungsfenster())->text(), QStringLiteral("100 %"));
            QVERIFY(!restzeit(uebertragungsfenster())->isVisible());
        });
    }

    // The longest: 32 keys, normal layout, 2205 ticks at delay 1.
    void uebertragung32Tasten() {
        vorbereiten(32, false);
        // 0x1C counts as the answer when the register has 32 keys.
        m_kasse->antwort({0x1C});
        zeigen([&] {
            klick(sendenKnopf(uebertragungsfenster()));
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), uebertragen, 5000);
            // Unlike the 20-key first attempt, a 32-key transfer runs without hardware flow
            // control.
            QVERIFY(!hardwareFlusskontrolle(m_kasse->pfad()));
            // 2205 ticks plus the two steps before the data phase.
            QCOMPARE(fortschritt(uebertragungsfenster())->maximum(), 2205 + 2);
            // The timeout allows for the 2205 ticks of the longest transfer.
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(uebertragungsfenster())->text(), fertig, 120000);
            QVERIFY(m_kasse->blockAbwarten(std::chrono::milliseconds(3000)));
            auto block = m_kasse->letzterBlock();
            QCOMPARE(block->typ, uint8_t(0x08));
            QVERIFY(block->ok());
            QCOMPARE(block->bytes, erwarteterBlock());
            // Five zero bytes, one type byte and 2205 data bytes: 2211 in all.
            QCOMPARE(m_kasse->empfangen().size(), size_t(5 + 1 + 2205));
        });
    }
};

// Builds the application object and runs each private slot in turn, with `init` before it and
// `cleanup` after it.
QTEST_MAIN(SendenTest)
#include "SendenTest.moc"
