#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include "core/umgebung/Programmverzeichnis.h"
#include "gui/Editorfenster.h"
#include "gui/Uebertragungsfenster.h"
#include "support/Uebertragungsfensterteile.h"
#include "gui/Einstellungsfenster.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Geraeteleitung.h"
#include "support/PtyKasse.h"
#include "support/Sendefelder.h"
#include "core/uebertragung/Anschluss.h"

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
        P().Editor().dokument().typSetzen(Kassentyp::ausTastenzahl(tasten));
        P().Editor().dokument().vorgabeModusSetzen(vorgabe);
        P().Editor().dokument().felderSetzen(SendeFelder(kopf));
    }

    std::vector<uint8_t> ErwarteterBlock() {
        return ::ErwarteterBlock(P().Editor().dokument().felder(), P().Editor().dokument().typ().tastenZahl(), P().Editor().dokument().vorgabeModus());
    }

    static Uebertragungsfenster& F() { return P().Uebertragung(); }
    static Uebertragung::Stand Stand() { return P().uebertragungssitzung().uebertragung().stand(); }

    // Shows the window as "Senden" does and runs `treiber` while it is up; the window is
    // closed afterwards also when a check inside failed.
    void Zeigen(const std::function<void()>& treiber) {
        QTimer::singleShot(0, &P().Uebertragung(), [&] {
            treiber();
            if (P().Uebertragung().isVisible()) P().Uebertragung().reject();
        });
        P().Editor().senden();
    }

    static void Klick(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The transfer log of the program's directory, each line split into its seven fields.
    QList<QStringList> Protokollzeilen() const {
        QList<QStringList> zeilen;
        if (!QFile::exists(umgebung->home() + "/Uebertragungen.log")) return zeilen;
        const QString text = QString::fromStdString(DateiLesen(umgebung->home() + "/Uebertragungen.log"));
        for (const QString& z : text.split('\n', Qt::SkipEmptyParts)) zeilen << z.split('\t');
        return zeilen;
    }

private slots:
    void init() {
        kasse = std::make_unique<PtyKasse>();
        qputenv("BONOMAT_COM3", QByteArray::fromStdString(kasse->Pfad()));
        umgebung = std::make_unique<FensterUmgebung>();
        einstellungenAendern([&](Einstellungswerte& w) { w.ComNummer = 3; w.Verzoegerung = 1; });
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
                QCOMPARE(statuszeile(F())->text(), KabelText);
                QCOMPARE(anleitung1(F())->text(), QStringLiteral("Kasse auf Datenübertragung stellen und grüne"));
                QCOMPARE(anleitung2(F())->text(), QStringLiteral("Summentaste drücken."));
                QCOMPARE(anleitung3(F())->text(), QStringLiteral("Im Display steht: -empfangsbereit-"));
                QVERIFY(anleitung1(F())->isVisible() && anleitung2(F())->isVisible() && anleitung3(F())->isVisible());
                QVERIFY(!warnzeile(F())->isVisible());
                QCOMPARE(sendenKnopf(F())->text(), QStringLiteral("Senden"));
                QVERIFY(sendenKnopf(F())->isEnabled());
                QTRY_COMPARE(QApplication::focusWidget(), sendenKnopf(F()));
                QCOMPARE(abbrechenKnopf(F())->text(), QStringLiteral("Abbrechen"));
                QCOMPARE(fortschritt(F())->value(), 0);
                QVERIFY(kasse->Abwarten(5, std::chrono::milliseconds(3000)));
                QCOMPARE(kasse->Empfangen(), std::vector<uint8_t>(5, 0));
                termios2 t = GeraetEinstellungen(kasse->Pfad());
                QCOMPARE(t.c_ospeed, 9600u);
                QVERIFY(t.c_cflag & CSTOPB);
                QVERIFY(!(t.c_cflag & CRTSCTS));

                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // "Senden"
                QCOMPARE(statuszeile(F())->text(), QStringLiteral("Datensatz zusammenstellen"));
                QVERIFY(!sendenKnopf(F())->isEnabled());
                QVERIFY(!anleitung1(F())->isVisible() && !anleitung2(F())->isVisible() &&
                        !anleitung3(F())->isVisible() && !warnzeile(F())->isVisible());
                QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), QStringLiteral("Verbindung zur Kasse aufnehmen"), 3000);
                QCOMPARE(fortschritt(F())->maximum(), 263 + 2);
                QCOMPARE(fortschritt(F())->value(), 2);
                QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Uebertragen, 5000);
                QVERIFY(HardwareFlusskontrolle(kasse->Pfad()));  // first attempt, 20 keys

                // A character before the end changes nothing.
                QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() > 10, 3000);
                kasse->Senden({0x41});
                QTest::qWait(100);
                QVERIFY(!warnzeile(F())->isVisible());
                QVERIFY(sendenKnopf(F())->isVisible());
                QVERIFY(fortschritt(F())->value() > 2);

                QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Fertig, 10000);
                QCOMPARE(anleitung1(F())->text(), QStringLiteral("Kasse programmiert !"));
                QVERIFY(anleitung1(F())->isVisible());
                QVERIFY(!warnzeile(F())->isVisible());
                QVERIFY(!sendenKnopf(F())->isVisible());
                QCOMPARE(abbrechenKnopf(F())->text(), QStringLiteral("Beenden"));
                QCOMPARE(QApplication::focusWidget(), abbrechenKnopf(F()));
                QCOMPARE(fortschritt(F())->value(), fortschritt(F())->maximum());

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
                QTRY_VERIFY_WITH_TIMEOUT(warnzeile(F())->isVisible(), 3000);
                QCOMPARE(warnzeile(F())->text(), QStringLiteral("Kasse programmiert !!!"));
                QVERIFY(sendenKnopf(F())->isVisible());
                QVERIFY(!sendenKnopf(F())->isEnabled());
                QCOMPARE(sendenKnopf(F())->text(), QStringLiteral("Senden"));
                Klick(abbrechenKnopf(F()));
                QVERIFY(!P().Uebertragung().isVisible());
            }();
            if (P().Uebertragung().isVisible()) P().Uebertragung().reject();
        });
        Klick(sendenKnopf(P().Editor()));
        QVERIFY(!P().Uebertragung().isVisible());
        QCOMPARE(TD().piepser, 0);
    }

    // No answer, "Wiederholen", then an answer after a stray byte: the same bytes go out again,
    // this time without hardware flow control.
    void keineAntwortDannWiederholen() {
        Vorbereiten(20, true, "ALT");
        kasse->Antwort({});
        Zeigen([&] {
            Klick(sendenKnopf(F()));
            QTRY_VERIFY_WITH_TIMEOUT(warnzeile(F())->isVisible(), 8000);
            QCOMPARE(warnzeile(F())->text(), KeineAntwort);
            QCOMPARE(statuszeile(F())->text(), KabelText);
            QVERIFY(anleitung1(F())->isVisible() && anleitung2(F())->isVisible() && anleitung3(F())->isVisible());
            QCOMPARE(sendenKnopf(F())->text(), QStringLiteral("Wiederholen"));
            QVERIFY(sendenKnopf(F())->isEnabled());
            QCOMPARE(QApplication::focusWidget(), abbrechenKnopf(F()));
            QCOMPARE(TD().piepser, 1);
            QCOMPARE(kasse->Typbytes(), 1);
            QCOMPARE(Stand().versuche, uint16_t(1));
            QVERIFY(HardwareFlusskontrolle(kasse->Pfad()));
            QCOMPARE(Stand().schrittMs, 0);  // no step armed, no data tick

            auto alt = ErwarteterBlock();
            P().Editor().dokument().felderSetzen(SendeFelder("NEU"));  // a retry does not read the fields again
            kasse->Antwort({0x1C, 0x41, 0x1B});   // 0x1C does not count for 20 keys
            Klick(sendenKnopf(F()));
            QVERIFY(!warnzeile(F())->isVisible());
            QCOMPARE(Stand().zusammenstellenMs, 10);
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Uebertragen, 5000);
            QVERIFY(!HardwareFlusskontrolle(kasse->Pfad()));
            QCOMPARE(Stand().versuche, uint16_t(2));
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Fertig, 10000);
            QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
            QCOMPARE(kasse->LetzterBlock()->bytes, alt);
            QCOMPARE(kasse->Typbytes(), 2);
        });
    }

    // The adapter pulled out during the data phase: the transfer ends at once and says so,
    // never that the register is programmed; the next showing says why the port is missing.
    void leitungWegWaehrendDerDaten() {
        Vorbereiten(20, true);
        P().Dokument().aktuelleDateiSetzen(QStringLiteral("Laden.KAS"));
        const QString geraet = QString::fromStdString(kasse->Pfad());
        Zeigen([&] {
            Klick(sendenKnopf(F()));
            QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= 40, 8000);
            kasse->Trennen();
            QTRY_VERIFY_WITH_TIMEOUT(warnzeile(F())->isVisible(), 3000);
            QCOMPARE(warnzeile(F())->text(), QStringLiteral("Übertragung abgebrochen: Verbindung zur Kasse verloren."));
            QCOMPARE(statuszeile(F())->text(), KabelText);
            QCOMPARE(Stand().phase, Phase::VerbindungVerloren);
            QTest::qWait(200);
            QCOMPARE(Stand().phase, Phase::VerbindungVerloren);
            QVERIFY(anleitung1(F())->text() != QStringLiteral("Kasse programmiert !"));
            QCOMPARE(sendenKnopf(F())->text(), QStringLiteral("Wiederholen"));
            QVERIFY(sendenKnopf(F())->isEnabled());
            QCOMPARE(TD().piepser, 1);
            Klick(abbrechenKnopf(F()));
        });
        Zeigen([&] {
            QCOMPARE(statuszeile(F())->text(), KabelText);
            QTRY_VERIFY_WITH_TIMEOUT(ursachenzeile(F())->isVisible(), 3000);
            QVERIFY(sendenKnopf(F())->isEnabled());
            Klick(sendenKnopf(F()));
            // Composing and connecting alone take 3 s after a new showing.
            QTRY_VERIFY_WITH_TIMEOUT(warnzeile(F())->isVisible(), 10000);
            QCOMPARE(warnzeile(F())->text(), KeineAntwort);
            QVERIFY(ursachenzeile(F())->isVisible());
            QVERIFY(ursachenzeile(F())->text().contains(geraet));
        });
        const auto zeilen = Protokollzeilen();
        QCOMPARE(zeilen.size(), 2);
        QCOMPARE(zeilen[0].mid(1, 4), QStringList({"Laden.KAS", "20", "vorgabe", geraet}));
        QCOMPARE(zeilen[0][6], QStringLiteral("Verbindung zur Kasse verloren"));
        QCOMPARE(zeilen[1][5], QStringLiteral("0"));
        QCOMPARE(zeilen[1][6], ursachenzeile(F())->text().section('\n', 0, 0));
    }

    // Every way of closing the window during the data phase stops the transfer: the register
    // receives nothing after it but the tick being written, and the attempt is logged as cut
    // short. Showing the window again composes anew.
    void schliessenBrichtAb() {
        const std::function<void()> wege[] = {
            [] { Klick(abbrechenKnopf(F())); },
            [] { QTest::keyClick(&P().Uebertragung(), Qt::Key_Escape); },
            [] { P().Uebertragung().close(); },  // the window system's close
        };
        Vorbereiten(20, true, "ERSTER");
        for (const auto& weg : wege) {
            size_t beimSchliessen = 0;
            Zeigen([&] {
                Klick(sendenKnopf(F()));
                QTRY_VERIFY_WITH_TIMEOUT(kasse->Blockfortschritt() >= 20, 8000);
                beimSchliessen = kasse->Empfangen().size();
                weg();
                QVERIFY(!P().Uebertragung().isVisible());
            });
            QTRY_COMPARE_WITH_TIMEOUT(Stand().phase, Phase::Abgebrochen, 3000);
            QTest::qWait(300);  // ten ticks at delay 1
            QVERIFY(kasse->Empfangen().size() <= beimSchliessen + 2);
            QVERIFY(Stand().verbunden);
            QVERIFY(!HardwareFlusskontrolle(kasse->Pfad()));
            kasse->Abbrechen();
        }
        const auto zeilen = Protokollzeilen();
        QCOMPARE(zeilen.size(), 3);
        for (const QStringList& z : zeilen) QCOMPARE(z[6], QStringLiteral("abgebrochen"));

        P().Editor().dokument().felderSetzen(SendeFelder("ZWEITER"));
        Zeigen([&] {
            QCOMPARE(statuszeile(F())->text(), KabelText);
            QCOMPARE(sendenKnopf(F())->text(), QStringLiteral("Senden"));
            QVERIFY(sendenKnopf(F())->isEnabled());
            QCOMPARE(fortschritt(F())->value(), 0);
            QCOMPARE(Stand().versuche, uint16_t(0));
            QCOMPARE(Stand().phase, Phase::Bereit);
            QCOMPARE(Stand().schrittMs, 0);
            Klick(sendenKnopf(F()));
            QCOMPARE(Stand().zusammenstellenMs, 1500);
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Fertig, 15000);
            QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
            auto block = kasse->LetzterBlock();
            QVERIFY(block->ok());
            QCOMPARE(std::string(block->bytes.begin(), block->bytes.begin() + 20),
                     std::string("ZWEITER") + std::string(13, ' '));
        });
    }

    // After completion "Beenden" only closes: a confirmation that comes afterwards is still
    // heard and logged, with the byte that came (any byte counts).
    void bestaetigungNachDemSchliessen() {
        Vorbereiten(20, true);
        Zeigen([&] {
            Klick(sendenKnopf(F()));
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Fertig, 15000);
            Klick(abbrechenKnopf(F()));
        });
        QVERIFY(kasse->BlockAbwarten(std::chrono::milliseconds(3000)));
        kasse->Senden({0xAB});
        QTRY_COMPARE_WITH_TIMEOUT(Protokollzeilen().size(), 2, 3000);
        const auto zeilen = Protokollzeilen();
        QCOMPARE(zeilen[0].mid(1), QStringList({"-", "20", "vorgabe", QString::fromStdString(kasse->Pfad()),
                                                QString::number(1 + kasse->LetzterBlock()->bytes.size()), "programmiert"}));
        QCOMPARE(zeilen[1].mid(1), QStringList({"-", "20", "vorgabe", QString::fromStdString(kasse->Pfad()),
                                                QString::number(1 + kasse->LetzterBlock()->bytes.size()), "bestaetigt (0xAB)"}));
    }

    // A port that cannot be opened says why at once at activation, "Senden" stays available,
    // and the handshake ends at once with the cause.
    void ursacheBeimAktivieren() {
        qputenv("BONOMAT_COM3", "/dev/ttyGibtEsNicht");
        const QString ursache = QStringLiteral("Anschluss /dev/ttyGibtEsNicht nicht gefunden.");
        Vorbereiten(32, false);
        Zeigen([&] {
            QTRY_VERIFY_WITH_TIMEOUT(ursachenzeile(F())->isVisible(), 3000);
            QCOMPARE(ursachenzeile(F())->text(), ursache);
            QVERIFY(!warnzeile(F())->isVisible());
            QVERIFY(sendenKnopf(F())->isEnabled());
            QCOMPARE(statuszeile(F())->text(), KabelText);
            Klick(sendenKnopf(F()));
            QVERIFY(!ursachenzeile(F())->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(warnzeile(F())->isVisible(), 8000);
            QCOMPARE(warnzeile(F())->text(), KeineAntwort);
            QCOMPARE(ursachenzeile(F())->text(), ursache);
            QVERIFY(ursachenzeile(F())->isVisible());
        });
        const auto zeilen = Protokollzeilen();
        QCOMPARE(zeilen.size(), 1);
        QCOMPARE(zeilen[0].mid(1), QStringList({"-", "32", "normal", "/dev/ttyGibtEsNicht", "0", ursache}));
    }

    // A chosen device is named in the cable instruction and used; BONOMAT_COM<n> comes first.
    void gewaehltesGeraet() {
        qunsetenv("BONOMAT_COM3");
        QCOMPARE(GeraetWaehlen(3, kasse->Pfad(), wahlDateiPfad(ProgrammVerzeichnis())), std::string());
        Vorbereiten(20, true);
        Zeigen([&] {
            QCOMPARE(statuszeile(F())->text(),
                     QStringLiteral("Verbindungskabel an Kasse und COM 3 (%1) anschließen.").arg(QString::fromStdString(kasse->Pfad())));
            QVERIFY(kasse->Abwarten(5, std::chrono::milliseconds(3000)));
        });
        PtyKasse andere;
        qputenv("BONOMAT_COM3", QByteArray::fromStdString(andere.Pfad()));
        Zeigen([&] {
            QCOMPARE(statuszeile(F())->text(), KabelText);
            QVERIFY(andere.Abwarten(5, std::chrono::milliseconds(3000)));
        });
        QCOMPARE(kasse->Empfangen().size(), size_t(5));
        umgebung->programm.reset();  // the port closes before this register goes
    }

    // The bar shows the percentage, the label the time left from the ticks to come and the delay.
    void fortschrittUndRestzeit() {
        Vorbereiten(20, true);
        einstellungenAendern([&](Einstellungswerte& w) { w.Verzoegerung = 3; });
        Zeigen([&] {
            QVERIFY(!restzeit(F())->isVisible());
            Klick(sendenKnopf(F()));
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Uebertragen, 5000);
            QVERIFY(restzeit(F())->isVisible());
            QVERIFY(fortschritt(F())->isTextVisible());
            for (int i = 0; i < 3; ++i) {
                const int m = fortschritt(F())->maximum(), v = fortschritt(F())->value();
                const int sekunden = ((m - v + 1) / 2 * 50 + 999) / 1000;  // two bytes a tick
                QCOMPARE(restzeit(F())->text(),
                         QStringLiteral("noch %1:%2").arg(sekunden / 60).arg(sekunden % 60, 2, 10, QLatin1Char('0')));
                QCOMPARE(fortschritt(F())->text(), QStringLiteral("%1 %").arg(v * 100 / m));
                QTest::qWait(400);
            }
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Fertig, 30000);
            QCOMPARE(fortschritt(F())->text(), QStringLiteral("100 %"));
            QVERIFY(!restzeit(F())->isVisible());
        });
    }

    // The longest: 32 keys, normal layout, 2205 ticks at delay 1.
    void uebertragung32Tasten() {
        Vorbereiten(32, false);
        kasse->Antwort({0x1C});
        Zeigen([&] {
            Klick(sendenKnopf(F()));
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Uebertragen, 5000);
            QVERIFY(!HardwareFlusskontrolle(kasse->Pfad()));
            QCOMPARE(fortschritt(F())->maximum(), 2205 + 2);
            QTRY_COMPARE_WITH_TIMEOUT(statuszeile(F())->text(), Fertig, 120000);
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
