/*
 * Drives one run of the program. starten either shows the type selection, whose first showing runs
 * the single-instance check and whose choice calls ersterStart, or, for a data-file start, defers
 * the check to the event loop and then opens the 32-key type. ersterStart prepares the document,
 * the settings and the editor, runs the editor modally and emits beendet. Each window is created
 * on first request by its accessor, which also wires its signals. The settings reach the transfer
 * only through uebertragungEinstellen, and only once a session exists.
 */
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
    : m_dialoge(dialoge), m_befehlszeile(std::move(befehlszeile)), m_einstellungen(std::move(programmVerzeichnis)) {
    // Every later change to the held settings is passed on to a transfer session, if one has been
    // created by then.
    connect(&m_einstellungen, &Einstellungshalter::geaendert, this, &Programm::laufendeUebertragungEinstellen);
}

// The editor's children go with it; the type selection last, as it was first.
Programm::~Programm() {
    // Resetting the editor first deletes the windows built over it. The session, declared before
    // the windows, is destroyed after them.
    m_editor.reset();
    m_auswahl.reset();
}

Typauswahl& Programm::auswahl() {
    if (!m_auswahl) {
        m_auswahl = std::make_unique<Typauswahl>();
        connect(m_auswahl.get(), &Typauswahl::ersteAnzeige, this, &Programm::einzelinstanzPruefen);
        connect(m_auswahl.get(), &Typauswahl::kassentypGewaehlt, this, &Programm::ersterStart);
    }
    return *m_auswahl;
}

Editorfenster& Programm::editor() {
    if (!m_editor) {
        m_editor = std::make_unique<Editorfenster>(m_dialoge, m_dokument, m_einstellungen);
        Editorfenster* e = m_editor.get();
        // The prompt is handed a save step that succeeds unless saving failed, and whatever fragen
        // returns becomes the editor's answer.
        e->aenderungenAbfragen = [this, e] {
            return abfrage().fragen([e] { return e->speichern() != Editorfenster::Speicherung::Fehlgeschlagen; });
        };
        connect(e, &Editorfenster::sendenGewuenscht, this, &Programm::uebertragungZeigen);
        connect(e, &Editorfenster::infoGewuenscht, this, [this] { info().modalZeigen(); });
        connect(e, &Editorfenster::einstellungenGewuenscht, this, &Programm::einstellungenBearbeiten);
        connect(e, &Editorfenster::prozentsatzGeaendert, &m_einstellungen, &Einstellungshalter::prozentsatzSetzen);
        // The notice watches the editor from its first showing on.
        hinweis();
    }
    return *m_editor;
}

Hinweisfenster& Programm::hinweis() {
    if (!m_hinweis) {
        // On the editor's first creation, editor() calls back into here. m_editor is already set
        // by then, so this gets the new editor without looping.
        Editorfenster& e = editor();
        m_hinweis = new Hinweisfenster(&e, m_dialoge);
        connect(&e, &Editorfenster::aktiviert, m_hinweis, &Hinweisfenster::editorAktiviert);
        connect(&e, &Editorfenster::hinweisGewuenscht, m_hinweis, &Hinweisfenster::hinweisZeigen);
        if (istVorgabeArgument(m_befehlszeile)) m_hinweis->vorgabeModusLayout();
    }
    return *m_hinweis;
}

Infofenster& Programm::info() {
    if (!m_info) m_info = new Infofenster(&editor());
    return *m_info;
}

Aenderungsabfrage& Programm::abfrage() {
    if (!m_abfrage) m_abfrage = new Aenderungsabfrage(&editor());
    return *m_abfrage;
}

Einstellungsfenster& Programm::einstellungenFenster() {
    if (!m_einstellungsfenster) {
        m_einstellungsfenster = new Einstellungsfenster(&editor(), m_dialoge, m_einstellungen.programmVerzeichnis());
        if (istVorgabeArgument(m_befehlszeile)) m_einstellungsfenster->vorgabeModusLayout();
        connect(m_einstellungsfenster, &Einstellungsfenster::geschlossen, &m_einstellungen,
                &Einstellungshalter::setzen);
        connect(m_einstellungsfenster, &Einstellungsfenster::anschlussWaehlenGewuenscht, this,
                &Programm::anschlussWaehlen);
    }
    return *m_einstellungsfenster;
}

Uebertragungssitzung& Programm::uebertragungssitzung() {
    if (!m_uebertragungssitzung) {
        // The engine gets its log path before the session takes ownership of it, and the new
        // session is then given the settings in force.
        auto kern = std::make_unique<::Uebertragung>();
        kern->protokollSetzen(protokollPfad(m_einstellungen.programmVerzeichnis()));
        m_uebertragungssitzung = std::make_unique<Uebertragungssitzung>(std::move(kern));
        uebertragungEinstellen();
    }
    return *m_uebertragungssitzung;
}

Uebertragungsfenster& Programm::uebertragung() {
    // The window borrows the session, which Programm owns and which outlives every window.
    if (!m_uebertragung) m_uebertragung = new Uebertragungsfenster(&editor(), m_dialoge, uebertragungssitzung());
    return *m_uebertragung;
}

Anschlussauswahl& Programm::auswahlfenster() {
    if (!m_anschlussauswahl) m_anschlussauswahl = new Anschlussauswahl(&einstellungenFenster());
    return *m_anschlussauswahl;
}

// The choice is kept at once, apart from the settings file: it belongs to this user's machine,
// not to the settings that "Abbrechen" in the settings window takes back.
void Programm::anschlussWaehlen(int comNummer) {
    const std::string wahlDatei = anschlusswahlDatei();
    // The chooser opens with the device already stored for this COM number. A result without a
    // value returns early, so nothing is written.
    const auto pfad = auswahlfenster().waehlen(
        comNummer, QFile::decodeName(QByteArray::fromStdString(gewaehltesGeraet(comNummer, wahlDatei))));
    if (!pfad) return;
    const std::string fehler = geraetWaehlen(comNummer, QFile::encodeName(*pfad).toStdString(), wahlDatei);
    // Whatever geraetWaehlen reports is shown over the settings window, and the device list is
    // redrawn whether or not there was an error.
    if (!fehler.empty()) m_dialoge.meldung(&einstellungenFenster(), QString::fromStdString(fehler));
    einstellungenFenster().geraeteZeigen();
}

void Programm::einstellungenBearbeiten() { einstellungenFenster().bearbeiten(m_einstellungen.stand()); }

void Programm::einstellungenAnwenden() {
    editor().einstellungenAnwenden();
    laufendeUebertragungEinstellen();
}

// uebertragungEinstellen dereferences the session directly, so this calls it only once a session
// exists.
void Programm::laufendeUebertragungEinstellen() {
    // A transfer that goes on after its window closed takes the new port and delay.
    if (m_uebertragungssitzung) uebertragungEinstellen();
}

std::string Programm::anschlusswahlDatei() const { return wahlDateiPfad(m_einstellungen.programmVerzeichnis()); }

void Programm::uebertragungEinstellen() {
    m_uebertragungssitzung->vorgabenSetzen(
        {m_einstellungen.werte().comNummer, m_einstellungen.werte().verzoegerung, {}, anschlusswahlDatei()});
}

void Programm::uebertragungZeigen() {
    Uebertragungsfenster& fenster = uebertragung();
    // uebertragung() has created the session by this point, and uebertragungEinstellen needs it.
    uebertragungEinstellen();  // the settings in force now, however they were changed
    fenster.modalZeigen(
        {m_dokument.felder(), m_dokument.typ().tastenZahl(), m_dokument.vorgabeModus(), m_dokument.aktuelleDatei()});
}

void Programm::starten() {
    if (istDateiArgument(m_befehlszeile)) {
        // A zero-delay timer runs the check once the event loop is running, and no window is shown
        // before it.
        QTimer::singleShot(0, this, &Programm::einzelinstanzPruefen);
    } else {
        auswahl().show();
    }
}

void Programm::einzelinstanzPruefen() {
    // When another copy holds the lock, the selection is hidden, the message is shown and the run
    // ends through beendet.
    if (Einzelinstanz::sperren(m_einstellungen.programmVerzeichnis()) == Einzelinstanz::Ergebnis::Belegt) {
        if (m_auswahl) m_auswahl->hide();
        m_dialoge.meldung(nullptr, QStringLiteral(" Programm bitte nur einmal starten! "));
        emit beendet();
        return;
    }
    // A data-file start always begins as the 32-key type; otherwise a click on the selection calls
    // ersterStart.
    if (istDateiArgument(m_befehlszeile)) ersterStart(32);
}

bool Programm::ersterStartVorbereiten(int tasten) {
    Editorfenster& e = editor();
    // The document type, fresh settings and the type folder come before the editor takes the type.
    // If that fails, the selection is still visible for another try.
    m_dokument.typSetzen(Kassentyp::ausTastenzahl(tasten));
    m_einstellungen.neuLesen();
    typOrdnerAnlegen(m_einstellungen.programmVerzeichnis(), m_einstellungen.werte().datenPfad);
    if (!e.kassentypSetzen()) return false;  // the error box was shown; a click tries again
    e.vorgabetexteEinsetzen();
    if (m_auswahl) m_auswahl->hide();
    m_dokument.vorgabeModusSetzen(false);
    // These flags are cleared after the default texts go in, so the texts do not count as an
    // unsaved change.
    m_dokument.geaendertSetzen(false);

    if (istVorgabeArgument(m_befehlszeile)) {
        m_dokument.vorgabeModusSetzen(true);
    } else if (!m_befehlszeile.isEmpty()) {
        // For "/daten/k.dat" the last slash is at 6, so schnitt is 7: "/daten/" becomes the data
        // path and "k.dat" the current file. With no slash, schnitt is 0 and the path is empty.
        const qsizetype schnitt = m_befehlszeile.lastIndexOf('/') + 1;
        m_einstellungen.datenPfadSetzen(QFile::decodeName(m_befehlszeile.left(schnitt)));
        m_dokument.aktuelleDateiSetzen(QFile::decodeName(m_befehlszeile.mid(schnitt)));
        if (!e.datenLaden(m_befehlszeile)) {
            emit beendet();  // unreadable data: no editor with half-loaded fields
            return false;
        }
        e.kassentypSetzen();
    }
    einstellungenAnwenden();
    e.raster().kassentypEinrichten(m_dokument.typ());
    return true;
}

void Programm::ersterStart(int tasten) {
    if (!ersterStartVorbereiten(tasten)) return;
    // exec blocks in its own event loop until the editor is closed. Only then does the selection
    // close and the run end.
    editor().exec();
    if (m_auswahl) m_auswahl->close();
    emit beendet();
}
