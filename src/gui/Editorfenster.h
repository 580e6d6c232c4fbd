#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include "core/daten/Datendatei.h"
#include "core/daten/FeldTexte.h"
#include "core/daten/KassenDaten.h"
#include "core/dokument/Kassendokument.h"
#include "core/einstellungen/EinstellungenDatei.h"
#include "gui/Aenderungsabfrage.h"

class Dialoge;
class Tastenraster;

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QGroupBox;
class QFrame;
class QTimer;

// The editor window: the 225 fields are the only copy of the data being edited.
class Editorfenster : public QDialog {
    Q_OBJECT
public:
    // `einstellungen`: the settings in force, kept by the owner for the whole run.
    // `dokument`, `einstellungen`: the data being edited and the settings in force, kept by the
    // owner for the whole run.
    Editorfenster(Dialoge& dialoge, Kassendokument& dokument, const TEinstellungen& einstellungen);

    // The changed-data prompt, provided by the owner.
    std::function<Aenderungsabfrage::Antwort()> AenderungenAbfragen;

    // ---- Editor state ----
    Kassendokument& Dokument() const { return dokument; }
    QString EingangsText;
    uint8_t BlinkStufe = 1;

    // ---- Controls ----
    Tastenraster& Raster() const { return *raster; }
    QLineEdit* Edit(int n) const;  // 1..225, the grid's fields
    QPushButton *LadenKnopf, *EndeKnopf, *SendenKnopf, *VorgabeKnopf, *SpeichernKnopf, *InfoKnopf, *EinstellungKnopf, *TextLoeschenKnopf,
        *HinweisKnopf, *DruckenKnopf;
    QLabel *Logo, *Typbild;  // logo, type picture
    QLabel *KopfBeschriftung;           // "Kopf :"
    QLabel *VorgabeAnzeige;          // "Vorgabe"
    QTimer* BlinkTimer;  // blink timer of default-text mode

    // ---- Field texts ----
    FeldTexte FelderLesen() const;              // Windows-1252 snapshot of all 225 fields
    void FelderSetzen(const FeldTexte& texte);  // writes all 225 fields
    void FeldSetzen(int n, const std::string& cp1252);
    std::string FeldText(int n) const;
    void DatenLeeren();  // header and texts blank, prices zero; counts as unchanged

    // ---- Start-up ----
    void KassentypSetzen();    // title, picture, VorgabeDaten; false on an unreadable file
    bool KassentypOk = true;   // whether the last KassentypSetzen could read its default data
    void VorgabetexteEinsetzen();       // "Vorgabetext setzen"
    QString TypTitel() const;  // "TARVIK nn - Tasten - Bonomat"

    // ---- Commands ----
    void Laden();   // Laden
    void Beenden();   // Ende
    void Senden();   // Senden
    void SpeichernBefehl();   // Speichern
    void InfoZeigen();   // Info
    void EinstellungenZeigen();   // Einstellung
    void TexteLoeschen();   // Text löschen
    void HinweisZeigen();   // Hinweis
    void Drucken();  // Drucken
    void Blinkschritt();    // blink step
    // A command's key (Ctrl+O, Ctrl+S, F5, Ctrl+P, F1, Ctrl+Q): leaves the field being edited as a
    // click on the button does, then takes the button's path.
    void KnopfPerTaste(QPushButton* knopf);
    // Asks the changed-data prompt while DatenGeaendert is set; true when the command may go on.
    bool AenderungenKlaeren();

    // ---- Entry rules ----
    void PreisfeldBetreten(QLineEdit* feld);
    void PreisfeldKlick(QLineEdit* feld);
    // The exit rules. Those of text fields and the header return the field that the grid's
    // navigation step chose for the focus (nullptr: none); the caller decides whether to use it.
    void PreisfeldVerlassen(QLineEdit* feld);
    QLineEdit* TextfeldVerlassen(QLineEdit* feld);
    QLineEdit* KopfVerlassen(QLineEdit* feld);
    void PreiseNullen();
    void ProzentLabelSetzen(int prozent);

    // ---- Layout ----
    void EinTextAnsicht();
    void FuenfTextAnsicht();
    void EinstellungenAnwenden();  // the apply step run when the settings window closes
    void VorgabeModusLayout();     // hides what default-text mode does not show

    // ---- Data files ----
    // `name` as the system spells it; false when the file was too short, unreadable or no
    // regular file.
    bool LoadDaten(const QByteArray& name);
    void TitelMitDatei(const QString& name);
    // Keeps the folder for the next dialog; a file that refuses it is named in a box.
    void DialogordnerMerken(const QString& datei);
    // The error box of a failed read: the system's text, then the full file name and why.
    void LesefehlerMelden(DateiLesenErgebnis::Status status, const QString& text, int fehlernummer, const QString& datei);
    // The save. The changed-data prompt stays open only when it failed.
    enum class Speicherung { Geschrieben, Abgebrochen, Fehlgeschlagen };
    Speicherung Speichern();

    int FeldNummer(const QObject* o) const;  // 1..225 or 0

signals:
    void sendenGewuenscht();
    void infoGewuenscht();
    void einstellungenGewuenscht();
    void hinweisGewuenscht();
    void aktiviert();  // every activation the toolkit reports
    // A percentage that the editor sets (from a data file, or zero with the prices).
    void prozentsatzGeaendert(int prozent);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    Dialoge& dialoge;
    Kassendokument& dokument;
    const TEinstellungen& einstellungen;
    void Aufbauen();
    QLineEdit* FeldVerlassen(QLineEdit* feld);
    bool TasteInFeld(QLineEdit* feld, QKeyEvent* e);
    Tastenraster* raster;
    QLineEdit* betretenesFeld = nullptr;     // the field whose entry EingangsText holds
    QLineEdit* verlassenErledigt = nullptr;  // exit rule already ran for this focus change
};
