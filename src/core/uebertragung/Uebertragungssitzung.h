#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include "core/daten/FeldTexte.h"
#include "core/uebertragung/Uebertragung.h"

// What a transfer sends.
struct Sendeauftrag {
    FeldTexte felder;
    int tastenzahl = 32;
    bool vorgabeModus = false;
    QString datei;  // the data file's name, for the transfer log; empty for none
};

// How a transfer session runs: the window makes one attempt per start and waits for nothing,
// the command line retries and waits for the confirmation.
struct Sitzungsregeln {
    int versuche = 1;  // attempts per start; a handshake without answer before the last goes again
    // The wait for the register's confirmation after the block; zero: none, the block is success.
    std::chrono::milliseconds bestaetigungsFrist{0};
    bool bestaetigungNoetig = true;  // whether a wait that passes without one fails
};

// One transfer as the user sees it, over the engine it owns: a start runs attempts until the
// register answers or the attempts allowed are used up, then waits for the register's
// confirmation when asked to, and ends with one result. The transfer window and the command
// line show its phases and results in their own words.
//
// Every report of the engine's ends up here in the engine's report order; a run that ended
// reports nothing more but the phases of the next activation and the confirmations, which the
// register may send at any time after a complete block.
class Uebertragungssitzung : public QObject {
    Q_OBJECT
public:
    enum class Ergebnis {
        Erfolg,              // the block is out (and confirmed, when the rules wait for it)
        KeineAntwort,        // no answer to the type byte at the last attempt allowed
        VerbindungVerloren,  // the line was lost during the data phase
        Anschlussfehler,     // the port could not be opened: anschlussursache() says why
        Unbestaetigt,        // no confirmation within the wait, and the rules require one
        Abgebrochen,         // stopped by abbrechen()
    };
    Q_ENUM(Ergebnis)

    explicit Uebertragungssitzung(std::unique_ptr<Uebertragung> kern, Sitzungsregeln regeln = {},
                                  QObject* parent = nullptr);
    ~Uebertragungssitzung() override;  // the engine's thread ends and closes the port

    // The port and delay a transfer uses; a transfer under way takes them at its next step.
    void vorgabenSetzen(const Uebertragung::Vorgaben& vorgaben);
    const Uebertragung::Vorgaben& vorgaben() const { return m_vorgaben; }
    // Opens the port for this transmission and ends whatever ran before.
    void aktivieren(const Sendeauftrag& auftrag);
    // Starts the attempts anew ("Senden", "Wiederholen").
    void starten();
    void abbrechen();
    // Waits until the engine did everything asked of it and passes on what it reported
    // meanwhile: the last log line is written after the report that ended a run.
    void meldungenAbholen();

    int versuch() const { return m_versuch; }  // attempts of this start that reached the handshake
    int versucheErlaubt() const { return m_regeln.versuche; }
    int position() const { return m_position; }
    int maximum() const { return m_maximum; }
    // Seconds until the block is out, at the delay in force.
    int restsekunden() const;
    bool bestaetigt() const { return m_bestaetigt; }  // the register confirmed this run's block
    const QString& anschlussursache() const { return m_anschlussursache; }
    Uebertragung& uebertragung() { return *m_kern; }

signals:
    void phaseGeaendert(Uebertragung::Phase phase);
    void fortschrittGeaendert(int position, int maximum);
    void beendet(Uebertragungssitzung::Ergebnis ergebnis);
    // A character from the register after a complete block, also after the run ended.
    void kasseBestaetigt();
    // After every opening of the port: why it cannot be used, or empty when it opened.
    void anschlussGeprueft(const QString& ursache);
    void protokollNichtGeschrieben(const QString& meldung);

private:
    void phaseMelden(Uebertragung::Phase phase);
    void ursacheMelden(const QString& ursache);
    void bestaetigungMelden();
    void blockGesendet();
    void beenden(Ergebnis ergebnis);

    std::unique_ptr<Uebertragung> m_kern;
    Sitzungsregeln m_regeln;
    Uebertragung::Vorgaben m_vorgaben;
    Sendeauftrag m_auftrag;
    QTimer m_bestaetigungsFrist;
    bool m_laeuft = false;  // from a start until its result
    int m_versuch = 0;
    int m_position = 0;
    int m_maximum = 100;
    bool m_bestaetigt = false;
    QString m_anschlussursache;
};
