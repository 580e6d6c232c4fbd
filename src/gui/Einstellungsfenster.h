#pragma once
#include <QDialog>
#include <QSpinBox>
#include <string>
#include "core/einstellungen/EinstellungenDatei.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// A spin field for whole numbers: up to four characters may be typed; on leaving, a value
// outside the range goes to the nearest bound and a text that is no number to the lower one.
class Zahlenfeld : public QSpinBox {
public:
    Zahlenfeld(int minimum, int maximum, QWidget* parent);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
};

// The settings window "Einstellungen": owns the settings for the whole run.
class Einstellungsfenster : public QDialog {
public:
    explicit Einstellungsfenster(QWidget* parent);

    TEinstellungen Werte;  // follows the controls
    // Set while the settings may differ from the file; nothing has been written in this run yet.
    bool EinstellungenGeaendert = true;

    void LoadIni();
    // Writes the file when a setting changed; false (after telling the user) when that failed.
    bool SaveIni();
    void ModalZeigen();
    // Changes made by other windows; a new percentage counts as a change of the settings.
    void ProzentsatzSetzen(int prozent);
    void DatenPfadSetzen(const QString& pfad);
    void VorgabeModusLayout();  // default-text mode: only the port group and the buttons
    void EinstellungenUebergeben();           // applies the settings to the editor

    void Abbrechen();    // "Abbrechen"
    void Ok();    // "Ok"
    void AenderungVermerken();  // any change of port, delay, percentage or "5 Texte"

    QGroupBox *SchnittstellenGruppe, *EingabenGruppe;  // "Schnittstelle", "Eingaben"
    QRadioButton *Com1Knopf, *Com2Knopf, *Com3Knopf, *Com4Knopf;
    QLabel *VerzoegerungBeschriftung, *ProzentBeschriftung;           // delay, percentage
    Zahlenfeld *VerzoegerungFeld, *ProzentFeld;  // delay, percentage
    QCheckBox* FuenfTexteFeld;              // "5 Texte"
    QPushButton *AbbrechenKnopf, *OkKnopf;    // "Abbrechen", "Ok"

protected:
    void done(int ergebnis) override;  // every way of closing ends here

private:
    QRadioButton* Port(int nummer) const;
    void Anzeigen();  // the controls from Werte
};
