#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include "core/daten/Datendatei.h"
#include "core/dokument/Kassendokument.h"
#include "core/einstellungen/Einstellungshalter.h"
#include "gui/Aenderungsabfrage.h"

class Dialoge;
class Tastenraster;

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The editor window: the buttons, the type picture and the key grid over the document being
// edited. The entry rules come from core; the window turns keys, clicks and focus into them.
class Editorfenster : public QDialog {
    Q_OBJECT
public:
    // `dokument`, `einstellungen`: the data being edited and the settings in force, kept by the
    // owner for the whole run; the editor applies the settings whenever they are handed back.
    Editorfenster(Dialoge& dialoge, Kassendokument& dokument, const Einstellungshalter& einstellungen);

    // The changed-data prompt, provided by the owner.
    std::function<Aenderungsabfrage::Antwort()> aenderungenAbfragen;

    Kassendokument& dokument() const { return m_dokument; }
    Tastenraster& raster() const { return *m_raster; }
    int feldNummer(const QObject* o) const;  // 1..225 or 0

    // ---- Start-up ----
    // The title and picture of the type, and its default data; false when the default data file
    // could not be read (the error box was shown).
    bool kassentypSetzen();
    void vorgabetexteEinsetzen();  // "Vorgabetext setzen"
    // The apply step run when the settings change and at the end of the start-up.
    void einstellungenAnwenden();

    // ---- Commands ----
    void beenden();              // "Ende"
    void senden();               // "Senden"
    void einstellungenZeigen();  // "Einstellung"
    void blinkschritt();         // one step of the "Vorgabe" label's blinking
    // Puts a data file into the fields; `name` as the system spells it. False when the file was
    // too short, unreadable or no regular file.
    bool datenLaden(const QByteArray& name);
    // The save. The changed-data prompt stays open only when it failed.
    enum class Speicherung { Geschrieben, Abgebrochen, Fehlgeschlagen };
    Speicherung speichern();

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
    friend struct EditorfensterZustand;  // tests/support: the editing state

    // ---- Layout ----
    void aufbauen();
    void knoepfeAufbauen();
    void knoepfeSetzen(bool fuenf);
    void einTextAnsicht();
    void fuenfTextAnsicht();
    void vorgabeModusLayout();  // hides what default-text mode does not show
    void typZeigen();           // title and picture of the document's type
    QString typTitel() const;   // "TARVIK nn - Tasten - Bonomat"
    void titelMitDatei(const QString& name);
    void prozentLabelSetzen(int prozent);

    // ---- Commands ----
    void laden();
    void speichernBefehl();
    void infoZeigen();
    void hinweisZeigen();
    void texteLoeschen();
    void drucken();
    // A command's key (Ctrl+O, Ctrl+S, F5, Ctrl+P, F1, Ctrl+Q): leaves the field being edited as a
    // click on the button does, then takes the button's path.
    void knopfPerTaste(QPushButton* knopf);
    // Asks the changed-data prompt while the data changed; true when the command may go on.
    bool aenderungenKlaeren();
    void datenLeeren();  // header and texts blank, prices zero; counts as unchanged
    void preiseNullen();

    // ---- Entry rules ----
    QLineEdit* feld(int n) const;  // 1..225, the grid's fields
    void feldBetreten(QLineEdit* feld);
    void feldKlick(QLineEdit* feld);
    // The exit rules. Those of text fields and the header return the field that the grid's
    // navigation step chose for the focus (nullptr: none); the caller decides whether to use it.
    QLineEdit* feldVerlassen(QLineEdit* feld);
    void preisfeldVerlassen(QLineEdit* feld);
    QLineEdit* textfeldVerlassen(QLineEdit* feld);
    QLineEdit* kopfVerlassen(QLineEdit* feld);
    void aenderungVermerken(QLineEdit* feld);  // typed into since it was entered
    bool tasteInFeld(QLineEdit* feld, QKeyEvent* e);

    // ---- Data files ----
    // Keeps the folder for the next dialog; a file that refuses it is named in a box.
    void dialogordnerMerken(const QString& datei);
    // The error box of a failed read: the system's text, then the full file name and why.
    void lesefehlerMelden(DateiLesenErgebnis::Status status, const QString& text, int fehlernummer,
                          const QString& datei);

    Dialoge& m_dialoge;
    Kassendokument& m_dokument;
    const Einstellungshalter& m_einstellungen;
    Tastenraster* m_raster = nullptr;
    QPushButton* m_ladenKnopf = nullptr;
    QPushButton* m_endeKnopf = nullptr;
    QPushButton* m_sendenKnopf = nullptr;
    QPushButton* m_vorgabeKnopf = nullptr;
    QPushButton* m_speichernKnopf = nullptr;
    QPushButton* m_infoKnopf = nullptr;
    QPushButton* m_einstellungKnopf = nullptr;
    QPushButton* m_textLoeschenKnopf = nullptr;
    QPushButton* m_hinweisKnopf = nullptr;
    QPushButton* m_druckenKnopf = nullptr;
    QLabel* m_typbild = nullptr;
    QLabel* m_vorgabeAnzeige = nullptr;  // "Vorgabe"
    QTimer* m_blinkTimer = nullptr;      // blinks "Vorgabe" in default-text mode
    uint8_t m_blinkStufe = 1;
    QString m_eingangsText;                    // the entered field's text on entry
    QLineEdit* m_betretenesFeld = nullptr;     // the field whose entry m_eingangsText holds
    QLineEdit* m_verlassenErledigt = nullptr;  // exit rule already ran for this focus change
};
