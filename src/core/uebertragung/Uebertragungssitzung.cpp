/*
 * Runs one user-visible transfer over the owned engine: aktivieren hands the job to the engine,
 * starten begins the attempts, and the engine's reports come back through the connected handlers.
 * phaseMelden counts attempts, retries after an unanswered handshake and, after a complete block,
 * hands over to the confirmation timer. Every way a run ends passes through beenden, which is
 * guarded by m_laeuft, so each run emits beendet at most once.
 */
#include "core/uebertragung/Uebertragungssitzung.h"
#include <QCoreApplication>
#include <utility>

Uebertragungssitzung::Uebertragungssitzung(std::unique_ptr<Uebertragung> kern, Sitzungsregeln regeln, QObject* parent)
    : QObject(parent), m_kern(std::move(kern)), m_regeln(regeln) {
    m_bestaetigungsFrist.setSingleShot(true);
    connect(&m_bestaetigungsFrist, &QTimer::timeout, this,
            [this] { beenden(m_regeln.bestaetigungNoetig ? Ergebnis::Unbestaetigt : Ergebnis::Erfolg); });
    Uebertragung* k = m_kern.get();
    connect(k, &Uebertragung::phaseGeaendert, this, &Uebertragungssitzung::phaseMelden);
    connect(k, &Uebertragung::anschlussGeprueft, this, &Uebertragungssitzung::ursacheMelden);
    connect(k, &Uebertragung::kasseBestaetigt, this, &Uebertragungssitzung::bestaetigungMelden);
    connect(k, &Uebertragung::protokollNichtGeschrieben, this, &Uebertragungssitzung::protokollNichtGeschrieben);
    // Position and maximum are cached so that each progress signal carries both, even when only
    // one changed; the maximum starts at 100.
    connect(k, &Uebertragung::positionGeaendert, this, [this](int p) {
        m_position = p;
        emit fortschrittGeaendert(m_position, m_maximum);
    });
    connect(k, &Uebertragung::maximumGeaendert, this, [this](int m) {
        m_maximum = m;
        emit fortschrittGeaendert(m_position, m_maximum);
    });
}

Uebertragungssitzung::~Uebertragungssitzung() = default;

void Uebertragungssitzung::vorgabenSetzen(const Uebertragung::Vorgaben& vorgaben) {
    m_vorgaben = vorgaben;
    m_kern->einstellungenSetzen(vorgaben);
}

void Uebertragungssitzung::aktivieren(const Sendeauftrag& auftrag) {
    // A run still under way ends here silently, without a beendet signal, and a pending
    // confirmation wait is dropped.
    m_laeuft = false;
    m_bestaetigungsFrist.stop();
    m_auftrag = auftrag;
    m_kern->aktivieren(auftrag.tastenzahl, auftrag.vorgabeModus, m_vorgaben, auftrag.datei);
}

void Uebertragungssitzung::starten() {
    m_laeuft = true;
    // Per-start counters: m_versuch grows at each Verbinden phase, and an earlier confirmation no
    // longer counts for the new run.
    m_versuch = 0;
    m_bestaetigt = false;
    m_kern->versuchen(m_auftrag.felder);
}

// The engine hears of it at once; the run ends here also while it waits for a confirmation,
// when the engine has nothing left to stop.
void Uebertragungssitzung::abbrechen() {
    m_kern->abbrechen();
    beenden(Ergebnis::Abgebrochen);
}

void Uebertragungssitzung::meldungenAbholen() {
    // stand() is asked first, then events already posted to the engine object are delivered now
    // rather than at the next turn of the event loop.
    m_kern->stand();
    QCoreApplication::sendPostedEvents(m_kern.get());
}

int Uebertragungssitzung::restsekunden() const {
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    return ::restsekunden(m_position, m_maximum, m_auftrag.tastenzahl, m_vorgaben.verzoegerung);
}

void Uebertragungssitzung::phaseMelden(Uebertragung::Phase phase) {
    using P = Uebertragung::Phase;
    // Outside a run only Bereit passes, so late reports of an ended run are dropped while an
    // activation's Bereit still reaches the window.
    if (!m_laeuft && phase != P::Bereit) return;
    // Example with versuche = 3: the first Verbinden sets 1 and a KeineAntwort retries; after the
    // third Verbinden, 3 < 3 fails and the run ends as KeineAntwort.
    if (phase == P::Verbinden) ++m_versuch;
    // Listeners see the phase before any beendet that the switch may emit.
    emit phaseGeaendert(phase);
    switch (phase) {
    case P::KeineAntwort:
        if (m_versuch < m_regeln.versuche)
            m_kern->versuchen(m_auftrag.felder);  // a retry sends the bytes composed first
        else
            beenden(Ergebnis::KeineAntwort);
        break;
    case P::Fertig:
        blockGesendet();
        break;
    case P::VerbindungVerloren:
        beenden(Ergebnis::VerbindungVerloren);
        break;
    default:
        break;
    }
}

// A port that cannot be opened during a run ends it: no attempt can reach the register.
void Uebertragungssitzung::ursacheMelden(const QString& ursache) {
    m_anschlussursache = ursache;
    emit anschlussGeprueft(ursache);
    // An empty cause means the port opened, and the run goes on; outside a run beenden does
    // nothing.
    if (!ursache.isEmpty()) beenden(Ergebnis::Anschlussfehler);
}

void Uebertragungssitzung::blockGesendet() {
    // A zero or negative wait makes the complete block the success.
    if (m_regeln.bestaetigungsFrist.count() <= 0) {
        beenden(Ergebnis::Erfolg);
        return;
    }
    m_bestaetigungsFrist.start(m_regeln.bestaetigungsFrist);
}

void Uebertragungssitzung::bestaetigungMelden() {
    // Recorded even after the run ended, because the register may confirm late; only the next
    // start clears it.
    m_bestaetigt = true;
    emit kasseBestaetigt();
    // The run ends as Erfolg only while the wait is running; before Fertig or after the timeout,
    // the confirmation leaves the result alone.
    if (m_bestaetigungsFrist.isActive()) beenden(Ergebnis::Erfolg);
}

void Uebertragungssitzung::beenden(Ergebnis ergebnis) {
    // The exchange clears the flag and yields its old value, so a second call, such as abbrechen
    // after a timeout, emits nothing.
    if (!std::exchange(m_laeuft, false)) return;
    m_bestaetigungsFrist.stop();
    emit beendet(ergebnis);
}
