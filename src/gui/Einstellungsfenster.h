#pragma once
#include <QDialog>
#include <array>
#include <string>
#include "core/einstellungen/EinstellungenDatei.h"
#include "gui/Zahlenfeld.h"

class Dialoge;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The settings window "Einstellungen". It edits a copy of the settings in force and hands the
// copy back once it closes; the file it reads and writes lies in `programmVerzeichnis`.
class Einstellungsfenster : public QDialog {
    Q_OBJECT
public:
    Einstellungsfenster(QWidget* parent, Dialoge& dialoge, QString programmVerzeichnis);

    // Shows `stand` modally for editing; returns what `geschlossen` reports.
    Einstellungsstand bearbeiten(const Einstellungsstand& stand);
    void uebernehmen(const Einstellungsstand& stand);  // the copy to edit, shown in the controls
    // The copy being edited; follows the controls.
    const Einstellungsstand& bearbeitet() const { return m_kopie; }

    void dateiNeuLesen();       // the copy re-read from the file
    void vorgabeModusLayout();  // default-text mode: only the port group and the buttons
    void geraeteZeigen();       // under each COM number the device it means, anew after a choice

protected:
    void done(int ergebnis) override;  // every way of closing ends here

signals:
    // Every way of closing ends here: the edited values (Ok, close box) or those re-read from
    // the file (Abbrechen), with the changed flag.
    void geschlossen(const Einstellungsstand& stand);
    // "Anschluss wählen …": the user wants to choose the device of this COM number.
    void anschlussWaehlenGewuenscht(int comNummer);

private:
    void schnittstelleAufbauen();
    void eingabenAufbauen();
    void knoepfeAufbauen();
    QRadioButton* port(int nummer) const;
    void anzeigen();  // the controls from the copy
    // Writes the file when a setting changed; false (after telling the user) when that failed.
    bool sichern();
    void abbrechen();
    void ok();
    void aenderungVermerken();  // any change of port, delay, percentage or "5 Texte"

    Dialoge& m_dialoge;
    QString m_programmVerzeichnis;
    std::string m_anschlusswahl;  // the file of the devices chosen per COM n
    Einstellungsstand m_kopie;
    QGroupBox* m_schnittstellenGruppe = nullptr;
    QGroupBox* m_eingabenGruppe = nullptr;
    std::array<QRadioButton*, 4> m_ports{};
    std::array<QLabel*, 4> m_geraete{};
    Zahlenfeld* m_verzoegerungFeld = nullptr;
    Zahlenfeld* m_prozentFeld = nullptr;
    QCheckBox* m_fuenfTexteFeld = nullptr;
    QPushButton* m_abbrechenKnopf = nullptr;
    QPushButton* m_anschlussKnopf = nullptr;
    QPushButton* m_okKnopf = nullptr;
};
