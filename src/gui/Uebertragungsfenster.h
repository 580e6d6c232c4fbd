#pragma once
#include <QDialog>
#include <cstdint>
#include "core/daten/FeldTexte.h"
#include "core/uebertragung/Uebertragung.h"

class Dialoge;
class QLabel;

// What a transfer sends, and the settings it uses.
struct Sendeauftrag {
    FeldTexte felder;
    int keyCount = 32;
    bool vorgabeModus = false;
    int comNummer = 1;
    int verzoegerung = 1;
    QString datei;  // the data file's name, for the transfer log; empty for none
};
class QProgressBar;
class QPushButton;

// The transfer window "Datenübertragung". It shows what the transfer engine reports and hands
// it the window's buttons and activation. Closing the window in any way stops an attempt under
// way; after a complete transfer the engine still hears the register's confirmation. Showing
// it again through ModalZeigen resets it.
class Uebertragungsfenster : public QDialog {
public:
    Uebertragungsfenster(QWidget* parent, Dialoge& dialoge);

    // Shows the window modally (the editor's "Senden"); this showing is its activation.
    void ModalZeigen(const Sendeauftrag& auftrag);
    // The port and delay when the settings change: a transfer that goes on after the window
    // closed uses them.
    void EinstellungenSetzen(int comNummer, int verzoegerung);

    QLabel *Statuszeile, *Anleitung1, *Warnzeile, *Anleitung2, *Anleitung3;
    QLabel* Ursachenzeile;  // why the port cannot be used
    QLabel* Restzeit;       // "noch m:ss" during the data phase
    QProgressBar* Fortschritt;
    QPushButton *SendenKnopf, *AbbrechenKnopf;

    Uebertragung& uebertragung() { return *kern; }
    uint16_t Versuche() const { return kern->stand().versuche; }  // attempts since the activation

protected:
    void done(int ergebnis) override;  // every way of closing ends here

private:
    Uebertragung::Vorgaben vorgaben() const;
    void restzeitZeigen();
    void aktivieren();
    void versuchen();
    void phaseZeigen(Uebertragung::Phase phase);
    void kabelHinweis();
    void anleitungZeigen();
    void fehlschlagZeigen(const QString& grund);

    Dialoge& dialoge;
    Sendeauftrag auftrag;
    // A log that takes no line is named once per opening of the window, not at every attempt.
    bool m_protokollfehlerGemeldet = false;
    Uebertragung* kern;
};
