#include "app/Programm.h"
#include <QFile>
#include <QTimer>
#include "app/Befehlszeile.h"
#include "core/einstellungen/Dialogordner.h"
#include "core/einzelinstanz/Einzelinstanz.h"
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/Uebertragungsprotokoll.h"
#include "core/uebertragung/Uebertragungssitzung.h"
#include "gui/Aenderungsabfrage.h"
#include "gui/Anschlussauswahl.h"
#include "gui/Dialoge.h"
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Hinweisfenster.h"
#include "gui/Infofenster.h"
#include "gui/Tastenraster.h"
#include "gui/Typauswahl.h"
#include "gui/Uebertragungsfenster.h"

Programm::Programm(Dialoge& dialoge, QByteArray befehlszeile)
    : dialoge(dialoge), befehlszeile(std::move(befehlszeile)) {}

// The editor's children go with it; the type selection last, as it was first.
Programm::~Programm() {
    editor.reset();
    auswahl.reset();
}

Typauswahl& Programm::Auswahl() {
    if (!auswahl) {
        auswahl = std::make_unique<Typauswahl>();
        connect(auswahl.get(), &Typauswahl::ersteAnzeige, this, &Programm::EinzelinstanzPruefen);
        connect(auswahl.get(), &Typauswahl::kassentypGewaehlt, this, &Programm::ErsterStart);
    }
    return *auswahl;
}

Editorfenster& Programm::Editor() {
    if (!editor) {
        editor = std::make_unique<Editorfenster>(dialoge, dokument, einstellungen.werte);
        Editorfenster* e = editor.get();
        e->AenderungenAbfragen = [this, e] {
            return Abfrage().fragen([e] { return e->Speichern() != Editorfenster::Speicherung::Fehlgeschlagen; });
        };
        connect(e, &Editorfenster::sendenGewuenscht, this, &Programm::UebertragungZeigen);
        connect(e, &Editorfenster::infoGewuenscht, this, [this] { Info().modalZeigen(); });
        connect(e, &Editorfenster::einstellungenGewuenscht, this, &Programm::EinstellungenBearbeiten);
        connect(e, &Editorfenster::prozentsatzGeaendert, this,
                [this](int prozent) { ProzentsatzSetzen(einstellungen, prozent); });
        // The notice watches the editor from its first showing on.
        Hinweis();
    }
    return *editor;
}

Hinweisfenster& Programm::Hinweis() {
    if (!hinweis) {
        Editorfenster& e = Editor();
        hinweis = new Hinweisfenster(&e, dialoge);
        connect(&e, &Editorfenster::aktiviert, hinweis, &Hinweisfenster::editorAktiviert);
        connect(&e, &Editorfenster::hinweisGewuenscht, hinweis, &Hinweisfenster::hinweisZeigen);
        if (IstVorgabeArgument(befehlszeile)) hinweis->vorgabeModusLayout();
    }
    return *hinweis;
}

Infofenster& Programm::Info() {
    if (!info) info = new Infofenster(&Editor());
    return *info;
}

Aenderungsabfrage& Programm::Abfrage() {
    if (!abfrage) abfrage = new Aenderungsabfrage(&Editor());
    return *abfrage;
}

Einstellungsfenster& Programm::EinstellungenFenster() {
    if (!einstellungsfenster) {
        einstellungsfenster = new Einstellungsfenster(&Editor(), dialoge, anschlusswahlDatei());
        if (IstVorgabeArgument(befehlszeile)) einstellungsfenster->VorgabeModusLayout();
        connect(einstellungsfenster, &Einstellungsfenster::geschlossen, this, [this](const Einstellungsstand& stand) {
            einstellungen = stand;
            EinstellungenAnwenden();
        });
        connect(einstellungsfenster, &Einstellungsfenster::anschlussWaehlenGewuenscht, this, &Programm::AnschlussWaehlen);
    }
    return *einstellungsfenster;
}

Uebertragungssitzung& Programm::uebertragungssitzung() {
    if (!m_uebertragungssitzung) {
        auto kern = std::make_unique<::Uebertragung>();
        kern->protokollSetzen(protokollPfad(ProgrammVerzeichnis()));
        m_uebertragungssitzung = std::make_unique<Uebertragungssitzung>(std::move(kern));
        uebertragungEinstellen();
    }
    return *m_uebertragungssitzung;
}

Uebertragungsfenster& Programm::Uebertragung() {
    if (!uebertragung) uebertragung = new Uebertragungsfenster(&Editor(), dialoge, uebertragungssitzung());
    return *uebertragung;
}

Anschlussauswahl& Programm::Auswahlfenster() {
    if (!anschlussauswahl) anschlussauswahl = new Anschlussauswahl(&EinstellungenFenster());
    return *anschlussauswahl;
}

// The choice is kept at once, apart from the settings file: it belongs to this user's machine,
// not to the settings that "Abbrechen" in the settings window takes back.
void Programm::AnschlussWaehlen(int comNummer) {
    const std::string wahlDatei = anschlusswahlDatei();
    const auto pfad = Auswahlfenster().waehlen(
        comNummer, QFile::decodeName(QByteArray::fromStdString(GewaehltesGeraet(comNummer, wahlDatei))));
    if (!pfad) return;
    const std::string fehler = GeraetWaehlen(comNummer, QFile::encodeName(*pfad).toStdString(), wahlDatei);
    if (!fehler.empty()) dialoge.Meldung(&EinstellungenFenster(), QString::fromStdString(fehler));
    EinstellungenFenster().GeraeteZeigen();
}

void Programm::EinstellungenBearbeiten() { EinstellungenFenster().Bearbeiten(einstellungen); }

void Programm::EinstellungenAnwenden() {
    Editor().EinstellungenAnwenden();
    // A transfer that goes on after its window closed takes the new port and delay.
    if (m_uebertragungssitzung) uebertragungEinstellen();
}

std::string Programm::anschlusswahlDatei() { return wahlDateiPfad(ProgrammVerzeichnis()); }

void Programm::uebertragungEinstellen() {
    m_uebertragungssitzung->vorgabenSetzen(
        {einstellungen.werte.ComNummer, einstellungen.werte.Verzoegerung, {}, anschlusswahlDatei()});
}

void Programm::UebertragungZeigen() {
    Uebertragungsfenster& fenster = Uebertragung();
    uebertragungEinstellen();  // the settings in force now, however they were changed
    fenster.modalZeigen({dokument.Felder(), dokument.KeyCount, dokument.VorgabeModus, dokument.AktuelleDatei});
}

void Programm::Starten() {
    if (IstDateiArgument(befehlszeile)) {
        QTimer::singleShot(0, this, &Programm::EinzelinstanzPruefen);
    } else {
        Auswahl().show();
    }
}

void Programm::EinzelinstanzPruefen() {
    if (Einzelinstanz::Sperren() == Einzelinstanz::Ergebnis::Belegt) {
        if (auswahl) auswahl->hide();
        dialoge.Meldung(nullptr, QStringLiteral(" Programm bitte nur einmal starten! "));
        emit beendet();
        return;
    }
    if (IstDateiArgument(befehlszeile)) ErsterStart(32);
}

bool Programm::ErsterStartVorbereiten(int tasten) {
    Editorfenster& e = Editor();
    dokument.KeyCount = uint8_t(tasten);
    EinstellungenNeuLesen(einstellungen);
    TypOrdnerAnlegen(einstellungen.werte.DatenPfad);
    e.KassentypSetzen();
    if (!e.KassentypOk) return false;  // the error box was shown; a click tries again
    e.VorgabetexteEinsetzen();
    if (auswahl) auswahl->hide();
    dokument.VorgabeModus = false;
    dokument.DatenGeaendert = false;

    if (IstVorgabeArgument(befehlszeile)) {
        e.VorgabeModusLayout();
    } else if (!befehlszeile.isEmpty()) {
        const qsizetype schnitt = befehlszeile.lastIndexOf('/') + 1;
        einstellungen.werte.DatenPfad = QFile::decodeName(befehlszeile.left(schnitt));
        dokument.AktuelleDatei = QFile::decodeName(befehlszeile.mid(schnitt));
        if (!e.LoadDaten(befehlszeile)) {
            emit beendet();  // unreadable data: no editor with half-loaded fields
            return false;
        }
        e.KassentypSetzen();
    }
    EinstellungenAnwenden();
    e.Raster().tastenzahlEinrichten(dokument.KeyCount);
    return true;
}

void Programm::ErsterStart(int tasten) {
    if (!ErsterStartVorbereiten(tasten)) return;
    Editor().exec();
    if (auswahl) auswahl->close();
    emit beendet();
}
