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
    void Starten();
    // The single-instance check, then a data-file start.
    void EinzelinstanzPruefen();
    // The first start for a register type: returns only after the editor has been closed.
    void ErsterStart(int tasten);
    // Its steps up to showing the editor; false when the start was abandoned.
    bool ErsterStartVorbereiten(int tasten);


    // The settings in force; the windows apply them whenever they are handed back.
    Einstellungshalter& Einstellungen() { return einstellungen; }
    Kassendokument& Dokument() { return dokument; }

    Typauswahl& Auswahl();
    Editorfenster& Editor();
    Infofenster& Info();
    Einstellungsfenster& EinstellungenFenster();
    Uebertragungsfenster& Uebertragung();
    // The transfer, with its engine and port, created when first needed; its window borrows it.
    Uebertragungssitzung& uebertragungssitzung();
    Aenderungsabfrage& Abfrage();
    Hinweisfenster& Hinweis();
    Anschlussauswahl& Auswahlfenster();  // the device chooser, over the settings window

signals:
    // The run is over: the editor was closed, the start was abandoned or another copy runs.
    void beendet();

private:
    void EinstellungenBearbeiten();
    void UebertragungZeigen();
    // The one way the settings in force reach the transfer: its port and delay.
    void uebertragungEinstellen();
    // Where the device chosen for each COM n is kept.
    std::string anschlusswahlDatei() const;
    void AnschlussWaehlen(int comNummer);
    // The settings applied to the editor and to a transfer that goes on after its window closed.
    void EinstellungenAnwenden();
    void UebertragungEinstellen();

    Dialoge& dialoge;
    QByteArray befehlszeile;
    Einstellungshalter einstellungen;
    Kassendokument dokument;
    std::unique_ptr<Uebertragungssitzung> m_uebertragungssitzung;  // outlives the windows
    std::unique_ptr<Typauswahl> auswahl;
    std::unique_ptr<Editorfenster> editor;  // parent of the other windows
    Infofenster* info = nullptr;
    Einstellungsfenster* einstellungsfenster = nullptr;
    Uebertragungsfenster* uebertragung = nullptr;
    Aenderungsabfrage* abfrage = nullptr;
    Hinweisfenster* hinweis = nullptr;
    Anschlussauswahl* anschlussauswahl = nullptr;
};
