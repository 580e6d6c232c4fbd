#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include "support/FensterUmgebung.h"
#include "gui/Editorfenster.h"
#include "core/uebertragung/Sendedaten.h"
#include "gui/Uebertragungsfenster.h"
#include "core/uebertragung/TCommTermios.h"
#include "gui/Einstellungsfenster.h"
#include "support/PtyKasse.h"
#include "support/FensterUmgebung.h"

namespace {

const QString KabelText = QStringLiteral("Verbindungskabel an Kasse und COM 3 anschließen.");
const QString Uebertragen = QStringLiteral("Daten werden übertragen");
const QString Fertig = QStringLiteral("Daten übertragen und");
const QString KeineAntwort = QStringLiteral("Kasse hat nicht geantwortet");

FeldTexte Fixture(const std::string& kopf) {
    FeldTexte f;
    f[1] = kopf;
    for (int k = 1; k <= 32; ++k) {
        f[size_t(PreisFeld(k))] = k % 2 ? "    1,50" : "   -0,05";
        f[size_t(BedPreisFeld(k))] = "   12,34";
        for (int t = 1; t <= 5; ++t) f[size_t(TextFeld(t, k))] = "T" + std::to_string(t) + " TASTE " + std::to_string(k);
    }
    return f;
}

termios2 Leitung(const std::string& pfad) {
    int f = ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios2 t{};
    ::ioctl(f, TCGETS2, &t);
    ::close(f);
    return t;
}

bool Hardware(const std::string& pfad) { return Leitung(pfad).c_cflag & CRTSCTS; }

}  // namespace

class SendenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;
    std::unique_ptr<PtyKasse> kasse;

    void Vorbereiten(int tasten, bool vorgabe, const std::string& kopf = "TESTKASSE") {
        P().Editor().Dokument().KeyCount = uint8_t(tasten);
        P().Editor().Dokument().VorgabeModus = vorgabe;
        P().Editor().FelderSetzen(Fixture(kopf));
    }

    // What the register must receive after the type byte: the data block, for the 20-key
    // register with the pad byte.
    std::vector<uint8_t> ErwarteterBlock() {
        auto d = SendedatenZusammenstellen(P().Editor().FelderLesen(), P().Editor().Dokument().KeyCount, P().Editor().Dokument().VorgabeModus);
        d.erase(d.begin());
        if (P().Editor().Dokument().KeyCount == 20) d.push_back(0x00);
        return d;
    }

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
                QCOMPARE(P().Uebertragung().Label1->text(), KabelText);
                QCOMPARE(P().Uebertragung().Label2->text(), QStringLiteral("Kasse auf Datenübertragung stellen und grüne"));
                QCOMPARE(P().Uebertragung().Label4->text(), QStringLiteral("Summentaste drücken."));
                QCOMPARE(P().Uebertragung().Label5->text(), QStringLiteral("Im Display steht: -empfangsbereit-"));
                QVERIFY(P().Uebertragung().Label2->isVisible() && P().Uebertragung().Label4->isVisible() && P().Uebertragung().Label5->isVisible());
                QVERIFY(!P().Uebertragung().Label3->isVisible());
                QCOMPARE(P().Uebertragung().Button1->text(), QStringLiteral("Senden"));
                QVERIFY(P().Uebertragung().Button1->isEnabled());
                QTRY_COMPARE(QApplication::focusWidget(), P().Uebertragung().Button1);
                QCOMPARE(P().Uebertragung().Button2->text(), QStringLiteral("Abbrechen"));
                QCOMPARE(P().Uebertragung().ProgressBar1->value(), 0);
                QVERIFY(kasse->Abwarten(5, std::chrono::milliseconds(3000)));
                QCOMPARE(kasse->Empfangen(), std::vector<uint8_t>(5, 0));
                termios2 t = Leitung(kasse->Pfad());
                QCOMPARE(t.c_ospeed, 9600u);
                QVERIFY(t.c_cflag & CSTOPB);
                QVERIFY(!(t.c_cflag & CRTSCTS));

                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // "Senden"
                QCOMPARE(P().Uebertragung().Label1->text(), QStringLiteral("Datensatz zusammenstellen"));
                QVERIFY(!P().Uebertragung().Button1->isEnabled());
                QVERIFY(!P().Uebertragung().Label2->isVisible() && !P().Uebertragung().Label4->isVisible() &&
                        !P().Uebertragung().Label5->isVisible() && !P().Uebertragung().Label3->isVisible());
                QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Label1->text(), QStringLiteral("Verbindung zur Kasse aufnehmen"), 3000);
                QCOMPARE(P().Uebertragung().ProgressBar1->maximum(), 263 + 2);
                QCOMPARE(P().Uebertragung().ProgressBar1->value(), 2);
                QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Label1->text(), Uebertragen, 5000);
                QVERIFY(Hardware(kasse->Pfad()));  // first attempt, 20 keys

                // A character before the end changes nothing.
                QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() > 10, 3000);
                kasse->Senden({0x41});
                QTest::qWait(100);
                QVERIFY(!P().Uebertragung().Label3->isVisible());
                QVERIFY(P().Uebertragung().Button1->isVisible());
                QVERIFY(P().Uebertragung().ProgressBar1->value() > 2);

                QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Label1->text(), Fertig, 10000);
                QCOMPARE(P().Uebertragung().Label2->text(), QStringLiteral("Kasse programmiert !"));
                QVERIFY(P().Uebertragung().Label2->isVisible());
                QVERIFY(!P().Uebertragung().Label3->isVisible());
                QVERIFY(!P().Uebertragung().Button1->isVisible());
                QCOMPARE(P().Uebertragung().Button2->text(), QStringLiteral("Beenden"));
                QCOMPARE(QApplication::focusWidget(), P().Uebertragung().Button2);
                QCOMPARE(P().Uebertragung().ProgressBar1->value(), P().Uebertragung().ProgressBar1->maximum());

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
                QTRY_VERIFY_WITH_TIMEOUT(P().Uebertragung().Label3->isVisible(), 3000);
                QCOMPARE(P().Uebertragung().Label3->text(), QStringLiteral("Kasse programmiert !!!"));
                QVERIFY(P().Uebertragung().Button1->isVisible());
                QVERIFY(!P().Uebertragung().Button1->isEnabled());
                QCOMPARE(P().Uebertragung().Button1->text(), QStringLiteral("Senden"));
                Klick(P().Uebertragung().Button2);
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
            Klick(P().Uebertragung().Button1);
            QTRY_VERIFY_WITH_TIMEOUT(P().Uebertragung().Label3->isVisible(), 8000);
            QCOMPARE(P().Uebertragung().Label3->text(), KeineAntwort);
            QCOMPARE(P().Uebertragung().Label1->text(), KabelText);
            QVERIFY(P().Uebertragung().Label2->isVisible() && P().Uebertragung().Label4->isVisible() && P().Uebertragung().Label5->isVisible());
            QCOMPARE(P().Uebertragung().Button1->text(), QStringLiteral("Wiederholen"));
            QVERIFY(P().Uebertragung().Button1->isEnabled());
            QCOMPARE(QApplication::focusWidget(), P().Uebertragung().Button2);
            QCOMPARE(TD().piepser, 1);
            QCOMPARE(kasse->Typbytes(), 1);
            QCOMPARE(P().Uebertragung().Versuche(), uint16_t(1));
            QVERIFY(Hardware(kasse->Pfad()));
            QVERIFY(!P().Uebertragung().Timer3->isActive());

            auto alt = ErwarteterBlock();
            P().Editor().FelderSetzen(Fixture("NEU"));  // a retry does not read the fields again
            kasse->Antwort({0x1C, 0x41, 0x1B});   // 0x1C does not count for 20 keys
            Klick(P().Uebertragung().Button1);
            QVERIFY(!P().Uebertragung().Label3->isVisible());
            QCOMPARE(P().Uebertragung().Timer1->interval(), 10);
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Label1->text(), Uebertragen, 5000);
            QVERIFY(!Hardware(kasse->Pfad()));
            QCOMPARE(P().Uebertragung().Versuche(), uint16_t(2));
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Label1->text(), Fertig, 10000);
            QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
            QCOMPARE(kasse->LetzterBlock()->bytes, alt);
            QCOMPARE(kasse->Typbytes(), 2);
        });
    }

    // The handshake alone, run by its handlers: which answer counts.
    void handshake_data() {
        QTest::addColumn<int>("tasten");
        QTest::addColumn<QByteArray>("antwort");
        QTest::addColumn<bool>("angenommen");
        QTest::newRow("20: 0x1B") << 20 << QByteArray("\x1B") << true;
        QTest::newRow("20: 0x1C") << 20 << QByteArray("\x1C") << false;
        QTest::newRow("32: 0x1B") << 32 << QByteArray("\x1B") << true;
        QTest::newRow("32: 0x1C") << 32 << QByteArray("\x1C") << true;
        QTest::newRow("32: other bytes, then 0x1C") << 32 << QByteArray("\x41\x00\x1C", 3) << true;
        QTest::newRow("32: other bytes only") << 32 << QByteArray("\x41\x06") << false;
    }
    void handshake() {
        QFETCH(int, tasten);
        QFETCH(QByteArray, antwort);
        QFETCH(bool, angenommen);
        Vorbereiten(tasten, false);
        kasse->Antwort(std::vector<uint8_t>(antwort.begin(), antwort.end()));
        P().Uebertragung().FormActivate();
        // Closing the port discards what is still queued: let the five zeros arrive first, as
        // the 3 s before a handshake do.
        QVERIFY(kasse->Abwarten(5, std::chrono::milliseconds(3000)));
        P().Uebertragung().Timer1Timer();
        QVERIFY(P().Uebertragung().Timer2->isActive());
        P().Uebertragung().Timer2Timer();
        QVERIFY(!P().Uebertragung().Timer2->isActive());
        QVERIFY(kasse->Abwarten(6, std::chrono::milliseconds(3000)));
        QCOMPARE(kasse->Empfangen().at(5), TypByte(tasten, false));
        QCOMPARE(P().Uebertragung().Timer3->isActive(), angenommen);
        QCOMPARE(P().Uebertragung().Label1->text(), angenommen ? Uebertragen : KabelText);
        QCOMPARE(P().Uebertragung().Label3->isVisibleTo(&P().Uebertragung()), !angenommen);
        QCOMPARE(TD().piepser, angenommen ? 0 : 1);
    }

    // A 20-key register is tried with hardware flow control and without in turn, a 32-key
    // register always without; a new showing starts again with the first.
    void flowControlJeVersuch_data() {
        QTest::addColumn<int>("tasten");
        QTest::newRow("20 keys") << 20;
        QTest::newRow("32 keys") << 32;
    }
    void flowControlJeVersuch() {
        QFETCH(int, tasten);
        Vorbereiten(tasten, false);
        for (int zeigen = 0; zeigen < 2; ++zeigen) {
            P().Uebertragung().FormActivate();
            QVERIFY(!Hardware(kasse->Pfad()));
            for (int versuch = 1; versuch <= 3; ++versuch) {
                P().Uebertragung().Timer1Timer();
                P().Uebertragung().Timer2Timer();
                QVERIFY(P().Uebertragung().Timer3->isActive());
                QCOMPARE(Hardware(kasse->Pfad()), tasten == 20 && versuch % 2 == 1);
                QCOMPARE(P().Uebertragung().Versuche(), uint16_t(versuch));
                P().Uebertragung().Timer3->stop();
                kasse->Abbrechen();
            }
        }
    }

    // A port that is missing, busy or no terminal ends in "no answer" at once.
    void portFehlt_data() {
        QTest::addColumn<QString>("fall");
        QTest::newRow("missing") << "fehlt";
        QTest::newRow("busy") << "belegt";
        QTest::newRow("not a terminal") << "datei";
    }
    void portFehlt() {
        QFETCH(QString, fall);
        Vorbereiten(32, false);
        int sperre = -1;
        if (fall == "fehlt") qputenv("BONOMAT_COM3", "/dev/ttyGibtEsNicht");
        if (fall == "datei") {
            DateiSchreiben(umgebung->pfad("COM3"), "");
            qputenv("BONOMAT_COM3", umgebung->pfad("COM3").toLocal8Bit());
        }
        if (fall == "belegt") {
            sperre = ::open(kasse->Pfad().c_str(), O_RDWR | O_NOCTTY);
            QCOMPARE(::flock(sperre, LOCK_EX | LOCK_NB), 0);  // another program holds the port
        }
        P().Uebertragung().FormActivate();
        QVERIFY(!P().Uebertragung().Comm1->Connected());
        P().Uebertragung().Timer1Timer();
        QElapsedTimer uhr;
        uhr.start();
        P().Uebertragung().Timer2Timer();
        QVERIFY(uhr.elapsed() < Uebertragungsfenster::AntwortGrenze.count());
        QCOMPARE(P().Uebertragung().Label3->text(), KeineAntwort);
        QVERIFY(P().Uebertragung().Label3->isVisibleTo(&P().Uebertragung()));
        QCOMPARE(P().Uebertragung().Button1->text(), QStringLiteral("Wiederholen"));
        QCOMPARE(TD().piepser, 1);
        QCOMPARE(kasse->Empfangen().size(), size_t(0));
        if (fall == "datei") QCOMPARE(DateiLesen(umgebung->pfad("COM3")), std::string());
        if (sperre >= 0) ::close(sperre);
    }

    // The adapter pulled out during the data phase: the transfer runs to its end without the
    // register, and the next showing finds no register.
    void leitungWegWaehrendDerDaten() {
        Vorbereiten(20, true);
        Zeigen([&] {
            Klick(P().Uebertragung().Button1);
            QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= 40, 8000);
            kasse->Trennen();
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Label1->text(), Fertig, 10000);
            QVERIFY(!P().Uebertragung().Label3->isVisible());
            Klick(P().Uebertragung().Button2);
        });
        Zeigen([&] {
            QCOMPARE(P().Uebertragung().Label1->text(), KabelText);
            Klick(P().Uebertragung().Button1);
            QTRY_VERIFY_WITH_TIMEOUT(P().Uebertragung().Label3->isVisible(), 8000);
            QCOMPARE(P().Uebertragung().Label3->text(), KeineAntwort);
        });
    }

    // Closing does not stop the transfer, other activations do not reset it, and showing the
    // window again stops it and composes anew.
    void schliessenUndWiederZeigen() {
        Vorbereiten(20, true, "ERSTER");
        size_t beimSchliessen = 0;
        Zeigen([&] {
            Klick(P().Uebertragung().Button1);
            QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= 20, 8000);
            QEvent aktiv(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&P().Uebertragung(), &aktiv);
            QCOMPARE(P().Uebertragung().Label1->text(), Uebertragen);
            QVERIFY(P().Uebertragung().Timer3->isActive());
            Klick(P().Uebertragung().Button2);
            beimSchliessen = kasse->Blockfortschritt();
        });
        QVERIFY(!P().Uebertragung().isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= beimSchliessen + 20, 3000);
        QVERIFY(P().Uebertragung().Timer3->isActive());

        P().Editor().FelderSetzen(Fixture("ZWEITER"));
        Zeigen([&] {
            QCOMPARE(P().Uebertragung().Label1->text(), KabelText);
            QCOMPARE(P().Uebertragung().Button1->text(), QStringLiteral("Senden"));
            QVERIFY(P().Uebertragung().Button1->isEnabled());
            QCOMPARE(P().Uebertragung().ProgressBar1->value(), 0);
            QCOMPARE(P().Uebertragung().Versuche(), uint16_t(0));
            QVERIFY(!P().Uebertragung().Timer1->isActive() && !P().Uebertragung().Timer2->isActive() && !P().Uebertragung().Timer3->isActive());
            // Five zeros from the activation, then nothing more of the old transfer.
            auto endetMitNullen = [&] {
                auto e = kasse->Empfangen();
                return std::vector<uint8_t>(e.end() - 5, e.end()) == std::vector<uint8_t>(5, 0);
            };
            QTRY_VERIFY_WITH_TIMEOUT(endetMitNullen(), 3000);
            const size_t n = kasse->Empfangen().size();
            QTest::qWait(200);
            QCOMPARE(kasse->Empfangen().size(), n);

            Klick(P().Uebertragung().Button1);
            QCOMPARE(P().Uebertragung().Timer1->interval(), 1500);
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Label1->text(), Fertig, 15000);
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
            Klick(P().Uebertragung().Button1);
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Label1->text(), Uebertragen, 5000);
            QVERIFY(!Hardware(kasse->Pfad()));
            QCOMPARE(P().Uebertragung().ProgressBar1->maximum(), 2205 + 2);
            QTRY_COMPARE_WITH_TIMEOUT(P().Uebertragung().Label1->text(), Fertig, 120000);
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
