/*
 * The editor window for one register's data. It lays out a fixed window of logo, type picture, a
 * blinking "Vorgabe" label, the field grid of Tastenraster and a column of command buttons. It
 * then routes every field's keys, focus changes and clicks through its event filter into the entry
 * and exit rules of prices, texts and the header. m_betretenesFeld, m_eingangsText and
 * m_verlassenErledigt are shared between the event filter and the Tab and Enter handling, so that
 * each exit rule runs once per exit and a change is measured against the text the field had on
 * entry. Loading, saving and printing go through Dialoge and the Kassendokument, and the window
 * follows the document's type and default-mode signals and the settings' change signal.
 */
#include "gui/Editorfenster.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QValidator>
#include "core/dateien/Dateifehler.h"
#include "core/dateien/Dateivergleich.h"
#include "core/dateien/SicheresSchreiben.h"
#include "core/daten/Cp1252.h"
#include "core/daten/Datendatei.h"
#include "core/daten/Feldklick.h"
#include "core/einstellungen/Dialogordner.h"
#include "core/preise/Preis.h"
#include "core/preise/Preisfeld.h"
#include "core/preise/Tastenregeln.h"
#include "gui/Bilder.h"
#include "gui/Dialoge.h"
#include "gui/Drucken.h"
#include "gui/Tastenraster.h"

// aufbauen runs before the connections, so every widget the slots touch already exists. Of the
// default-mode signal, only switching on changes the layout; switching off leaves the layout as it
// is.
Editorfenster::Editorfenster(Dialoge& dialoge, Kassendokument& dokument, const Einstellungshalter& einstellungen)
    : m_dialoge(dialoge), m_dokument(dokument), m_einstellungen(einstellungen) {
    aufbauen();
    connect(&dokument, &Kassendokument::typGeaendert, this, &Editorfenster::typZeigen);
    connect(&dokument, &Kassendokument::vorgabeModusGeaendert, this, [this](bool an) {
        if (an) vorgabeModusLayout();
    });
    connect(&einstellungen, &Einstellungshalter::geaendert, this, &Editorfenster::einstellungenAnwenden);
}

void Editorfenster::aufbauen() {
    setWindowTitle(QStringLiteral("TARVIK"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The height set here stays for good; einTextAnsicht and fuenfTextAnsicht change only the
    // width.
    setFixedSize(612, 596);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setGeometry(8, 8, 200, 64);
    logo->setPixmap(logoBild(200, 64));
    m_typbild = new QLabel(this);
    m_typbild->setObjectName(QStringLiteral("typbild"));
    m_typbild->setGeometry(216, 4, 100, 84);

    m_vorgabeAnzeige = new QLabel(QStringLiteral("Vorgabe"), this);
    m_vorgabeAnzeige->setObjectName(QStringLiteral("vorgabeAnzeige"));
    m_vorgabeAnzeige->setGeometry(322, 28, 136, 36);
    QFont gross = m_vorgabeAnzeige->font();
    gross.setPixelSize(28);
    gross.setBold(true);
    m_vorgabeAnzeige->setFont(gross);
    m_vorgabeAnzeige->setStyleSheet(QStringLiteral("color: red"));
    // Shown only by vorgabeModusLayout.
    m_vorgabeAnzeige->hide();

    auto* kopfBeschriftung = new QLabel(QStringLiteral("Kopf :"), this);
    kopfBeschriftung->setGeometry(8, 102, 44, 20);

    m_raster = new Tastenraster(this, new QLineEdit(this), m_dokument, m_einstellungen.werte());
    // Fields are numbered 1 to 225, and each one is filtered here, so eventFilter sees its keys,
    // focus changes and mouse releases before the field does.
    for (int n = 1; n <= 225; ++n) feld(n)->installEventFilter(this);
    feld(1)->setGeometry(56, 98, 190, 24);
    feld(1)->setToolTip(QStringLiteral("Kopfzeile"));
    feld(2)->setToolTip(QStringLiteral("Normalpreis 1. Taste"));

    knoepfeAufbauen();

    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setObjectName(QStringLiteral("blinkTimer"));
    m_blinkTimer->setInterval(1000);
    connect(m_blinkTimer, &QTimer::timeout, this, [this] { blinkschritt(); });

    einTextAnsicht();
}

void Editorfenster::knoepfeAufbauen() {
    struct Knopf {
        QPushButton** ziel;
        const char* name;
        const char* text;
        const char* hinweis;
        void (Editorfenster::*klick)();
        QKeySequence taste;
    };
    // Each entry names the member that receives the button, its object name, label, optional
    // tooltip, command and optional shortcut. An empty QKeySequence means no shortcut.
    const Knopf knoepfe[] = {
        {&m_ladenKnopf, "ladenKnopf", "Laden", "Datei laden", &Editorfenster::laden,
         QKeySequence(Qt::CTRL | Qt::Key_O)},
        {&m_speichernKnopf, "speichernKnopf", "Speichern", "Datei speichern", &Editorfenster::speichernBefehl,
         QKeySequence(Qt::CTRL | Qt::Key_S)},
        {&m_sendenKnopf, "sendenKnopf", "Senden", "Daten an Kasse senden", &Editorfenster::senden,
         QKeySequence(Qt::Key_F5)},
        {&m_textLoeschenKnopf, "textLoeschenKnopf", "Text löschen", nullptr, &Editorfenster::texteLoeschen, {}},
        {&m_druckenKnopf, "druckenKnopf", "Drucken", nullptr, &Editorfenster::drucken,
         QKeySequence(Qt::CTRL | Qt::Key_P)},
        {&m_hinweisKnopf, "hinweisKnopf", "Hinweis", nullptr, &Editorfenster::hinweisZeigen, {}},
        {&m_infoKnopf, "infoKnopf", "Info", "TARVIK Bonomat Rel.: 3.00", &Editorfenster::infoZeigen,
         QKeySequence(Qt::Key_F1)},
        {&m_einstellungKnopf,
         "einstellungKnopf",
         "Einstellung",
         "Programmeinstellungen",
         &Editorfenster::einstellungenZeigen,
         {}},
        {&m_endeKnopf, "endeKnopf", "Ende", "Programm beenden", &Editorfenster::beenden,
         QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {&m_vorgabeKnopf, "vorgabeKnopf", "Vorgabetext setzen", nullptr, &Editorfenster::vorgabetexteEinsetzen, {}},
    };
    for (const Knopf& k : knoepfe) {
        auto* b = new QPushButton(QString::fromUtf8(k.text), this);
        b->setObjectName(QString::fromLatin1(k.name));
        if (k.hinweis) b->setToolTip(QString::fromUtf8(k.hinweis));
        b->setAutoDefault(false);
        // Only "Drucken" is a Tab stop; a click still takes the focus, so the field left runs
        // its exit rule first.
        b->setFocusPolicy(Qt::ClickFocus);
        b->resize(105, 33);
        // The member-function pointer is captured by value, so each button calls its own command
        // on this window.
        connect(b, &QPushButton::clicked, this, [this, klick = k.klick] { (this->*klick)(); });
        // Shortcuts go through knopfPerTaste rather than straight to the command, so a hidden
        // button ignores its key and the field being edited is left first.
        if (!k.taste.isEmpty())
            connect(new QShortcut(k.taste, this), &QShortcut::activated, this, [this, b] { knopfPerTaste(b); });
        *k.ziel = b;
    }
    // This overrides the ClickFocus set in the loop, so that only "Drucken" is reached by Tab.
    m_druckenKnopf->setFocusPolicy(Qt::StrongFocus);
    QFont winzig = m_textLoeschenKnopf->font();
    winzig.setPixelSize(4);
    m_textLoeschenKnopf->setFont(winzig);
    m_vorgabeKnopf->hide();

    // Tab order after the fields: "Drucken" last.
    QWidget::setTabOrder(feld(textFeld(5, 32)), m_druckenKnopf);
}

// ---- Commands ----

bool Editorfenster::aenderungenKlaeren() {
    // The changed flag is cleared only when there are unsaved changes, a prompt callback is set,
    // and the answer is DatenLoeschen. Any other answer, or no callback at all, keeps the changes
    // and makes the caller stop. The result is true when nothing unsaved remains.
    if (m_dokument.geaendert() && aenderungenAbfragen &&
        aenderungenAbfragen() == Aenderungsabfrage::Antwort::DatenLoeschen)
        m_dokument.geaendertSetzen(false);
    return !m_dokument.geaendert();
}

QLineEdit* Editorfenster::feld(int n) const { return m_raster->feld(n); }

// Returns 0 for an object that is no field; eventFilter and focusNextPrevChild rely on that 0.
int Editorfenster::feldNummer(const QObject* o) const { return m_raster->feldNummer(o); }

void Editorfenster::knopfPerTaste(QPushButton* knopf) {
    // A hidden button ("Laden" in default-text mode) has no command to offer.
    if (!knopf->isVisible()) return;
    // As the mouse press on the button: the field being edited runs its exit rule first.
    knopf->setFocus(Qt::MouseFocusReason);
    // Clicking after the focus move runs the button's command through its clicked connection.
    knopf->click();
}

void Editorfenster::beenden() {
    if (!aenderungenKlaeren()) return;
    // "Ende" closes with Accepted, the close box with Rejected.
    done(QDialog::Accepted);
}

void Editorfenster::senden() { emit sendenGewuenscht(); }
void Editorfenster::infoZeigen() { emit infoGewuenscht(); }
void Editorfenster::einstellungenZeigen() { emit einstellungenGewuenscht(); }
void Editorfenster::hinweisZeigen() { emit hinweisGewuenscht(); }

void Editorfenster::drucken() {
    const Einstellungswerte& w = m_einstellungen.werte();
    // The print receives the document's fields, the type's key count, the five-text setting and a
    // PDF name derived from the current file and the data path.
    datenDrucken(m_dialoge, this, m_dokument.felder(), m_dokument.typ().tastenZahl(), w.fuenfTexte,
                 pdfVorschlag(m_dokument.aktuelleDatei(), w.datenPfad));
}

void Editorfenster::texteLoeschen() {
    if (aenderungenKlaeren()) datenLeeren();
}

void Editorfenster::datenLeeren() {
    // Prices are zeroed before the document is cleared.
    preiseNullen();  // the percentage rule of the prices
    m_dokument.leeren();
}

void Editorfenster::blinkschritt() {
    static const char* const farben[] = {"red", "blue", "yellow"};
    // Stage 0 or any value outside 1 to 3 leaves the colour alone, so the blinking runs only after
    // vorgabeModusLayout has set stage 1.
    if (m_blinkStufe < 1 || m_blinkStufe > 3) return;
    // Stages cycle 1→2→3→1. For example, stage 3 gives 3 % 3 + 1 = 1, so red follows yellow.
    m_blinkStufe = uint8_t(m_blinkStufe % 3 + 1);
    m_vorgabeAnzeige->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(farben[m_blinkStufe - 1])));
}

// ---- Window events ----

void Editorfenster::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Only the change that makes this window active sends aktiviert; losing activation sends
    // nothing.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) emit aktiviert();
}

void Editorfenster::closeEvent(QCloseEvent* e) {
    // The close box goes through the changed-data prompt like "Ende", and like a click on it
    // first leaves the field being edited, so that a change typed there counts.
    m_endeKnopf->setFocus(Qt::MouseFocusReason);
    if (aenderungenKlaeren()) {
        done(QDialog::Rejected);
        e->accept();
    } else {
        // Unsaved changes that are kept leave the window open.
        e->ignore();
    }
}

// Escape must not close the editor; only "Ende" and the close box do.
void Editorfenster::reject() {}

// ---- Layout ----

void Editorfenster::knoepfeSetzen(bool fuenf) {
    struct KnopfPlatz {
        QPushButton* knopf;
        QPoint ein, fuenf;
    };
    // In the one-text layout all buttons stand in one column at x 464, 40 pixels apart. In the
    // five-text layout they form three columns at x 464, 584 and 704, in rows at y 8, 48 and 88.
    const KnopfPlatz plaetze[] = {
        {m_ladenKnopf, {464, 8}, {464, 8}},      {m_speichernKnopf, {464, 48}, {464, 48}},
        {m_sendenKnopf, {464, 88}, {464, 88}},   {m_textLoeschenKnopf, {464, 128}, {584, 48}},
        {m_druckenKnopf, {464, 168}, {584, 88}}, {m_hinweisKnopf, {464, 208}, {584, 8}},
        {m_infoKnopf, {464, 248}, {704, 8}},     {m_einstellungKnopf, {464, 288}, {704, 48}},
        {m_endeKnopf, {464, 328}, {704, 88}},
    };
    for (const KnopfPlatz& p : plaetze) p.knopf->move(fuenf ? p.fuenf : p.ein);
    // Both layouts hide the default-text button.
    m_vorgabeKnopf->hide();
}

void Editorfenster::einTextAnsicht() {
    m_raster->einTextAnsicht();
    setFixedSize(612, height());
    knoepfeSetzen(false);
}

void Editorfenster::fuenfTextAnsicht() {
    setFixedSize(830, height());
    m_raster->fuenfTextAnsicht();
    knoepfeSetzen(true);
}

void Editorfenster::einstellungenAnwenden() {
    const Einstellungswerte& w = m_einstellungen.werte();
    prozentLabelSetzen(w.prozentsatz);
    // The Bed. prices follow the normal price.
    m_raster->bedPreiseImTabweg(w.prozentsatz == 0);
    // Default-text mode always uses the one-text view, whatever the five-text setting says.
    if (w.fuenfTexte && !m_dokument.vorgabeModus())
        fuenfTextAnsicht();
    else
        einTextAnsicht();
}

void Editorfenster::vorgabeModusLayout() {
    m_ladenKnopf->hide();
    m_vorgabeAnzeige->show();
    // Stage 1 starts the colour cycle at red, matching the style sheet set on the next line.
    m_blinkStufe = 1;
    m_vorgabeAnzeige->setStyleSheet(QStringLiteral("color: red"));
    m_blinkTimer->start(1000);
    m_raster->vorgabeModusLayout();
}

// What the editor's fields do with keys, clicks and focus: the entry rules of prices, texts
// and the header, and where the grid's navigation step joins them.

namespace {
// Any field that is not a normal-price field is treated as a Bed. price column.
Preisspalte preisspalteVon(int n) { return istNormalpreisFeld(n) ? Preisspalte::Normalpreis : Preisspalte::BedPreis; }

bool fensterWechsel(Qt::FocusReason r) {
    // Focus that leaves or returns with the whole window is no entry or exit of a field.
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}
}  // namespace

bool Editorfenster::eventFilter(QObject* o, QEvent* e) {
    const int n = feldNummer(o);
    if (!n) return QDialog::eventFilter(o, e);
    QLineEdit* f = feld(n);
    switch (e->type()) {
    case QEvent::KeyPress:
        return tasteInFeld(f, static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn: {
        // Returning to the window re-enters nothing, but the window's first focus is an entry.
        if (fensterWechsel(static_cast<QFocusEvent*>(e)->reason()) && f == m_betretenesFeld) break;
        // A new entry cancels any pending skip, so a stale mark cannot swallow a later exit.
        m_verlassenErledigt = nullptr;
        m_raster->fokusErhalten(f);
        feldBetreten(f);
        break;
    }
    case QEvent::FocusOut: {
        if (fensterWechsel(static_cast<QFocusEvent*>(e)->reason())) break;
        // Tab or Enter has already run this field's exit rule; the mark is used up here so that
        // the next FocusOut runs normally.
        if (m_verlassenErledigt == f) {
            m_verlassenErledigt = nullptr;
            break;
        }
        feldVerlassen(f);  // the focus goes where the mouse or the program sends it
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Only a left release inside a field that already has the focus counts as a click. The
        // release that gave the field its focus on press also qualifies, because the field already
        // has the focus by then.
        if (m->button() == Qt::LeftButton && f->rect().contains(m->position().toPoint()) && f->hasFocus()) {
            const bool r = QDialog::eventFilter(o, e);
            feldKlick(f);
            return r;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

bool Editorfenster::focusNextPrevChild(bool next) {
    // Tab is swallowed while the grid moves rows.
    if (m_raster->layoutLaeuft()) return true;  // a hidden focus field stays focused while rows move
    QLineEdit* f = feld(feldNummer(focusWidget()));
    if (!feldNummer(focusWidget()) || !isVisible()) return QDialog::focusNextPrevChild(next);
    // Marks the exit as done before it runs, so the FocusOut that the new focus causes does not
    // run it again.
    m_verlassenErledigt = f;
    if (QLineEdit* ziel = feldVerlassen(f)) {
        ziel->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Price fields, and text exits without a target, fall back to Qt's normal Tab chain.
    return QDialog::focusNextPrevChild(next);
}

QLineEdit* Editorfenster::feldVerlassen(QLineEdit* f) {
    const int n = feldNummer(f);
    if (istPreisFeld(n)) {
        preisfeldVerlassen(f);
        return nullptr;
    }
    // Field 1 is the header; every other non-price field is a text field.
    return n == 1 ? kopfVerlassen(f) : textfeldVerlassen(f);
}

bool Editorfenster::tasteInFeld(QLineEdit* f, QKeyEvent* e) {
    const int n = feldNummer(f);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter on a price field rewrites it in place, and the focus stays there.
        if (istPreisFeld(n)) {
            preisfeldVerlassen(f);
        } else if (QLineEdit* ziel = textfeldVerlassen(f)) {
            m_verlassenErledigt = f;
            ziel->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    const QString text = e->text();
    // Only the first character decides whether the key is plain typing.
    if (text.isEmpty() || text.front().unicode() < 32 || text.front().unicode() == 127 ||
        (e->modifiers() & Qt::ControlModifier))
        return false;  // editing and navigation keys, shortcuts: the field's own handling
    for (QChar c : text) {
        const int b = unicodeZuCp1252(c.unicode());
        if (b < 0) continue;  // not in the register's character set
        if (istPreisFeld(n)) {
            // The price rule sees the field's current document text. Any result other than
            // Einfuegen or TextErsetzen drops the character.
            const PreisTaste w = preisZeichen(m_dokument.feld(n), uint8_t(b));
            if (w.art == PreisTaste::Einfuegen)
                f->insert(cp1252ZuText(std::string(1, char(w.zeichen))));
            else if (w.art == PreisTaste::TextErsetzen)
                f->setText(cp1252ZuText(w.text));
        } else {
            f->insert(cp1252ZuText(textZeichen(uint8_t(b))));
        }
    }
    // Printable keys are always consumed, even when no character could be mapped or the price rule
    // dropped it.
    return true;
}

void Editorfenster::feldBetreten(QLineEdit* f) {
    m_betretenesFeld = f;
    // The entry text is the baseline against which aenderungVermerken measures a change.
    m_eingangsText = f->text();
    m_raster->scrollenVergessen();
}

void Editorfenster::feldKlick(QLineEdit* f) {
    const int n = feldNummer(f);
    // The decision depends on the field number and its current text.
    switch (feldklick(n, m_dokument.feld(n))) {
    case Feldklick::PreisNeuLesen:
        preisfeldVerlassen(f);
        break;
    case Feldklick::Leeren:
        f->clear();
        break;
    case Feldklick::Markieren:
        f->selectAll();
        break;
    }
}

void Editorfenster::aenderungVermerken(QLineEdit* f) {
    // This can only set the changed flag; returning to the entry text does not clear it.
    if (f->text() != m_eingangsText) m_dokument.geaendertSetzen(true);
}

void Editorfenster::preisfeldVerlassen(QLineEdit* f) {
    const int n = feldNummer(f);
    // The Bed. field belongs to the same key as field n.
    const int bedFeld = bedPreisFeld(tasteVonFeld(n));
    // The shared rule returns the cleaned entry, plus a Bed. price only when that field is to be
    // rewritten, and whether that rewrite replaces a different value.
    const PreisfeldAbschluss a = ::preisfeldVerlassen(preisspalteVon(n), m_dokument.feld(n),
                                                      m_einstellungen.werte().prozentsatz, m_dokument.feld(bedFeld));
    if (a.eingabe.zuGross) m_dialoge.piep();
    // The cleaned text is stored before the change check, so a rewrite from formatting alone also
    // counts as a change.
    m_dokument.feldSetzen(n, a.eingabe.text);
    aenderungVermerken(f);
    if (a.bedPreis) {
        if (a.bedPreisUeberschrieben) m_dialoge.piep();
        m_dokument.feldSetzen(bedFeld, *a.bedPreis);
    }
    m_raster->scrollenVergessen();
}

QLineEdit* Editorfenster::textfeldVerlassen(QLineEdit* f) {
    aenderungVermerken(f);
    // The grid decides the next field; a null result leaves the focus choice to the caller.
    QLineEdit* ziel = m_raster->navigationsschritt(f);
    m_raster->scrollenVergessen();
    return ziel;
}

QLineEdit* Editorfenster::kopfVerlassen(QLineEdit* f) {
    aenderungVermerken(f);
    QLineEdit* ziel = m_raster->kopfNavigation();
    m_raster->scrollenVergessen();
    return ziel;
}

void Editorfenster::prozentLabelSetzen(int prozent) { m_raster->prozentAnzeigen(prozent); }

void Editorfenster::preiseNullen() {
    // A zero percentage is sent only when the percentage comes from the data file.
    if (m_einstellungen.werte().prozentAusDatei) {
        emit prozentsatzGeaendert(0);
        prozentLabelSetzen(0);
    }
    m_dokument.preiseNullen();
}

// Register type and default data: the title and picture of the type.

QString Editorfenster::typTitel() const { return m_dokument.typ().titel(); }

void Editorfenster::typZeigen() {
    setWindowTitle(typTitel());
    m_typbild->setPixmap(kassenBild(m_dokument.typ().tastenZahl(), m_typbild->width(), m_typbild->height()));
}

bool Editorfenster::kassentypSetzen() {
    typZeigen();
    const DateiLesenErgebnis r = m_dokument.vorgabeDatenLesen();
    // Only ZuKurz and Fehler count as failure; any other status, including a missing file,
    // succeeds.
    if (r.status != DateiLesenErgebnis::ZuKurz && r.status != DateiLesenErgebnis::Fehler) return true;
    lesefehlerMelden(r.status, r.fehlertext, r.fehlernummer, m_dokument.typ().vorgabeDateiName());
    return false;
}

void Editorfenster::vorgabetexteEinsetzen() { m_dokument.vorgabetexteEinsetzen(); }

// ---- Data files ----

namespace {

const QString filter = QStringLiteral("Kassendaten(*.KAS);;AlleDateien(*.*)");
const QString endung = QStringLiteral("KAS");

}  // namespace

void Editorfenster::lesefehlerMelden(DateiLesenErgebnis::Status status, const QString& text, int fehlernummer,
                                     const QString& datei) {
    // A file that is too short is reported with the end-of-file reason, a missing file with no
    // reason, and any other failure with the reason for its error number.
    const QString grund = status == DateiLesenErgebnis::ZuKurz       ? dateiendeGrund
                          : status == DateiLesenErgebnis::KeineDatei ? QString()
                                                                     : dateifehlerGrund(fehlernummer);
    m_dialoge.warnung(this, text, dateifehlerZeile(datei, grund));
}

void Editorfenster::dialogordnerMerken(const QString& datei) {
    // An empty result from ordnerMerken means the folder was stored; any other text is shown.
    if (const QString fehler = ordnerMerken(m_einstellungen.programmVerzeichnis(), datei); !fehler.isEmpty())
        m_dialoge.meldung(this, fehler);
}

void Editorfenster::titelMitDatei(const QString& name) {
    setWindowTitle(typTitel() + QStringLiteral("  [") + grossAz(name) + QStringLiteral("]"));
}

bool Editorfenster::datenLaden(const QByteArray& name) {
    const Kassendokument::Ladung l = m_dokument.laden(name);
    if (l.abgelehnt()) {
        lesefehlerMelden(l.status, l.fehlertext, l.fehlernummer, QFile::decodeName(name));
        return false;
    }
    if (l.status == DateiLesenErgebnis::NichtDa) {
        // The name still goes into the title, even though no file was read.
        preiseNullen();  // the fields are clear; the percentage follows the zero prices
    } else {
        if (l.zuGross) m_dialoge.piep();
        // The header field is the field entered after the load, so its loaded text becomes the new
        // baseline.
        m_eingangsText = feld(1)->text();
        if (m_einstellungen.werte().prozentAusDatei) {
            emit prozentsatzGeaendert(l.prozent);
            prozentLabelSetzen(l.prozent);
        }
    }
    titelMitDatei(QFile::decodeName(name));
    return true;
}

void Editorfenster::laden() {
    if (!aenderungenKlaeren()) return;
    const QString name = m_dialoge.dateiOeffnen(
        this, QStringLiteral("Kassendaten Laden"),
        ladenStartordner(m_einstellungen.programmVerzeichnis(), m_einstellungen.werte().datenPfad, m_dokument.typ()),
        m_dokument.aktuelleDatei(), filter, endung);
    if (name.isEmpty()) return;
    // The folder and the current file are recorded before the load, so they stay set even when the
    // load is refused.
    dialogordnerMerken(name);
    m_dokument.aktuelleDateiSetzen(name);
    if (!datenLaden(QFile::encodeName(name))) return;
    m_dokument.geaendertSetzen(false);
    m_raster->positionSetzen(15);
    feld(1)->setFocus(Qt::OtherFocusReason);
}

void Editorfenster::speichernBefehl() { speichern(); }

Editorfenster::Speicherung Editorfenster::speichern() {
    QString ziel, sicherung;
    if (m_dokument.vorgabeModus()) {
        ziel = m_dokument.typ().vorgabeDateiName();
        // Default data are always stored with zero prices.
        preiseNullen();
    } else {
        const QString ordner = speichernStartordner(m_einstellungen.programmVerzeichnis(), m_dokument.aktuelleDatei(),
                                                    m_einstellungen.werte().datenPfad, m_dokument.typ());
        ziel = m_dialoge.dateiSpeichern(this, QStringLiteral("Kassendaten Speichern"), ordner,
                                        m_dokument.aktuelleDatei(), filter, endung);
        if (ziel.isEmpty()) return Speicherung::Abgebrochen;
        // Saving over the current file beeps and names a backup for the old content.
        if (gleicherDateiname(ziel, m_dokument.aktuelleDatei())) {
            m_dialoge.piep();
            sicherung = sicherungsName(ziel);
        }
    }
    const SchreibErgebnis r = m_dokument.speichern(ziel, sicherung, m_einstellungen.werte().prozentsatz);
    if (r.status != SchreibErgebnis::Ok) {
        m_dialoge.warnung(this,
                          QStringLiteral("E/A-Fehler %1").arg(r.status == SchreibErgebnis::NichtErstellt ? 103 : 101),
                          dateifehlerZeile(ziel, grundOderText(r.fehlernummer, r.fehlertext)));
        return Speicherung::Fehlgeschlagen;
    }
    // The data are safe; the user should still know that the old content is not kept.
    if (r.sicherungFehlernummer != 0) m_dialoge.meldung(this, keineSicherung(sicherung, r.sicherungFehlernummer));
    // In default mode the title, the current file and the remembered folder stay as they were.
    if (!m_dokument.vorgabeModus()) {
        titelMitDatei(ziel);
        m_dokument.aktuelleDateiSetzen(ziel);
        dialogordnerMerken(ziel);
    }
    return Speicherung::Geschrieben;
}
