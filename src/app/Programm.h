#pragma once
#include <QByteArray>
#include <QObject>
#include <memory>
#include <string>
#include "core/dokument/Kassendokument.h"
#include "core/einstellungen/Einstellungshalter.h"

class Dialoge;
class Typauswahl;
class Editorfenster;
class Infofenster;
class Einstellungsfenster;
class Uebertragungsfenster;
class Aenderungsabfrage;
class Hinweisfenster;
class Anschlussauswahl;
class Uebertragungssitzung;

// The owner of the run: the settings in force, the command line, the transfer session and the
// windows, each created when first needed and wired to the others here.
class Programm : public QObject {
    Q_OBJECT
public:
    // `programmVerzeichnis`: where the program keeps its settings.
    Programm(Dialoge& dialoge, QByteArray befehlszeile, QString programmVerzeichnis);
    ~Programm() override;

    // Shows the type selection, or with a data-file argument goes straight to the editor: the
    // type selection is then never shown.
    void starten();
    // The single-instance check, then a data-file start.
    void einzelinstanzPruefen();
    // The first start for a register type: returns only after the editor has been closed.
    void ersterStart(int tasten);
    // Its steps up to showing the editor; false when the start was abandoned.
    bool ersterStartVorbereiten(int tasten);

    // The settings in force; the windows apply them whenever they are handed back.
    Einstellungshalter& einstellungen() { return m_einstellungen; }
    Kassendokument& dokument() { return m_dokument; }

    Typauswahl& auswahl();
    Editorfenster& editor();
    Infofenster& info();
    Einstellungsfenster& einstellungenFenster();
    Uebertragungsfenster& uebertragung();
    // The transfer, with its engine and port, created when first needed; its window borrows it.
    Uebertragungssitzung& uebertragungssitzung();
    Aenderungsabfrage& abfrage();
    Hinweisfenster& hinweis();
    Anschlussauswahl& auswahlfenster();  // the device chooser, over the settings window

signals:
    // The run is over: the editor was closed, the start was abandoned or another copy runs.
    void beendet();

private:
    void einstellungenBearbeiten();
    void uebertragungZeigen();
    // The one way the settings in force reach the transfer: its port and delay.
    void uebertragungEinstellen();
    // Where the device chosen for each COM n is kept.
    std::string anschlusswahlDatei() const;
    void anschlussWaehlen(int comNummer);
    // The settings applied to the editor and to a transfer that goes on after its window closed.
    void einstellungenAnwenden();
    void laufendeUebertragungEinstellen();

    Dialoge& m_dialoge;
    QByteArray m_befehlszeile;
    Einstellungshalter m_einstellungen;
    Kassendokument m_dokument;
    std::unique_ptr<Uebertragungssitzung> m_uebertragungssitzung;  // outlives the windows
    std::unique_ptr<Typauswahl> m_auswahl;
    std::unique_ptr<Editorfenster> m_editor;  // parent of the other windows
    Infofenster* m_info = nullptr;
    Einstellungsfenster* m_einstellungsfenster = nullptr;
    Uebertragungsfenster* m_uebertragung = nullptr;
    Aenderungsabfrage* m_abfrage = nullptr;
    Hinweisfenster* m_hinweis = nullptr;
    Anschlussauswahl* m_anschlussauswahl = nullptr;
};
