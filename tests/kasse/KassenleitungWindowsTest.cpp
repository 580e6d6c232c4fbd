#include <QtTest>
#include <chrono>
#include <thread>
#include "core/uebertragung/LeitungstreiberWindows.h"
#include "core/uebertragung/Uebertragung.h"
#include "support/Kassenlauf.h"
#include "support/Sendefelder.h"

using namespace std::chrono_literals;

namespace {

// The two ends of a null-modem line, named by BONOMAT_TESTLEITUNG="COM5 COM6" (wine: dosdevices
// links to the ends of one socat pty pair); empty when not set.
std::string leitungsende(int n) {
    return QString::fromLocal8Bit(qgetenv("BONOMAT_TESTLEITUNG")).section(QLatin1Char(' '), n, n).toStdString();
}

Kassenvorgaben kassenvorgaben(int tasten, bool vorgabe, const std::string& anschluss) {
    Kassenvorgaben v;
    v.kasse.tasten = tasten;
    v.kasse.vorgabe = vorgabe;
    v.anschluss = anschluss;
    return v;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The simulated register on a COM port: the Windows serial driver under its line.
class KassenleitungWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // A port that is not there is named as on Linux, before the register is ready.
    void fehlenderAnschluss() {
        Lauf lauf(kassenvorgaben(32, false, "COM9"));
        QCOMPARE(lauf.geraet(), std::string());
        const Kassenlauf ende = lauf.ende();
        QCOMPARE(int(ende.ende), int(Kassenende::Anschlussfehler));
        QCOMPARE(text(ende.grund), QStringLiteral("Anschluss COM9 nicht gefunden."));
    }

    // The project's engine sends through one end of the line to the register at the other, both
    // layouts: the type byte is answered, the block taken as sent, and the confirmation reaches
    // the engine.
    void mitDerUebertragung() {
        const std::string sender = leitungsende(0), kasse = leitungsende(1);
        if (kasse.empty()) QSKIP("BONOMAT_TESTLEITUNG names no line");
        const struct {
            int tasten;
            bool vorgabe;
        } faelle[] = {{20, true}, {32, false}};
        for (const auto& f : faelle) {
            Lauf lauf(kassenvorgaben(f.tasten, f.vorgabe, kasse));
            QCOMPARE(text(lauf.geraet()), text(kasse));
            QCOMPARE(text(lauf.bereitZeile), text("Kasse bereit: " + kasse));
            Uebertragung kern;
            int bestaetigt = 0;
            QObject::connect(&kern, &Uebertragung::kasseBestaetigt, [&bestaetigt] { ++bestaetigt; });
            kern.aktivieren(f.tasten, f.vorgabe, {1, 1, sender});
            const std::string kopf = "KASSE " + std::to_string(f.tasten);
            kern.versuchen(sendeFelder(kopf));
            QVERIFY(lauf.beendet(120000));
            const Kassenlauf ende = lauf.ende();
            QCOMPARE(text(ende.grund), QString());
            QCOMPARE(int(ende.ende), int(Kassenende::Programmiert));
            QCOMPARE(lauf.bloecke.size(), size_t(1));
            QVERIFY(lauf.bloecke[0].felder == empfangen(kopf, f.tasten, f.vorgabe));
            QCOMPARE(lauf.hinweise().size(), size_t(0));
            QTRY_COMPARE_WITH_TIMEOUT(bestaetigt, 1, 3000);
        }
    }

    // A block that falls silent ends the register when its time is up, although no byte comes
    // to wake it, and nothing is confirmed.
    void verstummterBlock() {
        const std::string sender = leitungsende(0), kasse = leitungsende(1);
        if (kasse.empty()) QSKIP("BONOMAT_TESTLEITUNG names no line");
        Lauf lauf(kassenvorgaben(32, false, kasse));
        QVERIFY(!lauf.geraet().empty());
        LeitungstreiberWindows leitung;
        Oeffnungsfehler fehler;
        QVERIFY2(leitung.oeffnen(sender, fehler), ursachentext(sender, fehler).c_str());
        leitung.einstellen(leitungZurKasse(Flusskontrolle::Keine));
        const auto d = sendedatenZusammenstellen(sendeFelder("STUMM"), 32, false);
        QVERIFY(leitung.schreiben(d.data(), 1, 1s));
        QCOMPARE(leitung.eingangAbwarten(3s), Eingangslage::Zeichen);
        uint8_t antwort = 0;
        QCOMPARE(leitung.lesen(&antwort, 1, 1s), 1u);
        QCOMPARE(antwort, uint8_t(0x1B));
        std::this_thread::sleep_for(331ms);
        for (size_t i = 1; i <= 3; ++i) {
            QVERIFY(leitung.schreiben(d.data() + i, 1, 1s));
            std::this_thread::sleep_for(31ms);
        }
        QVERIFY(lauf.beendet(10000));
        const Kassenlauf ende = lauf.ende();
        QCOMPARE(int(ende.ende), int(Kassenende::Fehlerhaft));
        QVERIFY2(ende.grund.rfind("Datenblock unvollständig: 3 von ", 0) == 0, ende.grund.c_str());
        QCOMPARE(leitung.eingangAbwarten(500ms), Eingangslage::Ruhe);
    }
};

QTEST_GUILESS_MAIN(KassenleitungWindowsTest)
#include "KassenleitungWindowsTest.moc"
