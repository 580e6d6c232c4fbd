#pragma once
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include "core/daten/FeldTexte.h"
#include "core/uebertragung/Leitungstreiber.h"

// The transfer to the register, run in a thread of its own with its own event loop: it
// composes the transmission, wakes the register with the type byte, waits for its answer and
// sends the data block at the pace of the settings, one byte per tick (two for the 20-key
// register). Its serial port and its timers live in that thread, so a waiting handshake or a
// paced data phase never holds up the thread that drives it.
//
// Every call is thread-safe and takes effect in the engine's thread in the order of the calls.
// Signals reach receivers in the thread this object lives in. The phases Bereit and
// Zusammenstellen, and the position 0 of an activation, are reported at once by the call that
// causes them; everything else as the engine gets there. An activation ends whatever was
// running, and nothing that the engine reported for it afterwards is passed on.
class Uebertragung : public QObject {
    Q_OBJECT
public:
    enum class Phase {
        Bereit,              // port open, five zeros out, no attempt yet
        Zusammenstellen,     // an attempt waits to compose (first attempt) or to go again
        Verbinden,           // composed; the handshake follows
        AntwortAbwarten,     // type byte out, waiting for the register's answer
        KeineAntwort,        // the register did not answer; the port stays open
        Senden,              // data ticks
        Fertig,              // the whole transmission is out
        Abgebrochen,         // stopped by abbrechen() during an attempt
        VerbindungVerloren,  // a data byte could not be written: the port is closed
    };
    Q_ENUM(Phase)

    // The settings the transfer reads while it runs: the port at every opening, the delay at
    // every tick.
    struct Vorgaben {
        Vorgaben(int com = 1, int verz = 1, std::string direkt = {}, std::string wahl = {})
            : comNummer(com), verzoegerung(verz), geraet(std::move(direkt)), wahlDatei(std::move(wahl)) {}
        int comNummer;          // 1..4, the device geraetePfad(comNummer, wahlDatei)
        int verzoegerung;       // 1..9999: a data tick every verzoegerung*10+20 ms
        std::string geraet;     // a device named directly; empty: the device of comNummer
        std::string wahlDatei;  // where the user's choice of device per COM n is kept; empty: none
    };

    // A snapshot of the engine's own state, taken in its thread after every earlier call.
    struct Stand {
        Phase phase = Phase::Bereit;
        uint16_t versuche = 0;      // attempts since the activation
        int position = 0;           // the send cursor: the next byte is wire byte position-1
        int maximum = 100;          // terminator index + 2 once composed
        int schrittMs = 0;          // nominal delay of the step now armed; 0 when none is
        int zusammenstellenMs = 0;  // how long this attempt waited to compose
        bool verbunden = false;     // the port is open
        int gesendet = 0;           // bytes that went out in this attempt, the type byte included
    };

    // How long the handshake waits for the register's answer to the type byte.
    static constexpr std::chrono::milliseconds antwortGrenze{2000};

    explicit Uebertragung(QObject* parent = nullptr);
    // On another line driver than the system's (tests).
    explicit Uebertragung(std::unique_ptr<Leitungstreiber> treiber, QObject* parent = nullptr);
    ~Uebertragung() override;  // stops the thread; the port is closed there

    // Stops everything, opens the port at 9600 baud 8N2 without flow control, writes five
    // zero bytes and starts counting attempts anew. Key count, mode and the data file's name
    // (for the log) hold until the next activation.
    void aktivieren(int tastenzahl, bool vorgabeModus, Vorgaben vorgaben, const QString& datei = {});
    void einstellungenSetzen(Vorgaben vorgaben);
    // Starts an attempt ("Senden", "Wiederholen"). Only the first attempt after an activation
    // composes, from these field texts; retries send the same bytes again.
    void versuchen(const FeldTexte& felder);
    // Ends an attempt under way at once: no byte follows but one of a tick already being
    // written, and the port is left open as the activation left it. Outside an attempt it
    // does nothing.
    void abbrechen();
    // Where each attempt is logged when it ends; empty (the default) logs nothing.
    void protokollSetzen(const QString& pfad);

    Stand stand() const;

signals:
    void phaseGeaendert(Uebertragung::Phase phase);
    void positionGeaendert(int position);
    void maximumGeaendert(int maximum);
    // A character from the register after the whole transmission went out.
    void kasseBestaetigt();
    // After every opening of the port at an activation or a handshake: why the device cannot
    // be used (one or two lines), or empty when it opened.
    void anschlussGeprueft(const QString& ursache);
    // A log line that could not be written: the message names the log and why.
    void protokollNichtGeschrieben(const QString& meldung);

private:
    class Ablauf;

    QThread m_faden;
    Ablauf* m_ablauf;
    std::atomic<uint64_t> m_lauf{0};  // counts activations; older reports are dropped
    std::atomic<bool> m_halt{false};  // set by abbrechen() before the engine hears of it
};

// Seconds until the transmission is out, from the ticks still to come at the delay in force:
// one byte a tick, two for the 20-key register. `position` and `maximum` as the engine reports
// them.
int restsekunden(int position, int maximum, int tastenzahl, int verzoegerung);
// "noch M:SS"
QString restzeitText(int sekunden);
