#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include "core/uebertragung/Uebertragung.h"
#include "core/uebertragung/Uebertragungsprotokoll.h"
#include "support/Geraeteleitung.h"
#include "support/PtyKasse.h"
#include "support/Sendefelder.h"
#include "support/TestLeitung.h"
#include "support/TestUmgebung.h"

using namespace std::chrono_literals;
using Phase = Uebertragung::Phase;
using Uhr = std::chrono::steady_clock;

namespace {

// A register on a pseudo-terminal as COM n and an engine for it at delay 1, without any
// window; it records what the engine reports, in order. Engines read the device's name when
// they open the port: make every Strecke of a test before activating the first.
class Strecke {
public:
    explicit Strecke(int com = 3)
        : com(com),
          geraet(variable(), QByteArray::fromStdString(kasse.pfad())),
          kern(std::make_unique<Uebertragung>()) {
        QObject::connect(kern.get(), &Uebertragung::phaseGeaendert, [this](Phase p) {
            phasen.push_back(p);
            zeiten.push_back(Uhr::now());
        });
        QObject::connect(kern.get(), &Uebertragung::positionGeaendert, [this](int p) { positionen.push_back(p); });
        QObject::connect(kern.get(), &Uebertragung::maximumGeaendert, [this](int m) { maximum = m; });
        QObject::connect(kern.get(), &Uebertragung::kasseBestaetigt, [this] { ++bestaetigungen; });
        QObject::connect(kern.get(), &Uebertragung::anschlussGeprueft,
                         [this](const QString& u) { ursachen.push_back(u); });
    }
    ~Strecke() { kern.reset(); }  // the port closes before the register goes

    QByteArray variable() const { return "BONOMAT_COM" + QByteArray::number(com); }
    void aktivieren(int tasten, bool vorgabe) { kern->aktivieren(tasten, vorgabe, {com, 1}); }
    Phase phase() const { return phasen.empty() ? Phase::Bereit : phasen.back(); }
    bool abwarten(Phase p, int ms) const {
        return QTest::qWaitFor([&] { return phase() == p; }, ms);
    }
    bool handshakeVorbei() const { return phase() == Phase::Senden || phase() == Phase::KeineAntwort; }

    const int com;
    PtyKasse kasse;
    Umgebungsvariable geraet;  // BONOMAT_COM<com>, as before the test once it is gone
    std::unique_ptr<Uebertragung> kern;
    std::vector<Phase> phasen;
    std::vector<Uhr::time_point> zeiten;  // when each phase was reported
    std::vector<int> positionen;
    std::vector<QString> ursachen;  // one per opening of the port
    int maximum = 100;
    int bestaetigungen = 0;
};

// Independent cases run side by side, one per COM port.
using Strecken = std::vector<std::unique_ptr<Strecke>>;
Strecken nebeneinander(size_t anzahl) {
    Strecken s;
    for (size_t i = 0; i < anzahl; ++i) s.push_back(std::make_unique<Strecke>(int(i) + 1));
    return s;
}
bool handshakesAbwarten(const Strecken& strecken) {
    return QTest::qWaitFor(
        [&] { return std::all_of(strecken.begin(), strecken.end(), [](auto& s) { return s->handshakeVorbei(); }); },
        8000);
}

// An engine on a TestLeitung, without any device: it records the phases and the causes the
// engine reports.
struct Testablauf {
    Testablauf() : kern(std::make_unique<Uebertragung>(leitung.treiber())) {
        QObject::connect(kern.get(), &Uebertragung::phaseGeaendert, [this](Phase p) { phasen.push_back(p); });
        QObject::connect(kern.get(), &Uebertragung::anschlussGeprueft,
                         [this](const QString& u) { ursachen.push_back(u); });
    }
    Phase phase() const { return phasen.empty() ? Phase::Bereit : phasen.back(); }

    TestLeitung leitung;  // outlives the engine and its driver
    std::unique_ptr<Uebertragung> kern;
    std::vector<Phase> phasen;
    std::vector<QString> ursachen;  // one per opening of the port
};

// The log's lines, each split into its seven fields.
std::vector<QStringList> protokoll(const QString& pfad) {
    std::vector<QStringList> zeilen;
    for (const QString& z : QString::fromStdString(dateiLesen(pfad)).split('\n', Qt::SkipEmptyParts))
        zeilen.push_back(z.split('\t'));
    return zeilen;
}

// The fields after the time: file, keys, mode, device, bytes, result.
QStringList ohneZeit(QStringList zeile) {
    zeile.removeFirst();
    return zeile;
}

bool portFrei(const std::string& pfad) {
    const int f = ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const bool frei = f >= 0 && ::flock(f, LOCK_EX | LOCK_NB) == 0;
    if (f >= 0) ::close(f);
    return frei;
}

}  // namespace

class UebertragungTest : public QObject {
    Q_OBJECT

private slots:
    // The longest: 32 keys, normal layout, 2205 ticks at delay 1, every byte and every report.
    // A character from the register counts as its confirmation only once everything is out,
    // and then each time.
    void uebertragung32Tasten() {
        Strecke s;
        const FeldTexte felder = sendeFelder("TESTKASSE");
        s.kasse.antwort({0x1C});
        s.aktivieren(32, false);
        QVERIFY(s.kasse.abwarten(5, 3s));
        s.kern->versuchen(felder);
        QVERIFY(s.abwarten(Phase::Senden, 5000));
        QVERIFY(!hardwareFlusskontrolle(s.kasse.pfad()));
        QCOMPARE(s.maximum, 2205 + 2);
        QVERIFY(QTest::qWaitFor([&] { return s.kasse.blockfortschritt() > 10; }, 3000));
        s.kasse.senden({0x41});
        QVERIFY(s.abwarten(Phase::Fertig, 120000));
        QCOMPARE(s.bestaetigungen, 0);

        QVERIFY(s.kasse.blockAbwarten(3000ms));
        const auto block = s.kasse.letzterBlock();
        QCOMPARE(block->typ, uint8_t(0x08));
        QVERIFY(block->ok());
        QCOMPARE(block->bytes, erwarteterBlock(felder, 32, false));
        std::vector<uint8_t> alles(5, 0x00);
        alles.push_back(0x08);
        alles.insert(alles.end(), block->bytes.begin(), block->bytes.end());
        QCOMPARE(s.kasse.empfangen(), alles);

        const std::vector<Phase> phasen = {Phase::Bereit,          Phase::Zusammenstellen, Phase::Verbinden,
                                           Phase::AntwortAbwarten, Phase::Senden,          Phase::Fertig};
        QCOMPARE(s.phasen, phasen);
        // 0 at the activation, 2 when composed and again at the handshake, then one per tick.
        std::vector<int> positionen = {0, 2, 2};
        for (int p = 3; p <= 2207; ++p) positionen.push_back(p);
        QCOMPARE(s.positionen, positionen);

        s.kasse.senden({0x06});
        QTRY_COMPARE_WITH_TIMEOUT(s.bestaetigungen, 1, 3000);
        s.kasse.senden({0x41});
        QTRY_COMPARE_WITH_TIMEOUT(s.bestaetigungen, 2, 3000);
        const Uebertragung::Stand stand = s.kern->stand();
        QCOMPARE(stand.phase, Phase::Fertig);
        QCOMPARE(stand.position, stand.maximum);
        QCOMPARE(stand.versuche, uint16_t(1));
        QCOMPARE(stand.schrittMs, 0);
    }

    // Which answer to the type byte counts: the cases side by side, in two rounds.
    void antwortAufTypbyte() {
        struct Fall {
            int tasten;
            std::vector<uint8_t> antwort;
            bool angenommen;
        };
        const std::vector<std::vector<Fall>> runden = {
            {{20, {0x1B}, true}, {32, {0x1B}, true}, {32, {0x1C}, true}, {32, {0x41, 0x00, 0x1C}, true}},
            {{20, {0x1C}, false}, {32, {0x41, 0x06}, false}},
        };
        for (const auto& faelle : runden) {
            const Strecken strecken = nebeneinander(faelle.size());
            for (size_t i = 0; i < faelle.size(); ++i) {
                strecken[i]->kasse.antwort(faelle[i].antwort);
                strecken[i]->aktivieren(faelle[i].tasten, false);
                strecken[i]->kern->versuchen(sendeFelder("KOPF"));
            }
            QVERIFY(handshakesAbwarten(strecken));
            for (size_t i = 0; i < faelle.size(); ++i) {
                const Fall& f = faelle[i];
                Strecke& s = *strecken[i];
                const QByteArray fall = QByteArray::number(f.tasten) + " keys, case " + QByteArray::number(i);
                QVERIFY2(s.kasse.empfangen().at(5) == Sendeformat::typByte({Kassentyp::ausTastenzahl(f.tasten), false}),
                         fall);
                QVERIFY2(s.phase() == (f.angenommen ? Phase::Senden : Phase::KeineAntwort), fall);
                const Uebertragung::Stand stand = s.kern->stand();
                QVERIFY2(stand.phase == s.phase(), fall);
                QVERIFY2(stand.verbunden, fall);  // the port stays open without an answer too
            }
        }
    }

    // A 20-key register is tried with hardware flow control and without in turn, a 32-key
    // register always without; retries send the bytes of the first attempt; an activation
    // starts again with the first attempt. Both registers side by side.
    void flowControlJeVersuch() {
        const Strecken strecken = nebeneinander(2);
        Strecke& zwanzig = *strecken[0];  // and 32 keys on the second
        const FeldTexte erste = sendeFelder("ERSTE");
        auto tasten = [&](const Strecke& s) { return &s == &zwanzig ? 20 : 32; };
        for (auto& s : strecken) {
            s->kasse.antwort({});
            s->aktivieren(tasten(*s), true);
        }
        for (int versuch = 1; versuch <= 3; ++versuch) {
            for (auto& s : strecken) {
                if (versuch == 3) s->kasse.antwort({0x1B});
                s->kern->versuchen(versuch == 1 ? erste : sendeFelder("SPAETER"));
                QCOMPARE(s->kern->stand().zusammenstellenMs, versuch == 1 ? 1500 : 10);
            }
            QVERIFY(handshakesAbwarten(strecken));
            for (auto& s : strecken) {
                QCOMPARE(s->phase(), versuch == 3 ? Phase::Senden : Phase::KeineAntwort);
                QCOMPARE(hardwareFlusskontrolle(s->kasse.pfad()), tasten(*s) == 20 && versuch % 2 == 1);
                QCOMPARE(s->kern->stand().versuche, uint16_t(versuch));
                QCOMPARE(s->kasse.typbytes(), versuch);
            }
        }
        QVERIFY(zwanzig.abwarten(Phase::Fertig, 20000));
        QVERIFY(zwanzig.kasse.blockAbwarten(3000ms));
        QCOMPARE(zwanzig.kasse.letzterBlock()->bytes, erwarteterBlock(erste, 20, true));
        QCOMPARE(zwanzig.positionen.back(), zwanzig.maximum);  // the pad byte's advance stops there

        for (auto& s : strecken) {
            s->aktivieren(tasten(*s), true);
            QCOMPARE(s->kern->stand().versuche, uint16_t(0));
            QVERIFY(!hardwareFlusskontrolle(s->kasse.pfad()));
            s->kern->versuchen(sendeFelder("NEU"));
            QCOMPARE(s->kern->stand().zusammenstellenMs, 1500);
        }
        QVERIFY(handshakesAbwarten(strecken));
        for (auto& s : strecken) {
            QCOMPARE(s->phase(), Phase::Senden);
            QCOMPARE(hardwareFlusskontrolle(s->kasse.pfad()), tasten(*s) == 20);
        }
    }

    // A port that is missing, busy or no terminal ends the handshake at once, without a byte
    // written anywhere: the three side by side.
    void portFehlt() {
        const Strecken strecken = nebeneinander(3);
        Strecke& fehlt = *strecken[0];
        Strecke& belegt = *strecken[1];
        Strecke& datei = *strecken[2];
        QTemporaryDir ordner;
        const QString dateiPfad = ordner.filePath(QStringLiteral("COM"));
        dateiSchreiben(dateiPfad, "");
        fehlt.geraet.setzen("/dev/ttyGibtEsNicht");
        datei.geraet.setzen(QFile::encodeName(dateiPfad));
        const int sperre = ::open(belegt.kasse.pfad().c_str(), O_RDWR | O_NOCTTY);
        QCOMPARE(::flock(sperre, LOCK_EX | LOCK_NB), 0);  // another program holds the port

        for (auto& s : strecken) {
            s->aktivieren(32, false);
            QVERIFY(!s->kern->stand().verbunden);
            s->kern->versuchen(sendeFelder("KOPF"));
        }
        QVERIFY(handshakesAbwarten(strecken));
        for (auto& s : strecken) {
            QCOMPARE(s->phase(), Phase::KeineAntwort);
            QCOMPARE(s->phasen.end()[-2], Phase::AntwortAbwarten);
            QVERIFY(s->zeiten.back() - s->zeiten.end()[-2] < Uebertragung::antwortGrenze);
            QCOMPARE(s->kasse.empfangen().size(), size_t(0));
        }
        QCOMPARE(dateiLesen(dateiPfad), std::string());
        ::close(sperre);
    }

    // The thread that drives the engine goes on handling its events while the handshake waits:
    // an event posted there as the handshake starts is handled while the engine still waits,
    // and so before it reports that the register did not answer.
    void ereignisseWaehrendDesHandshakes() {
        Strecke s;
        s.kasse.antwort({});
        QObject empfaenger;
        bool behandelt = false;
        bool behandeltVorDerAntwortfrist = false;
        Phase phaseBeimBehandeln = Phase::Bereit;
        QObject::connect(s.kern.get(), &Uebertragung::phaseGeaendert, &empfaenger, [&](Phase p) {
            if (p == Phase::AntwortAbwarten) {
                QMetaObject::invokeMethod(
                    &empfaenger,
                    [&] {
                        phaseBeimBehandeln = s.kern->stand().phase;
                        behandelt = true;
                    },
                    Qt::QueuedConnection);
            }
            if (p == Phase::KeineAntwort) behandeltVorDerAntwortfrist = behandelt;
        });
        s.aktivieren(32, false);
        s.kern->versuchen(sendeFelder("KOPF"));
        QVERIFY(s.abwarten(Phase::KeineAntwort, 8000));
        QVERIFY(behandeltVorDerAntwortfrist);
        QCOMPARE(phaseBeimBehandeln, Phase::AntwortAbwarten);
    }

    // "Abbrechen" in the data phase: nothing goes out after it but the tick being written; the
    // port stays open without flow control, as the activation leaves it, and the attempt is
    // logged as cut short. For both register types side by side.
    void abbrechenImDatenteil() {
        TestUmgebung umgebung;
        const Strecken strecken = nebeneinander(2);
        const int tasten[] = {20, 32};
        for (size_t i = 0; i < strecken.size(); ++i) {
            Strecke& s = *strecken[i];
            s.kern->protokollSetzen(umgebung.pfad(QString::number(i) + ".log"));
            s.kern->aktivieren(tasten[i], false, {s.com, 1}, QStringLiteral("Laden.KAS"));
            s.kern->versuchen(sendeFelder("KOPF"));
        }
        for (size_t i = 0; i < strecken.size(); ++i) {
            Strecke& s = *strecken[i];
            QVERIFY(QTest::qWaitFor([&] { return s.kasse.blockfortschritt() >= 20; }, 8000));
            const size_t vorher = s.kasse.empfangen().size();
            s.kern->abbrechen();
            QVERIFY(s.abwarten(Phase::Abgebrochen, 3000));
            QTest::qWait(300);  // ten ticks at delay 1
            QVERIFY2(s.kasse.empfangen().size() <= vorher + (tasten[i] == 20 ? 2 : 1), "bytes after the click");
            const Uebertragung::Stand stand = s.kern->stand();
            QVERIFY(stand.verbunden);
            QVERIFY(!hardwareFlusskontrolle(s.kasse.pfad()));
            QCOMPARE(stand.schrittMs, 0);
            QCOMPARE(size_t(stand.gesendet), s.kasse.empfangen().size() - 5);
            const auto zeilen = protokoll(umgebung.pfad(QString::number(i) + ".log"));
            QCOMPARE(zeilen.size(), size_t(1));
            QCOMPARE(ohneZeit(zeilen[0]), QStringList({"Laden.KAS", QString::number(tasten[i]), "normal",
                                                       QString::fromStdString(s.kasse.pfad()),
                                                       QString::number(stand.gesendet), "abgebrochen"}));
            s.kern->abbrechen();  // outside an attempt: nothing more
            QTest::qWait(50);
            QCOMPARE(protokoll(umgebung.pfad(QString::number(i) + ".log")).size(), size_t(1));
        }
    }

    // The line gone in the data phase (adapter pulled out): the attempt ends at once as lost,
    // never as complete, and the engine goes on answering.
    void leitungWegImDatenteil() {
        TestUmgebung umgebung;
        Strecke s;
        s.kern->protokollSetzen(umgebung.pfad("u.log"));
        s.aktivieren(32, true);
        s.kern->versuchen(sendeFelder("KOPF"));
        QVERIFY(QTest::qWaitFor([&] { return s.kasse.blockfortschritt() >= 10; }, 8000));
        s.kasse.trennen();
        QVERIFY(s.abwarten(Phase::VerbindungVerloren, 3000));
        QTest::qWait(200);
        QCOMPARE(s.phase(), Phase::VerbindungVerloren);
        const Uebertragung::Stand stand = s.kern->stand();
        QVERIFY(!stand.verbunden);
        QVERIFY(stand.position < stand.maximum);
        const auto zeilen = protokoll(umgebung.pfad("u.log"));
        QCOMPARE(zeilen.size(), size_t(1));
        QCOMPARE(zeilen[0][3], QStringLiteral("vorgabe"));
        QCOMPARE(zeilen[0][5], QString::number(stand.gesendet));
        QCOMPARE(zeilen[0][6], QStringLiteral("Verbindung zur Kasse verloren"));
    }

    // What each opening reports and what each attempt logs: a missing device (at activation
    // and at the handshake, which then ends at once), a silent register, and a complete
    // transfer followed by the register's confirmation, side by side.
    void ursachenUndProtokoll() {
        TestUmgebung umgebung;
        const Strecken strecken = nebeneinander(3);
        Strecke& fehlt = *strecken[0];
        Strecke& still = *strecken[1];
        Strecke& gut = *strecken[2];
        qputenv(fehlt.variable(), "/dev/ttyGibtEsNicht");
        still.kasse.antwort({});
        gut.kasse.bestaetigung(0x06);
        for (auto& s : strecken) {
            s->kern->protokollSetzen(umgebung.pfad(QString::number(s->com) + ".log"));
            s->kern->aktivieren(20, true, {s->com, 1});
        }
        QVERIFY(QTest::qWaitFor([&] { return fehlt.ursachen.size() == 1 && gut.ursachen.size() == 1; }, 3000));
        const QString nichtGefunden = QStringLiteral("Anschluss /dev/ttyGibtEsNicht nicht gefunden.");
        QCOMPARE(fehlt.ursachen, std::vector<QString>({nichtGefunden}));
        QCOMPARE(gut.ursachen, std::vector<QString>({QString()}));
        for (auto& s : strecken) s->kern->versuchen(sendeFelder("KOPF"));
        QVERIFY(handshakesAbwarten(strecken));
        QCOMPARE(fehlt.phase(), Phase::KeineAntwort);
        QCOMPARE(fehlt.ursachen, std::vector<QString>({nichtGefunden, nichtGefunden}));
        QVERIFY(gut.abwarten(Phase::Fertig, 20000));
        QTRY_COMPARE_WITH_TIMEOUT(gut.bestaetigungen, 1, 3000);

        const QString geraet = QString::fromStdString(gut.kasse.pfad());
        auto zeilen = [&](Strecke& s) { return protokoll(umgebung.pfad(QString::number(s.com) + ".log")); };
        QCOMPARE(zeilen(fehlt).size(), size_t(1));
        QCOMPARE(ohneZeit(zeilen(fehlt)[0]),
                 QStringList({"-", "20", "vorgabe", "/dev/ttyGibtEsNicht", "0", nichtGefunden}));
        QCOMPARE(zeilen(still).size(), size_t(1));
        QCOMPARE(ohneZeit(zeilen(still)[0]).mid(4), QStringList({"1", "keine Antwort"}));
        QTRY_COMPARE_WITH_TIMEOUT(zeilen(gut).size(), size_t(2), 3000);
        const QString bytes = QString::number(1 + gut.kasse.letzterBlock()->bytes.size());
        QCOMPARE(ohneZeit(zeilen(gut)[0]), QStringList({"-", "20", "vorgabe", geraet, bytes, "programmiert"}));
        QCOMPARE(ohneZeit(zeilen(gut)[1]), QStringList({"-", "20", "vorgabe", geraet, bytes, "bestaetigt (0x06)"}));
        const QDateTime zeit = QDateTime::fromString(zeilen(gut)[0][0], Qt::ISODate);
        QVERIFY(zeit.isValid());
        QVERIFY(qAbs(zeit.secsTo(QDateTime::currentDateTime())) < 600);
        gut.kasse.senden({0x41});  // a second character is no second confirmation in the log
        QTRY_COMPARE_WITH_TIMEOUT(gut.bestaetigungen, 2, 3000);
        QCOMPARE(zeilen(gut).size(), size_t(2));
    }

    // The engine's use of its line, without a device: what goes out, the settings of each
    // opening, and how the handshake and the data phase end. The cases side by side.
    void ablaufAnDerTestleitung() {
        using F = Flusskontrolle;
        const Leitungseinstellung ohne{9600, 2, F::Keine}, mit{9600, 2, F::Hardware};
        struct Fall {
            const char* name;
            int tasten;
            std::vector<uint8_t> antwort;
            Oeffnungsfehler fehler;
            size_t schreibgrenze;
            Phase ende;
            std::vector<uint8_t> anfang;  // the first bytes written
            std::vector<Leitungseinstellung> einstellungen;
            QString ursache;  // of the handshake's opening
        };
        const size_t offen = std::numeric_limits<size_t>::max();
        const std::vector<uint8_t> nullen(5, 0x00);
        auto bisTyp = [&](uint8_t typ) {
            std::vector<uint8_t> v = nullen;
            v.push_back(typ);
            return v;
        };
        const std::vector<Fall> faelle = {
            {"answered", 32, {0x1B}, {}, offen, Phase::Senden, bisTyp(0x08), {ohne, ohne}, ""},
            {"20 keys, first attempt with handshake",
             20,
             {0x1B},
             {},
             offen,
             Phase::Senden,
             bisTyp(0x06),
             {ohne, mit},
             ""},
            {"not answered", 32, {}, {}, offen, Phase::KeineAntwort, bisTyp(0x08), {ohne, ohne}, ""},
            {"wrong answer", 20, {0x1C}, {}, offen, Phase::KeineAntwort, bisTyp(0x06), {ohne, mit}, ""},
            {"port busy",
             32,
             {0x1B},
             {Oeffnungsfehler::Gesperrt, EWOULDBLOCK},
             offen,
             Phase::KeineAntwort,
             {},
             {},
             "Anschluss /dev/testleitung wird von einem anderen Programm benutzt."},
            {"line lost after ten data bytes",
             32,
             {0x1B},
             {},
             5 + 1 + 10,
             Phase::VerbindungVerloren,
             bisTyp(0x08),
             {ohne, ohne},
             ""},
        };
        std::vector<std::unique_ptr<Testablauf>> ablaeufe;
        for (const Fall& f : faelle) {
            auto& a = *ablaeufe.emplace_back(std::make_unique<Testablauf>());
            a.leitung.antwortSetzen(f.antwort);
            a.leitung.oeffnungsfehlerSetzen(f.fehler);
            a.leitung.schreibgrenzeSetzen(f.schreibgrenze);
            a.kern->aktivieren(f.tasten, false, {1, 1, "/dev/testleitung"});
            a.kern->versuchen(sendeFelder("KOPF"));
        }
        for (size_t i = 0; i < faelle.size(); ++i) {
            const Fall& f = faelle[i];
            Testablauf& a = *ablaeufe[i];
            QVERIFY2(QTest::qWaitFor([&] { return a.phase() == f.ende; }, 8000), f.name);
            const std::vector<uint8_t> geschrieben = a.leitung.geschrieben();
            QVERIFY2(geschrieben.size() >= f.anfang.size(), f.name);
            QVERIFY2(std::equal(f.anfang.begin(), f.anfang.end(), geschrieben.begin()), f.name);
            QVERIFY2(a.leitung.einstellungen() == f.einstellungen, f.name);
            QCOMPARE(a.ursachen.size(), size_t(2));
            QCOMPARE(a.ursachen.back(), f.ursache);
            const Uebertragung::Stand stand = a.kern->stand();
            QCOMPARE(stand.verbunden, f.fehler.stufe == Oeffnungsfehler::Keiner && f.ende != Phase::VerbindungVerloren);
            QCOMPARE(a.leitung.offen(), stand.verbunden);
            QCOMPARE(a.leitung.dtr(), stand.verbunden);
            if (f.ende == Phase::VerbindungVerloren) {
                QCOMPARE(geschrieben.size(), f.schreibgrenze);
                QCOMPARE(stand.gesendet, 1 + 10);
                QCOMPARE(stand.position, 2 + 10);
            }
        }
    }

    // Ending the program in the middle of a transfer stops the thread and closes the port:
    // while composing, while waiting for the answer, while sending, side by side.
    void beendenMitten() {
        const Strecken strecken = nebeneinander(3);
        const Phase phasen[] = {Phase::Zusammenstellen, Phase::AntwortAbwarten, Phase::Senden};
        strecken[1]->kasse.antwort({});
        for (auto& s : strecken) {
            s->aktivieren(20, false);
            s->kern->versuchen(sendeFelder("KOPF"));
        }
        for (size_t i = 0; i < strecken.size(); ++i) {
            Strecke& s = *strecken[i];
            QVERIFY(s.abwarten(phasen[i], 5000));
            QVERIFY(s.kasse.abwarten(phasen[i] == Phase::Senden ? 5 + 1 + 10 : 5, 3s));
            QVERIFY(!portFrei(s.kasse.pfad()));
            s.kern.reset();
            QVERIFY(portFrei(s.kasse.pfad()));
        }
    }
};

QTEST_GUILESS_MAIN(UebertragungTest)
#include "UebertragungTest.moc"
