#pragma once
#include <QDialog>
#include "core/uebertragung/Uebertragungssitzung.h"

class Dialoge;
class QLabel;
class QProgressBar;
class QPushButton;

// The transfer window "Datenübertragung": a view of the transfer session it borrows, whose
// start it hands the window's buttons. Each start makes one attempt; a failed one offers
// "Wiederholen". Closing the window in any way stops an attempt under way; after a complete
// transfer the session still hears the register's confirmation. Showing it again through
// modalZeigen resets it.
class Uebertragungsfenster : public QDialog {
public:
    Uebertragungsfenster(QWidget* parent, Dialoge& dialoge, Uebertragungssitzung& sitzung);

    // Shows the window modally (the editor's "Senden"); this showing is its activation.
    void modalZeigen(const Sendeauftrag& auftrag);

protected:
    void done(int ergebnis) override;  // every way of closing ends here

private:
    void teileAnlegen();
    void sitzungVerbinden();
    void restzeitZeigen();
    void phaseZeigen(Uebertragung::Phase phase);
    void ergebnisZeigen(Uebertragungssitzung::Ergebnis ergebnis);
    void bereitZeigen();
    void fertigZeigen();
    void kabelHinweis();
    void anleitungZeigen();
    void fehlschlagZeigen(const QString& grund);

    Dialoge& m_dialoge;
    Uebertragungssitzung& m_sitzung;
    // A log that takes no line is named once per opening of the window, not at every attempt.
    bool m_protokollfehlerGemeldet = false;

    QLabel *m_statuszeile, *m_anleitung1, *m_warnzeile, *m_anleitung2, *m_anleitung3;
    QLabel* m_ursachenzeile;  // why the port cannot be used
    QLabel* m_restzeit;       // "noch m:ss" during the data phase
    QProgressBar* m_fortschritt;
    QPushButton *m_sendenKnopf, *m_abbrechenKnopf;
};
