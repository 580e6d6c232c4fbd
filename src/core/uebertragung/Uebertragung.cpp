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

constexpr int ersterVersuchMs = 1500;  // composing, first attempt after the activation
constexpr int wiederholungMs = 10;     // composing on a retry (the same bytes go again)
constexpr int verbindungMs = 1500;     // before the handshake
constexpr auto feinschritt = milliseconds(1);
// The end of the wait for a tick is spent awake: a thread woken from sleep on a busy machine
// starts a tenth of a millisecond late or more, and every gap would grow by that.
constexpr auto wachzeit = std::chrono::microseconds(300);

QTimer* einmalTimer(QObject* eltern) {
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
    void einstellungenSetzen(Vorgaben v) { m_vorgaben = v; }
    void versuchen(const FeldTexte& neueFelder);
    void abbrechen();
    void protokollSetzen(const QString& pfad) { m_protokoll = pfad; }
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

    Uebertragung* m_aussen;
    SeriellerAnschluss* m_anschluss;
    QTimer *m_zusammenstellTimer, *m_verbindungsTimer, *m_tickTimer, *m_antwortFrist;  // one-shot

    uint64_t m_lauf = 0;
    QString m_protokoll;
    QString m_datei;
    bool m_versuchLaeuft = false;  // from an attempt's start until it is logged as ended
    bool m_bestaetigtProtokolliert = false;
    int m_gesendet = 0;
    std::string m_ursache;  // why the port did not open at the last opening
    Kassentyp m_typ = Kassentyp::zweiunddreissigTasten();
    bool m_vorgabeModus = false;
    Vorgaben m_vorgaben;
    FeldTexte m_felder;
    std::array<uint8_t, 4096> m_sendepuffer{};
    uint16_t m_versuche = 0;
    int m_position = 0;
    int m_maximum = 100;
    Phase m_phase = Phase::Bereit;
    int m_schrittMs = 0;
    int m_zusammenstellenMs = 0;
    uint8_t m_antwort = 0;  // a read that finds nothing leaves it as it was
    // No data tick goes out before this: the register needs the whole gap, and a timer may
    // fire early.
    Uhr::time_point m_naechsterTick;
};

Uebertragung::Ablauf::Ablauf(Uebertragung* a, std::unique_ptr<Leitungstreiber> treiber) : m_aussen(a) {
    m_zusammenstellTimer = einmalTimer(this);
    m_verbindungsTimer = einmalTimer(this);
    m_tickTimer = einmalTimer(this);
    m_antwortFrist = einmalTimer(this);
    connect(m_zusammenstellTimer, &QTimer::timeout, this, [this] { zusammenstellen(); });
    connect(m_verbindungsTimer, &QTimer::timeout, this, [this] { verbinden(); });
    connect(m_tickTimer, &QTimer::timeout, this, [this] { tick(); });
    connect(m_antwortFrist, &QTimer::timeout, this, [this] { antwortPruefen(true); });

    auto* zustellung = new Anschlusszustellung(std::move(treiber), this);
    m_anschluss = &zustellung->anschluss();
    m_anschluss->beiZeichenEmpfang([this](uint32_t) { zeichenEmpfangen(); });
}

// An attempt that the program's end cuts short is logged like one cut short by the user.
Uebertragung::Ablauf::~Ablauf() {
    if (m_versuchLaeuft) protokollieren(abbruchErgebnis());
}

template <class Meldung>
void Uebertragung::Ablauf::melden(Meldung meldung) {
    QMetaObject::invokeMethod(
        m_aussen,
        [a = m_aussen, l = m_lauf, meldung] {
            if (l == a->m_lauf.load()) meldung(a);
        },
        Qt::QueuedConnection);
}

void Uebertragung::Ablauf::phaseSetzen(Phase p, int ms) {
    m_phase = p;
    m_schrittMs = ms;
    melden([p](Uebertragung* a) { emit a->phaseGeaendert(p); });
}

// Never beyond the maximum: after the 20-key register's pad byte the position equals it,
// which the confirmation rule depends on.
void Uebertragung::Ablauf::positionSetzen(int p) {
    m_position = std::min(p, m_maximum);
    melden([p = m_position](Uebertragung* a) { emit a->positionGeaendert(p); });
}

bool Uebertragung::Ablauf::portEinstellen(Flusskontrolle fluss) {
    m_anschluss->schliessen();
    m_anschluss->portSetzen(uint8_t(m_vorgaben.comNummer));
    m_anschluss->geraetSetzen(m_vorgaben.geraet.empty() ? geraetePfad(m_vorgaben.comNummer, m_vorgaben.wahlDatei)
                                                        : m_vorgaben.geraet);
    m_anschluss->einstellen(leitungZurKasse(fluss));
    const bool offen = m_anschluss->oeffnen();
    m_ursache = ursachentext(m_anschluss->geraet(), m_anschluss->oeffnungsfehler());
    melden([u = QString::fromStdString(m_ursache)](Uebertragung* a) { emit a->anschlussGeprueft(u); });
    return offen;
}

void Uebertragung::Ablauf::protokollieren(const QString& ergebnis) {
    if (m_protokoll.isEmpty()) return;
    const QString fehler =
        protokollAnhaengen(m_protokoll, {QDateTime::currentDateTime(), m_datei, m_typ.tastenZahl(), m_vorgabeModus,
                                         m_anschluss->geraet(), m_gesendet, ergebnis});
    if (!fehler.isEmpty()) melden([fehler](Uebertragung* a) { emit a->protokollNichtGeschrieben(fehler); });
}

QString Uebertragung::Ablauf::ursachenzeile() const {
    return QString::fromStdString(m_ursache.substr(0, m_ursache.find('\n')));
}

QString Uebertragung::Ablauf::abbruchErgebnis() const {
    return !m_ursache.empty() && !m_anschluss->offen() ? ursachenzeile() : QStringLiteral("abgebrochen");
}

void Uebertragung::Ablauf::versuchBeenden(const QString& ergebnis) {
    m_versuchLaeuft = false;
    protokollieren(ergebnis);
}

void Uebertragung::Ablauf::abbrechen() {
    if (!m_versuchLaeuft) return;
    m_zusammenstellTimer->stop();
    m_verbindungsTimer->stop();
    m_tickTimer->stop();
    m_antwortFrist->stop();
    // The handshake of a 20-key register may have switched hardware flow control on.
    if (m_anschluss->offen() && m_anschluss->einstellung().flusskontrolle != Flusskontrolle::Keine)
        m_anschluss->einstellen(leitungZurKasse(Flusskontrolle::Keine));
    phaseSetzen(Phase::Abgebrochen, 0);
    versuchBeenden(abbruchErgebnis());
}

void Uebertragung::Ablauf::aktivieren(uint64_t neuerLauf, int tasten, bool vorgabe, Vorgaben v, const QString& name) {
    if (m_versuchLaeuft) versuchBeenden(abbruchErgebnis());
    m_lauf = neuerLauf;
    m_datei = name;
    m_typ = Kassentyp::ausTastenzahl(tasten);
    m_vorgabeModus = vorgabe;
    m_vorgaben = v;
    m_position = 0;
    m_phase = Phase::Bereit;
    m_schrittMs = 0;
    m_zusammenstellenMs = 0;
    // Ends whatever an earlier activation left running.
    m_zusammenstellTimer->stop();
    m_verbindungsTimer->stop();
    m_tickTimer->stop();
    m_antwortFrist->stop();
    portEinstellen(Flusskontrolle::Keine);
    const uint8_t nullen[5] = {};
    m_anschluss->schreiben(nullen, 5);
    m_versuche = 0;
}

void Uebertragung::Ablauf::versuchen(const FeldTexte& neueFelder) {
    if (m_versuche == 0) m_felder = neueFelder;
    m_antwortFrist->stop();  // a handshake still waiting is given up for the new attempt
    if (m_versuchLaeuft) versuchBeenden(abbruchErgebnis());
    m_versuchLaeuft = true;
    m_bestaetigtProtokolliert = false;
    m_gesendet = 0;
    m_phase = Phase::Zusammenstellen;
    m_schrittMs = m_zusammenstellenMs = m_versuche == 0 ? ersterVersuchMs : wiederholungMs;
    m_zusammenstellTimer->start(m_schrittMs);
}

void Uebertragung::Ablauf::zusammenstellen() {
    m_zusammenstellTimer->stop();
    if (m_versuche == 0) {
        const std::vector<uint8_t> d = sendedatenZusammenstellen(m_felder, m_typ.tastenZahl(), m_vorgabeModus);
        m_sendepuffer.fill(0);  // the 20-key register's pad after the terminator is this zero
        std::copy(d.begin(), d.end(), m_sendepuffer.begin());
        m_maximum = int(d.size()) + 1;  // terminator index + 2
        melden([m = m_maximum](Uebertragung* a) { emit a->maximumGeaendert(m); });
    }
    ++m_versuche;
    positionSetzen(2);
    m_tickTimer->stop();
    phaseSetzen(Phase::Verbinden, verbindungMs);
    m_verbindungsTimer->start(verbindungMs);
}

void Uebertragung::Ablauf::verbinden() {
    m_verbindungsTimer->stop();
    // The 20-key register is tried with and without hardware flow control in turn.
    portEinstellen(m_typ == Kassentyp::zwanzigTasten() && m_versuche % 2 == 1 ? Flusskontrolle::Hardware
                                                                              : Flusskontrolle::Keine);
    positionSetzen(2);
    if (m_anschluss->schreiben(&m_sendepuffer[0], 1) == 1) ++m_gesendet;
    m_antwort = 0;
    phaseSetzen(Phase::AntwortAbwarten, int(antwortGrenze.count()));
    m_antwortFrist->start(antwortGrenze);
    antwortPruefen(false);
}

// One byte at a time: what follows the answer stays queued and is read as received
// characters later.
bool Uebertragung::Ablauf::antwortGelesen() {
    do {
        if (Sendeformat::istKassenAntwort(m_antwort, m_typ)) return true;
    } while (m_anschluss->lesen(&m_antwort, 1) == 1);
    return false;
}

// A port that did not open can never answer: that ends the handshake at once.
void Uebertragung::Ablauf::antwortPruefen(bool fristAbgelaufen) {
    if (antwortGelesen()) {
        m_antwortFrist->stop();
        m_naechsterTick = Uhr::now() + Sendeformat::ersterTakt;
        tickPlanen(Sendeformat::ersterTakt);
        phaseSetzen(Phase::Senden, int(Sendeformat::ersterTakt.count()));
        return;
    }
    if (!fristAbgelaufen && m_anschluss->offen()) return;
    m_antwortFrist->stop();
    phaseSetzen(Phase::KeineAntwort, 0);
    versuchBeenden(m_ursache.empty() ? QStringLiteral("keine Antwort") : ursachenzeile());
}

// Timers wake up to a millisecond late; aiming that much before the tick and sleeping the
// rest keeps the gaps at the nominal value instead of above it.
void Uebertragung::Ablauf::tickPlanen(Uhr::duration bis) {
    const auto ms = std::chrono::duration_cast<milliseconds>(bis - feinschritt);
    m_tickTimer->start(int(std::max<int64_t>(0, ms.count())));
}

void Uebertragung::Ablauf::tick() {
    m_tickTimer->stop();
    const auto rest = m_naechsterTick - Uhr::now();
    if (rest > 2 * feinschritt) {  // a timer that fired early
        tickPlanen(rest);
        return;
    }
    std::this_thread::sleep_until(m_naechsterTick - wachzeit);
    while (Uhr::now() < m_naechsterTick) {
    }
    const int bytes = Sendeformat::bytesJeTakt(m_typ);
    int p = m_position;
    for (int i = 0; i < bytes; ++i, ++p) {
        if (m_aussen->m_halt.load()) return;  // cancelled: the engine hears of it next
        if (!byteSchreiben(p - 1)) {
            verbindungVerloren();
            return;
        }
    }
    // Counted from the end of the tick's writes: the gap holds at whatever point of its tick
    // one times it.
    const auto geschrieben = Uhr::now();
    positionSetzen(p);
    if (m_position < m_maximum) {
        const milliseconds abstand = Sendeformat::taktabstand(m_vorgaben.verzoegerung);
        m_naechsterTick = geschrieben + abstand;
        m_schrittMs = int(abstand.count());
        tickPlanen(m_naechsterTick - Uhr::now());
        return;
    }
    phaseSetzen(Phase::Fertig, 0);
    versuchBeenden(QStringLiteral("programmiert"));
}

bool Uebertragung::Ablauf::byteSchreiben(int index) {
    if (m_anschluss->schreiben(&m_sendepuffer[size_t(index)], 1) != 1) return false;
    ++m_gesendet;
    return true;
}

// The device is gone (an adapter pulled out) or takes nothing any more: the register cannot
// have the whole block, so the attempt ends here instead of pretending to go on.
void Uebertragung::Ablauf::verbindungVerloren() {
    m_tickTimer->stop();
    m_anschluss->schliessen();
    phaseSetzen(Phase::VerbindungVerloren, 0);
    versuchBeenden(QStringLiteral("Verbindung zur Kasse verloren"));
}

void Uebertragung::Ablauf::zeichenEmpfangen() {
    if (m_phase == Phase::AntwortAbwarten) {
        antwortPruefen(false);
        return;
    }
    uint8_t zeichen = 0;
    // Any byte after the handshake counts; none read is no confirmation.
    if (m_anschluss->lesen(&zeichen, 1) != 1 || m_position != m_maximum) return;
    if (!m_bestaetigtProtokolliert) {
        m_bestaetigtProtokolliert = true;
        protokollieren(bestaetigtErgebnis(zeichen));
    }
    melden([](Uebertragung* a) { emit a->kasseBestaetigt(); });
}

Uebertragung::Stand Uebertragung::Ablauf::stand() const {
    return Stand{m_phase,     m_versuche,          m_position,           m_maximum,
                 m_schrittMs, m_zusammenstellenMs, m_anschluss->offen(), m_gesendet};
}

Uebertragung::Uebertragung(QObject* parent) : Uebertragung(systemLeitungstreiber(), parent) {}

Uebertragung::Uebertragung(std::unique_ptr<Leitungstreiber> treiber, QObject* parent)
    : QObject(parent), m_ablauf(new Ablauf(this, std::move(treiber))) {
    m_faden.setObjectName(QStringLiteral("Uebertragung"));
    m_ablauf->moveToThread(&m_faden);
    // Deleted in its own thread, where its timers and its port belong.
    connect(&m_faden, &QThread::finished, m_ablauf, &QObject::deleteLater);
    m_faden.start();
}

Uebertragung::~Uebertragung() {
    m_faden.quit();
    m_faden.wait();
}

void Uebertragung::aktivieren(int tastenzahl, bool vorgabeModus, Vorgaben vorgaben, const QString& datei) {
    const uint64_t neu = ++m_lauf;
    m_halt = false;
    QMetaObject::invokeMethod(
        m_ablauf,
        [a = m_ablauf, neu, tastenzahl, vorgabeModus, vorgaben, datei] {
            a->aktivieren(neu, tastenzahl, vorgabeModus, vorgaben, datei);
        },
        Qt::QueuedConnection);
    emit phaseGeaendert(Phase::Bereit);
    emit positionGeaendert(0);
}

void Uebertragung::einstellungenSetzen(Vorgaben vorgaben) {
    QMetaObject::invokeMethod(
        m_ablauf, [a = m_ablauf, vorgaben] { a->einstellungenSetzen(vorgaben); }, Qt::QueuedConnection);
}

void Uebertragung::versuchen(const FeldTexte& felder) {
    m_halt = false;
    QMetaObject::invokeMethod(
        m_ablauf, [a = m_ablauf, felder] { a->versuchen(felder); }, Qt::QueuedConnection);
    emit phaseGeaendert(Phase::Zusammenstellen);
}

void Uebertragung::abbrechen() {
    m_halt = true;
    QMetaObject::invokeMethod(
        m_ablauf, [a = m_ablauf] { a->abbrechen(); }, Qt::QueuedConnection);
}

void Uebertragung::protokollSetzen(const QString& pfad) {
    QMetaObject::invokeMethod(
        m_ablauf, [a = m_ablauf, pfad] { a->protokollSetzen(pfad); }, Qt::QueuedConnection);
}

Uebertragung::Stand Uebertragung::stand() const {
    if (QThread::currentThread() == &m_faden) return m_ablauf->stand();
    Stand s;
    QMetaObject::invokeMethod(
        m_ablauf, [&s, a = m_ablauf] { s = a->stand(); }, Qt::BlockingQueuedConnection);
    return s;
}

int restsekunden(int position, int maximum, int tastenzahl, int verzoegerung) {
    const int proTick = Sendeformat::bytesJeTakt(Kassentyp::ausTastenzahl(tastenzahl));
    const int ticks = (std::max(0, maximum - position) + proTick - 1) / proTick;
    return int((int64_t(ticks) * Sendeformat::taktabstand(verzoegerung).count() + 999) / 1000);
}

QString restzeitText(int sekunden) {
    return QStringLiteral("noch %1:%2").arg(sekunden / 60).arg(sekunden % 60, 2, 10, QLatin1Char('0'));
}
