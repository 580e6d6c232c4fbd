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

Programm::Programm(Dialoge& dialoge, QByteArray befehlszeile, QString programmVerzeichnis)
    : dialoge(dialoge), befehlszeile(std::move(befehlszeile)), einstellungen(std::move(programmVerzeichnis)) {
    connect(&einstellungen, &Einstellungshalter::geaendert, this, &Programm::UebertragungEinstellen);
}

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
        editor = std::make_unique<Editorfenster>(dialoge, dokument, einstellungen);
        Editorfenster* e = editor.get();
        e->aenderungenAbfragen = [this, e] {
            return Abfrage().fragen([e] { return e->speichern() != Editorfenster::Speicherung::Fehlgeschlagen; });
        };
        connect(e, &Editorfenster::sendenGewuenscht, this, &Programm::UebertragungZeigen);
        connect(e, &Editorfenster::infoGewuenscht, this, [this] { Info().modalZeigen(); });
        connect(e, &Editorfenster::einstellungenGewuenscht, this, &Programm::EinstellungenBearbeiten);
        connect(e, &Editorfenster::prozentsatzGeaendert, &einstellungen, &Einstellungshalter::prozentsatzSetzen);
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
        einstellungsfenster = new Einstellungsfenster(&Editor(), dialoge, einstellungen.programmVerzeichnis());
        if (IstVorgabeArgument(befehlszeile)) einstellungsfenster->vorgabeModusLayout();
        connect(einstellungsfenster, &Einstellungsfenster::geschlossen, &einstellungen, &Einstellungshalter::setzen);
        connect(einstellungsfenster, &Einstellungsfenster::anschlussWaehlenGewuenscht, this, &Programm::AnschlussWaehlen);
    }
    return *einstellungsfenster;
}

Uebertragungssitzung& Programm::uebertragungssitzung() {
    if (!m_uebertragungssitzung) {
        auto kern = std::make_unique<::Uebertragung>();
        kern->protokollSetzen(protokollPfad(einstellungen.programmVerzeichnis()));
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
    EinstellungenFenster().geraeteZeigen();
}

void Programm::EinstellungenBearbeiten() { EinstellungenFenster().bearbeiten(einstellungen.stand()); }

void Programm::EinstellungenAnwenden() {
    Editor().einstellungenAnwenden();
    UebertragungEinstellen();
}

void Programm::UebertragungEinstellen() {
    // A transfer that goes on after its window closed takes the new port and delay.
    if (m_uebertragungssitzung) uebertragungEinstellen();
}

std::string Programm::anschlusswahlDatei() const { return wahlDateiPfad(einstellungen.programmVerzeichnis()); }

void Programm::uebertragungEinstellen() {
    m_uebertragungssitzung->vorgabenSetzen(
        {einstellungen.werte().ComNummer, einstellungen.werte().Verzoegerung, {}, anschlusswahlDatei()});
}

void Programm::UebertragungZeigen() {
    Uebertragungsfenster& fenster = Uebertragung();
    uebertragungEinstellen();  // the settings in force now, however they were changed
    fenster.modalZeigen({dokument.felder(), dokument.typ().tastenZahl(), dokument.vorgabeModus(), dokument.aktuelleDatei()});
}

void Programm::Starten() {
    if (IstDateiArgument(befehlszeile)) {
        QTimer::singleShot(0, this, &Programm::EinzelinstanzPruefen);
    } else {
        Auswahl().show();
    }
}

void Programm::EinzelinstanzPruefen() {
    if (Einzelinstanz::Sperren(einstellungen.programmVerzeichnis()) == Einzelinstanz::Ergebnis::Belegt) {
        if (auswahl) auswahl->hide();
        dialoge.Meldung(nullptr, QStringLiteral(" Programm bitte nur einmal starten! "));
        emit beendet();
        return;
    }
    if (IstDateiArgument(befehlszeile)) ErsterStart(32);
}

bool Programm::ErsterStartVorbereiten(int tasten) {
    Editorfenster& e = Editor();
    dokument.typSetzen(Kassentyp::ausTastenzahl(tasten));
    einstellungen.neuLesen();
    TypOrdnerAnlegen(einstellungen.programmVerzeichnis(), einstellungen.werte().DatenPfad);
    if (!e.kassentypSetzen()) return false;  // the error box was shown; a click tries again
    e.vorgabetexteEinsetzen();
    if (auswahl) auswahl->hide();
    dokument.vorgabeModusSetzen(false);
    dokument.geaendertSetzen(false);

    if (IstVorgabeArgument(befehlszeile)) {
        dokument.vorgabeModusSetzen(true);
    } else if (!befehlszeile.isEmpty()) {
        const qsizetype schnitt = befehlszeile.lastIndexOf('/') + 1;
        einstellungen.datenPfadSetzen(QFile::decodeName(befehlszeile.left(schnitt)));
        dokument.aktuelleDateiSetzen(QFile::decodeName(befehlszeile.mid(schnitt)));
        if (!e.datenLaden(befehlszeile)) {
            emit beendet();  // unreadable data: no editor with half-loaded fields
            return false;
        }
        e.kassentypSetzen();
    }
    EinstellungenAnwenden();
    e.raster().kassentypEinrichten(dokument.typ());
    return true;
}

void Programm::ErsterStart(int tasten) {
    if (!ErsterStartVorbereiten(tasten)) return;
    Editor().exec();
    if (auswahl) auswahl->close();
    emit beendet();
}
