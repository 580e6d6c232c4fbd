#pragma once
#include <QDialog>
#include <string>
#include "core/einstellungen/EinstellungenDatei.h"
#include "gui/Zahlenfeld.h"

class Dialoge;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The settings window "Einstellungen". It edits a copy of the settings in force and hands back
// the settings in force once it closes.
class Einstellungsfenster : public QDialog {
    Q_OBJECT
public:
    // `anschlusswahl`: the file of the devices chosen per COM n (wahlDateiPfad).
    Einstellungsfenster(QWidget* parent, Dialoge& dialoge, std::string anschlusswahl);

    // Shows `stand` modally for editing; returns what `geschlossen` reports.
    Einstellungsstand Bearbeiten(const Einstellungsstand& stand);
    void Uebernehmen(const Einstellungsstand& stand);  // the copy to edit, shown in the controls
    Einstellungsstand Stand() const { return {Werte, EinstellungenGeaendert}; }

    TEinstellungen Werte;  // the copy being edited; follows the controls
    bool EinstellungenGeaendert = true;

    void LoadIni();  // the copy re-read from the file
    // Writes the file when a setting changed; false (after telling the user) when that failed.
    bool SaveIni();
    void VorgabeModusLayout();  // default-text mode: only the port group and the buttons

    void Abbrechen();           // "Abbrechen"
    void Ok();                  // "Ok"
    void AenderungVermerken();  // any change of port, delay, percentage or "5 Texte"

    QGroupBox *SchnittstellenGruppe, *EingabenGruppe;  // "Schnittstelle", "Eingaben"
    QRadioButton *Com1Knopf, *Com2Knopf, *Com3Knopf, *Com4Knopf;
    QLabel* Geraete[4];  // under each COM number, the device it means
    QPushButton* AnschlussKnopf;  // "Anschluss wählen …" for the selected COM number
    void GeraeteZeigen();  // the devices anew, after a choice
    QLabel *VerzoegerungBeschriftung, *ProzentBeschriftung;           // delay, percentage
    Zahlenfeld *VerzoegerungFeld, *ProzentFeld;  // delay, percentage
    QCheckBox* FuenfTexteFeld;              // "5 Texte"
    QPushButton *AbbrechenKnopf, *OkKnopf;    // "Abbrechen", "Ok"

protected:
    void done(int ergebnis) override;  // every way of closing ends here

signals:
    // Every way of closing ends here: the edited values (Ok, close box) or those re-read from
    // the file (Abbrechen), with the changed flag.
    void geschlossen(const Einstellungsstand& stand);
    // "Anschluss wählen …": the user wants to choose the device of this COM number.
    void anschlussWaehlenGewuenscht(int comNummer);

private:
    QRadioButton* Port(int nummer) const;
    Dialoge& dialoge;
    const std::string m_anschlusswahl;
    void Anzeigen();  // the controls from Werte
};
