#include <QtTest>
#include <cerrno>
#include <memory>
#include <vector>
#include "core/uebertragung/Uebertragungssitzung.h"
#include "support/Sendefelder.h"
#include "support/TestLeitung.h"

using namespace std::chrono_literals;
using Ergebnis = Uebertragungssitzung::Ergebnis;

namespace {

// One case of the session's rules, against a line without a device.
struct Fall {
    const char* name;
    Sitzungsregeln regeln;
    int schweigen;            // type bytes the register leaves unanswered
    bool bestaetigen;         // the register sends a byte once the block is out
    bool abbrechenNachBlock;  // abbrechen() once the block is out
    Oeffnungsfehler oeffnungsfehler;
    size_t schreibgrenze;  // the line is lost beyond this many bytes
    // What the session ends with.
    Ergebnis ergebnis;
    int versuche;  // attempts that reached the handshake, also as type bytes on the line
    bool bestaetigt;
};

constexpr size_t ohneGrenze = SIZE_MAX;
constexpr Sitzungsregeln fenster{1, 0ms, true};  // one attempt per start, no wait
constexpr Sitzungsregeln befehlszeile{3, 300ms, true};
constexpr Sitzungsregeln ohneBestaetigung{3, 300ms, false};

const Fall faelle[] = {
    {"window: the block is success at once", fenster, 0, false, false, {}, ohneGrenze, Ergebnis::Erfolg, 1, false},
    {"window: no automatic retry", fenster, 1, false, false, {}, ohneGrenze, Ergebnis::KeineAntwort, 1, false},
    {"answer at the last attempt allowed", {2, 300ms, true}, 1, true, false, {}, ohneGrenze, Ergebnis::Erfolg, 2, true},
    {"no answer within the attempts allowed",
     {2, 300ms, true},
     2,
     false,
     false,
     {},
     ohneGrenze,
     Ergebnis::KeineAntwort,
     2,
     false},
    {"confirmation required, none came",
     befehlszeile,
     0,
     false,
     false,
     {},
     ohneGrenze,
     Ergebnis::Unbestaetigt,
     1,
     false},
    {"confirmation not required, none came",
     ohneBestaetigung,
     0,
     false,
     false,
     {},
     ohneGrenze,
     Ergebnis::Erfolg,
     1,
     false},
    {"port missing: no attempt at all",
     befehlszeile,
     0,
     false,
     false,
     {Oeffnungsfehler::Oeffnen, ENOENT},
     ohneGrenze,
     Ergebnis::Anschlussfehler,
     0,
     false},
    {"line lost in the data phase: no retry",
     befehlszeile,
     0,
     false,
     false,
     {},
     50,
     Ergebnis::VerbindungVerloren,
     1,
     false},
    {"stopped while waiting for the confirmation",
     {1, 60s, true},
     0,
     false,
     true,
     {},
     ohneGrenze,
     Ergebnis::Abgebrochen,
     1,
     false},
};

struct Lauf {
    explicit Lauf(const Fall& f) : fall(f), sitzung(std::make_unique<Uebertragung>(leitung.treiber()), f.regeln) {
        leitung.schweigenFuer(f.schweigen);
        leitung.oeffnungsfehlerSetzen(f.oeffnungsfehler);
        leitung.schreibgrenzeSetzen(f.schreibgrenze);
        QObject::connect(&sitzung, &Uebertragungssitzung::beendet, [this](Ergebnis e) { ergebnisse.push_back(e); });
        QObject::connect(&sitzung, &Uebertragungssitzung::phaseGeaendert, [this](Uebertragung::Phase p) {
            if (p != Uebertragung::Phase::Fertig) return;
            if (fall.bestaetigen) leitung.senden({0x06});
            if (fall.abbrechenNachBlock) sitzung.abbrechen();
        });
        sitzung.aktivieren({sendeFelder("SITZUNG"), 20, true, {}});  // the shortest transmission
        sitzung.starten();
    }

    const Fall& fall;
    TestLeitung leitung;  // outlives the engine and its driver
    Uebertragungssitzung sitzung;
    std::vector<Ergebnis> ergebnisse;
};

}  // namespace

class UebertragungssitzungTest : public QObject {
    Q_OBJECT
private slots:
    // Every case runs side by side; each ends exactly once, with the attempts the rules allow.
    void regeln() {
        std::vector<std::unique_ptr<Lauf>> laeufe;
        for (const Fall& f : faelle) laeufe.push_back(std::make_unique<Lauf>(f));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(laeufe.begin(), laeufe.end(), [](const auto& l) { return !l->ergebnisse.empty(); });
            },
            30000));
        QTest::qWait(50);  // nothing more may follow
        for (const auto& l : laeufe) {
            const Fall& f = l->fall;
            QVERIFY2(l->ergebnisse == std::vector<Ergebnis>{f.ergebnis}, f.name);
            QVERIFY2(l->sitzung.versuch() == f.versuche, f.name);
            QVERIFY2(l->leitung.typbytes() == f.versuche, f.name);
            QVERIFY2(l->sitzung.bestaetigt() == f.bestaetigt, f.name);
            QVERIFY2(l->sitzung.anschlussursache().isEmpty() == (f.ergebnis != Ergebnis::Anschlussfehler), f.name);
        }
    }
};

QTEST_GUILESS_MAIN(UebertragungssitzungTest)
#include "UebertragungssitzungTest.moc"
