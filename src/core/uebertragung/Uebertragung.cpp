#include "core/uebertragung/Uebertragung.h"
#include <QTimer>
#include <algorithm>
#include <array>
#include <thread>
#include "core/uebertragung/Anschlusszustellung.h"
#include "core/uebertragung/Sendedaten.h"
#include "core/uebertragung/Uebertragungsprotokoll.h"

namespace {

using Uhr = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int ErsterVersuchMs = 1500;  // composing, first attempt after the activation
constexpr int WiederholungMs = 10;     // composing on a retry (the same bytes go again)
constexpr int VerbindungMs = 1500;     // before the handshake
constexpr auto Feinschritt = milliseconds(1);
// The end of the wait for a tick is spent awake: a thread woken from sleep on a busy machine
// starts a tenth of a millisecond late or more, and every gap would grow by that.
constexpr auto Wachzeit = std::chrono::microseconds(300);

QTimer* EinmalTimer(QObject* eltern) {
    auto* t = new QTimer(eltern);
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);  // coarse timers may fire up to 5 % early
    return t;
}

}  // namespace

// Lives in the engine's thread; everything in it runs there.
class Uebertragung::Ablauf : public QObject {
public:
    Ablauf(Uebertragung* aussen, std::unique_ptr<Leitungstreiber> treiber);
    ~Ablauf() override;

    void aktivieren(uint64_t neuerLauf, int tasten, bool vorgabe, Vorgaben v, const QString& datei);
    void einstellungenSetzen(Vorgaben v) { vorgaben = v; }
    void versuchen(const FeldTexte& neueFelder);
    void abbrechen();
    void protokollSetzen(const QString& pfad) { protokoll = pfad; }
    Stand stand() const;

private:
    void zusammenstellen();
    void verbinden();
    void antwortPruefen(bool fristAbgelaufen);
    bool antwortGelesen();
    void tick();
    void tickPlanen(Uhr::duration bis);
    void zeichenEmpfangen();
    // Opens the port anew and reports why it failed, if it did.
    bool portEinstellen(Flusskontrolle fluss);
    bool byteSchreiben(int index);
    void verbindungVerloren();
    void versuchBeenden(const QString& ergebnis);
    void protokollieren(const QString& ergebnis);
    // What an attempt ended from outside logs: while its port could not be opened, the cause's
    // first line, as the handshake logs it; otherwise "abgebrochen".
    QString abbruchErgebnis() const;
    QString ursachenzeile() const;
    void positionSetzen(int p);
    void phaseSetzen(Phase p, int ms);
    // Hands a report to the outer object's thread; there it is dropped when an activation
    // came after it.
    template <class Meldung>
    void melden(Meldung meldung);

    Uebertragung* aussen;
    SeriellerAnschluss* anschluss;
    QTimer *zusammenstellTimer, *verbindungsTimer, *tickTimer, *antwortFrist;  // one-shot

    uint64_t lauf = 0;
    QString protokoll;
    QString datei;
    bool versuchLaeuft = false;  // from an attempt's start until it is logged as ended
    bool bestaetigtProtokolliert = false;
    int gesendet = 0;
    std::string ursache;  // why the port did not open at the last opening
    Kassentyp typ = Kassentyp::zweiunddreissigTasten();
    bool vorgabeModus = false;
    Vorgaben vorgaben;
    FeldTexte felder;
    std::array<uint8_t, 4096> sendepuffer{};
    uint16_t versuche = 0;
    int position = 0;
    int maximum = 100;
    Phase phase = Phase::Bereit;
    int schrittMs = 0;
    int zusammenstellenMs = 0;
    uint8_t antwort = 0;  // a read that finds nothing leaves it as it was
    // No data tick goes out before this: the register needs the whole gap, and a timer may
    // fire early.
    Uhr::time_point naechsterTick;
};

Uebertragung::Ablauf::Ablauf(Uebertragung* a, std::unique_ptr<Leitungstreiber> treiber) : aussen(a) {
    zusammenstellTimer = EinmalTimer(this);
    verbindungsTimer = EinmalTimer(this);
    tickTimer = EinmalTimer(this);
    antwortFrist = EinmalTimer(this);
    connect(zusammenstellTimer, &QTimer::timeout, this, [this] { zusammenstellen(); });
    connect(verbindungsTimer, &QTimer::timeout, this, [this] { verbinden(); });
    connect(tickTimer, &QTimer::timeout, this, [this] { tick(); });
    connect(antwortFrist, &QTimer::timeout, this, [this] { antwortPruefen(true); });

    auto* zustellung = new Anschlusszustellung(std::move(treiber), this);
    anschluss = &zustellung->anschluss();
    anschluss->beiZeichenEmpfang([this](uint32_t) { zeichenEmpfangen(); });
}

// An attempt that the program's end cuts short is logged like one cut short by the user.
Uebertragung::Ablauf::~Ablauf() {
    if (versuchLaeuft) protokollieren(abbruchErgebnis());
}

template <class Meldung>
void Uebertragung::Ablauf::melden(Meldung meldung) {
    QMetaObject::invokeMethod(
        aussen,
        [a = aussen, l = lauf, meldung] {
            if (l == a->lauf.load()) meldung(a);
        },
        Qt::QueuedConnection);
}

void Uebertragung::Ablauf::phaseSetzen(Phase p, int ms) {
    phase = p;
    schrittMs = ms;
    melden([p](Uebertragung* a) { emit a->phaseGeaendert(p); });
}

// Never beyond the maximum: after the 20-key register's pad byte the position equals it,
// which the confirmation rule depends on.
void Uebertragung::Ablauf::positionSetzen(int p) {
    position = std::min(p, maximum);
    melden([p = position](Uebertragung* a) { emit a->positionGeaendert(p); });
}

bool Uebertragung::Ablauf::portEinstellen(Flusskontrolle fluss) {
    anschluss->schliessen();
    anschluss->portSetzen(uint8_t(vorgaben.comNummer));
    anschluss->geraetSetzen(vorgaben.geraet.empty() ? GeraetePfad(vorgaben.comNummer, vorgaben.wahlDatei)
                                                    : vorgaben.geraet);
    anschluss->einstellen(leitungZurKasse(fluss));
    const bool offen = anschluss->oeffnen();
    ursache = Ursachentext(anschluss->geraet(), anschluss->oeffnungsfehler());
    melden([u = QString::fromStdString(ursache)](Uebertragung* a) { emit a->anschlussGeprueft(u); });
    return offen;
}

void Uebertragung::Ablauf::protokollieren(const QString& ergebnis) {
    if (protokoll.isEmpty()) return;
    const QString fehler = ProtokollAnhaengen(protokoll, {QDateTime::currentDateTime(), datei, typ.tastenZahl(), vorgabeModus,
                                                          anschluss->geraet(), gesendet, ergebnis});
    if (!fehler.isEmpty()) melden([fehler](Uebertragung* a) { emit a->protokollNichtGeschrieben(fehler); });
}

QString Uebertragung::Ablauf::ursachenzeile() const {
    return QString::fromStdString(ursache.substr(0, ursache.find('\n')));
}

QString Uebertragung::Ablauf::abbruchErgebnis() const {
    return !ursache.empty() && !anschluss->offen() ? ursachenzeile() : QStringLiteral("abgebrochen");
}

void Uebertragung::Ablauf::versuchBeenden(const QString& ergebnis) {
    versuchLaeuft = false;
    protokollieren(ergebnis);
}

void Uebertragung::Ablauf::abbrechen() {
    if (!versuchLaeuft) return;
    zusammenstellTimer->stop();
    verbindungsTimer->stop();
    tickTimer->stop();
    antwortFrist->stop();
    // The handshake of a 20-key register may have switched hardware flow control on.
    if (anschluss->offen() && anschluss->einstellung().flusskontrolle != Flusskontrolle::Keine)
        anschluss->einstellen(leitungZurKasse(Flusskontrolle::Keine));
    phaseSetzen(Phase::Abgebrochen, 0);
    versuchBeenden(abbruchErgebnis());
}

void Uebertragung::Ablauf::aktivieren(uint64_t neuerLauf, int tasten, bool vorgabe, Vorgaben v, const QString& name) {
    if (versuchLaeuft) versuchBeenden(abbruchErgebnis());
    lauf = neuerLauf;
    datei = name;
    typ = Kassentyp::ausTastenzahl(tasten);
    vorgabeModus = vorgabe;
    vorgaben = v;
    position = 0;
    phase = Phase::Bereit;
    schrittMs = 0;
    zusammenstellenMs = 0;
    // Ends whatever an earlier activation left running.
    zusammenstellTimer->stop();
    verbindungsTimer->stop();
    tickTimer->stop();
    antwortFrist->stop();
    portEinstellen(Flusskontrolle::Keine);
    const uint8_t nullen[5] = {};
    anschluss->schreiben(nullen, 5);
    versuche = 0;
}

void Uebertragung::Ablauf::versuchen(const FeldTexte& neueFelder) {
    if (versuche == 0) felder = neueFelder;
    antwortFrist->stop();  // a handshake still waiting is given up for the new attempt
    if (versuchLaeuft) versuchBeenden(abbruchErgebnis());
    versuchLaeuft = true;
    bestaetigtProtokolliert = false;
    gesendet = 0;
    phase = Phase::Zusammenstellen;
    schrittMs = zusammenstellenMs = versuche == 0 ? ErsterVersuchMs : WiederholungMs;
    zusammenstellTimer->start(schrittMs);
}

void Uebertragung::Ablauf::zusammenstellen() {
    zusammenstellTimer->stop();
    if (versuche == 0) {
        const std::vector<uint8_t> d = SendedatenZusammenstellen(felder, typ.tastenZahl(), vorgabeModus);
        sendepuffer.fill(0);  // the 20-key register's pad after the terminator is this zero
        std::copy(d.begin(), d.end(), sendepuffer.begin());
        maximum = int(d.size()) + 1;  // terminator index + 2
        melden([m = maximum](Uebertragung* a) { emit a->maximumGeaendert(m); });
    }
    ++versuche;
    positionSetzen(2);
    tickTimer->stop();
    phaseSetzen(Phase::Verbinden, VerbindungMs);
    verbindungsTimer->start(VerbindungMs);
}

void Uebertragung::Ablauf::verbinden() {
    verbindungsTimer->stop();
    // The 20-key register is tried with and without hardware flow control in turn.
    portEinstellen(typ == Kassentyp::zwanzigTasten() && versuche % 2 == 1 ? Flusskontrolle::Hardware : Flusskontrolle::Keine);
    positionSetzen(2);
    if (anschluss->schreiben(&sendepuffer[0], 1) == 1) ++gesendet;
    antwort = 0;
    phaseSetzen(Phase::AntwortAbwarten, int(AntwortGrenze.count()));
    antwortFrist->start(AntwortGrenze);
    antwortPruefen(false);
}

// One byte at a time: what follows the answer stays queued and is read as received
// characters later.
bool Uebertragung::Ablauf::antwortGelesen() {
    do {
        if (Sendeformat::istKassenAntwort(antwort, typ)) return true;
    } while (anschluss->lesen(&antwort, 1) == 1);
    return false;
}

// A port that did not open can never answer: that ends the handshake at once.
void Uebertragung::Ablauf::antwortPruefen(bool fristAbgelaufen) {
    if (antwortGelesen()) {
        antwortFrist->stop();
        naechsterTick = Uhr::now() + Sendeformat::ersterTakt;
        tickPlanen(Sendeformat::ersterTakt);
        phaseSetzen(Phase::Senden, int(Sendeformat::ersterTakt.count()));
        return;
    }
    if (!fristAbgelaufen && anschluss->offen()) return;
    antwortFrist->stop();
    phaseSetzen(Phase::KeineAntwort, 0);
    versuchBeenden(ursache.empty() ? QStringLiteral("keine Antwort") : ursachenzeile());
}

// Timers wake up to a millisecond late; aiming that much before the tick and sleeping the
// rest keeps the gaps at the nominal value instead of above it.
void Uebertragung::Ablauf::tickPlanen(Uhr::duration bis) {
    const auto ms = std::chrono::duration_cast<milliseconds>(bis - Feinschritt);
    tickTimer->start(int(std::max<int64_t>(0, ms.count())));
}

void Uebertragung::Ablauf::tick() {
    tickTimer->stop();
    const auto rest = naechsterTick - Uhr::now();
    if (rest > 2 * Feinschritt) {  // a timer that fired early
        tickPlanen(rest);
        return;
    }
    std::this_thread::sleep_until(naechsterTick - Wachzeit);
    while (Uhr::now() < naechsterTick) {}
    const int bytes = Sendeformat::bytesJeTakt(typ);
    int p = position;
    for (int i = 0; i < bytes; ++i, ++p) {
        if (aussen->halt.load()) return;  // cancelled: the engine hears of it next
        if (!byteSchreiben(p - 1)) {
            verbindungVerloren();
            return;
        }
    }
    // Counted from the end of the tick's writes: the gap holds at whatever point of its tick
    // one times it.
    const auto geschrieben = Uhr::now();
    positionSetzen(p);
    if (position < maximum) {
        const milliseconds abstand = Sendeformat::taktabstand(vorgaben.verzoegerung);
        naechsterTick = geschrieben + abstand;
        schrittMs = int(abstand.count());
        tickPlanen(naechsterTick - Uhr::now());
        return;
    }
    phaseSetzen(Phase::Fertig, 0);
    versuchBeenden(QStringLiteral("programmiert"));
}

bool Uebertragung::Ablauf::byteSchreiben(int index) {
    if (anschluss->schreiben(&sendepuffer[size_t(index)], 1) != 1) return false;
    ++gesendet;
    return true;
}

// The device is gone (an adapter pulled out) or takes nothing any more: the register cannot
// have the whole block, so the attempt ends here instead of pretending to go on.
void Uebertragung::Ablauf::verbindungVerloren() {
    tickTimer->stop();
    anschluss->schliessen();
    phaseSetzen(Phase::VerbindungVerloren, 0);
    versuchBeenden(QStringLiteral("Verbindung zur Kasse verloren"));
}

void Uebertragung::Ablauf::zeichenEmpfangen() {
    if (phase == Phase::AntwortAbwarten) {
        antwortPruefen(false);
        return;
    }
    uint8_t zeichen = 0;
    // Any byte after the handshake counts; none read is no confirmation.
    if (anschluss->lesen(&zeichen, 1) != 1 || position != maximum) return;
    if (!bestaetigtProtokolliert) {
        bestaetigtProtokolliert = true;
        protokollieren(BestaetigtErgebnis(zeichen));
    }
    melden([](Uebertragung* a) { emit a->kasseBestaetigt(); });
}

Uebertragung::Stand Uebertragung::Ablauf::stand() const {
    return Stand{phase, versuche, position, maximum, schrittMs, zusammenstellenMs, anschluss->offen(), gesendet};
}

Uebertragung::Uebertragung(QObject* parent) : Uebertragung(systemLeitungstreiber(), parent) {}

Uebertragung::Uebertragung(std::unique_ptr<Leitungstreiber> treiber, QObject* parent)
    : QObject(parent), ablauf(new Ablauf(this, std::move(treiber))) {
    faden.setObjectName(QStringLiteral("Uebertragung"));
    ablauf->moveToThread(&faden);
    // Deleted in its own thread, where its timers and its port belong.
    connect(&faden, &QThread::finished, ablauf, &QObject::deleteLater);
    faden.start();
}

Uebertragung::~Uebertragung() {
    faden.quit();
    faden.wait();
}

void Uebertragung::aktivieren(int tastenzahl, bool vorgabeModus, Vorgaben vorgaben, const QString& datei) {
    const uint64_t neu = ++lauf;
    halt = false;
    QMetaObject::invokeMethod(ablauf, [a = ablauf, neu, tastenzahl, vorgabeModus, vorgaben, datei] {
        a->aktivieren(neu, tastenzahl, vorgabeModus, vorgaben, datei);
    }, Qt::QueuedConnection);
    emit phaseGeaendert(Phase::Bereit);
    emit positionGeaendert(0);
}

void Uebertragung::einstellungenSetzen(Vorgaben vorgaben) {
    QMetaObject::invokeMethod(ablauf, [a = ablauf, vorgaben] { a->einstellungenSetzen(vorgaben); },
                              Qt::QueuedConnection);
}

void Uebertragung::versuchen(const FeldTexte& felder) {
    halt = false;
    QMetaObject::invokeMethod(ablauf, [a = ablauf, felder] { a->versuchen(felder); }, Qt::QueuedConnection);
    emit phaseGeaendert(Phase::Zusammenstellen);
}

void Uebertragung::abbrechen() {
    halt = true;
    QMetaObject::invokeMethod(ablauf, [a = ablauf] { a->abbrechen(); }, Qt::QueuedConnection);
}

void Uebertragung::protokollSetzen(const QString& pfad) {
    QMetaObject::invokeMethod(ablauf, [a = ablauf, pfad] { a->protokollSetzen(pfad); }, Qt::QueuedConnection);
}

Uebertragung::Stand Uebertragung::stand() const {
    if (QThread::currentThread() == &faden) return ablauf->stand();
    Stand s;
    QMetaObject::invokeMethod(ablauf, [&s, a = ablauf] { s = a->stand(); }, Qt::BlockingQueuedConnection);
    return s;
}

int Restsekunden(int position, int maximum, int tastenzahl, int verzoegerung) {
    const int proTick = Sendeformat::bytesJeTakt(Kassentyp::ausTastenzahl(tastenzahl));
    const int ticks = (std::max(0, maximum - position) + proTick - 1) / proTick;
    return int((int64_t(ticks) * Sendeformat::taktabstand(verzoegerung).count() + 999) / 1000);
}

QString RestzeitText(int sekunden) {
    return QStringLiteral("noch %1:%2").arg(sekunden / 60).arg(sekunden % 60, 2, 10, QLatin1Char('0'));
}
