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
#include "core/dateien/SicheresSchreiben.h"
#include "core/daten/Cp1252.h"
#include "core/daten/Datendatei.h"
#include "core/einstellungen/Dialogordner.h"
#include "core/daten/Kassentyp.h"
#include "core/preise/Preis.h"
#include "core/preise/Preisfeld.h"
#include "core/preise/Tastenregeln.h"
#include "gui/Bilder.h"
#include "gui/Dialoge.h"
#include "gui/Drucken.h"
#include "gui/Tastenraster.h"

Editorfenster::Editorfenster(Dialoge& dialoge, Kassendokument& dokument, const TEinstellungen& einstellungen)
    : dialoge(dialoge), dokument(dokument), einstellungen(einstellungen) {
    Aufbauen();
}

void Editorfenster::Aufbauen() {
    setWindowTitle(QStringLiteral("TARVIK"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(612, 596);

    Logo = new QLabel(this);
    Logo->setGeometry(8, 8, 200, 64);
    Logo->setPixmap(LogoBild(200, 64));
    Typbild = new QLabel(this);
    Typbild->setGeometry(216, 4, 100, 84);

    VorgabeAnzeige = new QLabel(QStringLiteral("Vorgabe"), this);
    VorgabeAnzeige->setGeometry(322, 28, 136, 36);
    QFont gross = VorgabeAnzeige->font();
    gross.setPixelSize(28);
    gross.setBold(true);
    VorgabeAnzeige->setFont(gross);
    VorgabeAnzeige->setStyleSheet(QStringLiteral("color: red"));
    VorgabeAnzeige->hide();

    KopfBeschriftung = new QLabel(QStringLiteral("Kopf :"), this);
    KopfBeschriftung->setGeometry(8, 102, 44, 20);

    raster = new Tastenraster(this, new QLineEdit(this), dokument, einstellungen);
    for (int n = 1; n <= 225; ++n) Edit(n)->installEventFilter(this);
    Edit(1)->setGeometry(56, 98, 190, 24);
    Edit(1)->setToolTip(QStringLiteral("Kopfzeile"));
    Edit(2)->setToolTip(QStringLiteral("Normalpreis 1. Taste"));

    struct Knopf {
        QPushButton** ziel;
        const char* name;
        const char* text;
        const char* hinweis;
        void (Editorfenster::*klick)();
        QKeySequence taste;
    };
    const Knopf knoepfe[] = {
        {&LadenKnopf, "Button1", "Laden", "Datei laden", &Editorfenster::Laden, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {&SpeichernKnopf, "Button5", "Speichern", "Datei speichern", &Editorfenster::SpeichernBefehl,
         QKeySequence(Qt::CTRL | Qt::Key_S)},
        {&SendenKnopf, "Button3", "Senden", "Daten an Kasse senden", &Editorfenster::Senden, QKeySequence(Qt::Key_F5)},
        {&TextLoeschenKnopf, "Button8", "Text löschen", nullptr, &Editorfenster::TexteLoeschen, {}},
        {&DruckenKnopf, "Button10", "Drucken", nullptr, &Editorfenster::Drucken, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {&HinweisKnopf, "Button9", "Hinweis", nullptr, &Editorfenster::HinweisZeigen, {}},
        {&InfoKnopf, "Button6", "Info", "TARVIK Bonomat Rel.: 3.00", &Editorfenster::InfoZeigen, QKeySequence(Qt::Key_F1)},
        {&EinstellungKnopf, "Button7", "Einstellung", "Programmeinstellungen", &Editorfenster::EinstellungenZeigen, {}},
        {&EndeKnopf, "Button2", "Ende", "Programm beenden", &Editorfenster::Beenden, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {&VorgabeKnopf, "Button4", "Vorgabetext setzen", nullptr, &Editorfenster::VorgabetexteEinsetzen, {}},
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
        connect(b, &QPushButton::clicked, this, [this, klick = k.klick] { (this->*klick)(); });
        if (!k.taste.isEmpty())
            connect(new QShortcut(k.taste, this), &QShortcut::activated, this, [this, b] { KnopfPerTaste(b); });
        *k.ziel = b;
    }
    DruckenKnopf->setFocusPolicy(Qt::StrongFocus);
    QFont winzig = TextLoeschenKnopf->font();
    winzig.setPixelSize(4);
    TextLoeschenKnopf->setFont(winzig);
    VorgabeKnopf->hide();


    // Tab order after the fields: "Drucken" last.
    QWidget::setTabOrder(Edit(TextFeld(5, 32)), DruckenKnopf);

    BlinkTimer = new QTimer(this);
    BlinkTimer->setInterval(1000);
    connect(BlinkTimer, &QTimer::timeout, this, [this] { Blinkschritt(); });

    EinTextAnsicht();
}

// ---- Field texts ----

std::string Editorfenster::FeldText(int n) const { return dokument.Feld(n); }

void Editorfenster::FeldSetzen(int n, const std::string& cp1252) { dokument.FeldSetzen(n, cp1252); }

void Editorfenster::DatenLeeren() {
    PreiseNullen();  // the percentage rule of the prices
    dokument.Leeren();
}

FeldTexte Editorfenster::FelderLesen() const { return dokument.Felder(); }

void Editorfenster::FelderSetzen(const FeldTexte& texte) { dokument.FelderSetzen(texte); }

// ---- Commands ----

bool Editorfenster::AenderungenKlaeren() {
    if (dokument.DatenGeaendert && AenderungenAbfragen && AenderungenAbfragen() == Aenderungsabfrage::Antwort::DatenLoeschen)
        dokument.DatenGeaendert = false;
    return !dokument.DatenGeaendert;
}

QLineEdit* Editorfenster::Edit(int n) const { return raster->feld(n); }

int Editorfenster::FeldNummer(const QObject* o) const { return raster->feldNummer(o); }

void Editorfenster::KnopfPerTaste(QPushButton* knopf) {
    // A hidden button ("Laden" in default-text mode) has no command to offer.
    if (!knopf->isVisible()) return;
    // As the mouse press on the button: the field being edited runs its exit rule first.
    knopf->setFocus(Qt::MouseFocusReason);
    knopf->click();
}

void Editorfenster::Beenden() {
    if (!AenderungenKlaeren()) return;
    done(QDialog::Accepted);
}

void Editorfenster::Senden() { emit sendenGewuenscht(); }
void Editorfenster::InfoZeigen() { emit infoGewuenscht(); }
void Editorfenster::EinstellungenZeigen() { emit einstellungenGewuenscht(); }
void Editorfenster::HinweisZeigen() { emit hinweisGewuenscht(); }

void Editorfenster::Drucken() {
    DatenDrucken(dialoge, this, FelderLesen(), dokument.KeyCount, einstellungen.FuenfTexte,
                 PdfVorschlag(dokument.AktuelleDatei, einstellungen.DatenPfad));
}

void Editorfenster::TexteLoeschen() {
    if (AenderungenKlaeren()) DatenLeeren();
}

void Editorfenster::Blinkschritt() {
    static const char* const farben[] = {"red", "blue", "yellow"};
    if (BlinkStufe < 1 || BlinkStufe > 3) return;
    BlinkStufe = uint8_t(BlinkStufe % 3 + 1);
    VorgabeAnzeige->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(farben[BlinkStufe - 1])));
}

// ---- Window events ----

void Editorfenster::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) emit aktiviert();
}

void Editorfenster::closeEvent(QCloseEvent* e) {
    // The close box goes through the changed-data prompt like "Ende", and like a click on it
    // first leaves the field being edited, so that a change typed there counts.
    EndeKnopf->setFocus(Qt::MouseFocusReason);
    if (AenderungenKlaeren()) {
        done(QDialog::Rejected);
        e->accept();
    } else {
        e->ignore();
    }
}

// Escape must not close the editor; only "Ende" and the close box do.
void Editorfenster::reject() {}

// ---- Layout ----

namespace {
struct KnopfPlatz {
    int ein[2], fuenf[2];
};
void KnoepfeSetzen(Editorfenster& f, bool fuenf) {
    const std::pair<QPushButton*, KnopfPlatz> plaetze[] = {
        {f.LadenKnopf, {{464, 8}, {464, 8}}},     {f.SpeichernKnopf, {{464, 48}, {464, 48}}},
        {f.SendenKnopf, {{464, 88}, {464, 88}}},   {f.TextLoeschenKnopf, {{464, 128}, {584, 48}}},
        {f.DruckenKnopf, {{464, 168}, {584, 88}}}, {f.HinweisKnopf, {{464, 208}, {584, 8}}},
        {f.InfoKnopf, {{464, 248}, {704, 8}}},   {f.EinstellungKnopf, {{464, 288}, {704, 48}}},
        {f.EndeKnopf, {{464, 328}, {704, 88}}},
    };
    for (const auto& [knopf, platz] : plaetze) {
        const int* p = fuenf ? platz.fuenf : platz.ein;
        knopf->move(p[0], p[1]);
    }
    f.VorgabeKnopf->hide();
}
}  // namespace

void Editorfenster::EinTextAnsicht() {
    raster->einTextAnsicht();
    setFixedSize(612, height());
    KnoepfeSetzen(*this, false);
}

void Editorfenster::FuenfTextAnsicht() {
    setFixedSize(830, height());
    raster->fuenfTextAnsicht();
    KnoepfeSetzen(*this, true);
}

void Editorfenster::EinstellungenAnwenden() {
    const TEinstellungen& w = einstellungen;
    ProzentLabelSetzen(w.Prozentsatz);
    // The Bed. prices follow the normal price.
    raster->bedPreiseImTabweg(w.Prozentsatz == 0);
    if (w.FuenfTexte && !dokument.VorgabeModus)
        FuenfTextAnsicht();
    else
        EinTextAnsicht();
}

void Editorfenster::VorgabeModusLayout() {
    LadenKnopf->hide();
    VorgabeAnzeige->show();
    BlinkStufe = 1;
    VorgabeAnzeige->setStyleSheet(QStringLiteral("color: red"));
    BlinkTimer->start(1000);
    dokument.VorgabeModus = true;
    raster->vorgabeModusLayout();
}

// What the editor's fields do with keys, clicks and focus: the entry rules of prices, texts
// and the header, and where the grid's navigation step joins them.

namespace {
Preisspalte preisspalteVon(int n) { return istNormalpreisFeld(n) ? Preisspalte::Normalpreis : Preisspalte::BedPreis; }

bool FensterWechsel(Qt::FocusReason r) {
    // Focus that leaves or returns with the whole window is no entry or exit of a field.
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}
}  // namespace

bool Editorfenster::eventFilter(QObject* o, QEvent* e) {
    const int n = FeldNummer(o);
    if (!n) return QDialog::eventFilter(o, e);
    QLineEdit* feld = Edit(n);
    switch (e->type()) {
    case QEvent::KeyPress:
        return TasteInFeld(feld, static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn: {
        // Returning to the window re-enters nothing, but the window's first focus is an entry.
        if (FensterWechsel(static_cast<QFocusEvent*>(e)->reason()) && feld == betretenesFeld) break;
        verlassenErledigt = nullptr;
        raster->fokusErhalten(feld);
        PreisfeldBetreten(feld);
        break;
    }
    case QEvent::FocusOut: {
        if (FensterWechsel(static_cast<QFocusEvent*>(e)->reason())) break;
        if (verlassenErledigt == feld) {
            verlassenErledigt = nullptr;
            break;
        }
        FeldVerlassen(feld);  // the focus goes where the mouse or the program sends it
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && feld->rect().contains(m->position().toPoint()) && feld->hasFocus()) {
            const bool r = QDialog::eventFilter(o, e);
            PreisfeldKlick(feld);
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
    if (raster->layoutLaeuft()) return true;  // a hidden focus field stays focused while rows move
    QLineEdit* feld = Edit(FeldNummer(focusWidget()));
    if (!FeldNummer(focusWidget()) || !isVisible()) return QDialog::focusNextPrevChild(next);
    verlassenErledigt = feld;
    if (QLineEdit* ziel = FeldVerlassen(feld)) {
        ziel->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

QLineEdit* Editorfenster::FeldVerlassen(QLineEdit* feld) {
    const int n = FeldNummer(feld);
    if (IstPreisFeld(n)) {
        PreisfeldVerlassen(feld);
        return nullptr;
    }
    return n == 1 ? KopfVerlassen(feld) : TextfeldVerlassen(feld);
}

bool Editorfenster::TasteInFeld(QLineEdit* feld, QKeyEvent* e) {
    const int n = FeldNummer(feld);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (IstPreisFeld(n)) {
            PreisfeldVerlassen(feld);
        } else if (QLineEdit* ziel = TextfeldVerlassen(feld)) {
            verlassenErledigt = feld;
            ziel->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    const QString text = e->text();
    if (text.isEmpty() || text.front().unicode() < 32 || text.front().unicode() == 127 ||
        (e->modifiers() & Qt::ControlModifier))
        return false;  // editing and navigation keys, shortcuts: the field's own handling
    for (QChar c : text) {
        const int b = UnicodeZuCp1252(c.unicode());
        if (b < 0) continue;  // not in the register's character set
        if (IstPreisFeld(n)) {
            const PreisTaste w = PreisZeichen(FeldText(n), uint8_t(b));
            if (w.art == PreisTaste::Einfuegen)
                feld->insert(Cp1252ZuText(std::string(1, char(w.zeichen))));
            else if (w.art == PreisTaste::TextErsetzen)
                feld->setText(Cp1252ZuText(w.text));
        } else {
            feld->insert(Cp1252ZuText(TextZeichen(uint8_t(b))));
        }
    }
    return true;
}

void Editorfenster::PreisfeldBetreten(QLineEdit* feld) {
    betretenesFeld = feld;
    EingangsText = feld->text();
    raster->scrollenVergessen();
}

void Editorfenster::PreisfeldKlick(QLineEdit* feld) {
    const int n = FeldNummer(feld);
    if (IstPreisFeld(n) && klickLiestPreisNeu(tasteVonFeld(n), preisspalteVon(n))) {
        PreisfeldVerlassen(feld);
        return;
    }
    if (feld->text() == QString(12, QLatin1Char(' ')))
        feld->clear();
    else
        feld->selectAll();
}

void Editorfenster::PreisfeldVerlassen(QLineEdit* feld) {
    const int n = FeldNummer(feld);
    const int bedFeld = BedPreisFeld(tasteVonFeld(n));
    const PreisfeldAbschluss a = preisfeldVerlassen(preisspalteVon(n), FeldText(n), einstellungen.Prozentsatz, FeldText(bedFeld));
    if (a.eingabe.zuGross) dialoge.Piep();
    FeldSetzen(n, a.eingabe.text);
    if (feld->text() != EingangsText) dokument.DatenGeaendert = true;
    if (a.bedPreis) {
        if (a.bedPreisUeberschrieben) dialoge.Piep();
        FeldSetzen(bedFeld, *a.bedPreis);
    }
    raster->scrollenVergessen();
}

QLineEdit* Editorfenster::TextfeldVerlassen(QLineEdit* feld) {
    if (feld->text() != EingangsText) dokument.DatenGeaendert = true;
    QLineEdit* ziel = raster->navigationsschritt(feld);
    raster->scrollenVergessen();
    return ziel;
}

QLineEdit* Editorfenster::KopfVerlassen(QLineEdit* feld) {
    if (feld->text() != EingangsText) dokument.DatenGeaendert = true;
    QLineEdit* ziel = raster->kopfNavigation();
    raster->scrollenVergessen();
    return ziel;
}

void Editorfenster::ProzentLabelSetzen(int prozent) {
    raster->prozentAnzeigen(prozent);
}

void Editorfenster::PreiseNullen() {
    if (einstellungen.ProzentAusDatei) {
        emit prozentsatzGeaendert(0);
        ProzentLabelSetzen(0);
    }
    dokument.PreiseNullen();
}

// Register type and default data: the title and picture of the type.

QString Editorfenster::TypTitel() const {
    return Kassentyp::ausTastenzahl(dokument.KeyCount).titel();
}

void Editorfenster::KassentypSetzen() {
    setWindowTitle(TypTitel());
    Typbild->setPixmap(KassenBild(Kassentyp::ausTastenzahl(dokument.KeyCount).tastenZahl(), Typbild->width(), Typbild->height()));
    KassentypOk = true;

    const DateiLesenErgebnis r = dokument.VorgabeDatenLesen();
    if (r.status == DateiLesenErgebnis::ZuKurz || r.status == DateiLesenErgebnis::Fehler) {
        LesefehlerMelden(r.status, r.fehlertext, r.fehlernummer, Kassendokument::VorgabeDateiName(dokument.KeyCount));
        KassentypOk = false;
    }
}

void Editorfenster::VorgabetexteEinsetzen() { dokument.VorgabetexteEinsetzen(); }

// ---- Data files ----

namespace {

const QString Filter = QStringLiteral("Kassendaten(*.KAS);;AlleDateien(*.*)");
const QString Endung = QStringLiteral("KAS");

}  // namespace

void Editorfenster::LesefehlerMelden(DateiLesenErgebnis::Status status, const QString& text, int fehlernummer,
                                     const QString& datei) {
    const QString grund = status == DateiLesenErgebnis::ZuKurz ? DateiendeGrund
                          : status == DateiLesenErgebnis::KeineDatei ? QString()
                                                                     : DateifehlerGrund(fehlernummer);
    dialoge.Warnung(this, text, DateifehlerZeile(datei, grund));
}

void Editorfenster::DialogordnerMerken(const QString& datei) {
    if (const QString fehler = OrdnerMerken(datei); !fehler.isEmpty()) dialoge.Meldung(this, fehler);
}

void Editorfenster::TitelMitDatei(const QString& name) {
    setWindowTitle(TypTitel() + QStringLiteral("  [") + GrossAZ(name) + QStringLiteral("]"));
}

bool Editorfenster::LoadDaten(const QByteArray& name) {
    const Kassendokument::Ladung l = dokument.Laden(name);
    if (l.Abgelehnt()) {
        LesefehlerMelden(l.status, l.fehlertext, l.fehlernummer, QFile::decodeName(name));
        return false;
    }
    if (l.status == DateiLesenErgebnis::NichtDa) {
        PreiseNullen();  // the fields are clear; the percentage follows the zero prices
    } else {
        if (l.zuGross) dialoge.Piep();
        EingangsText = Edit(1)->text();
        if (einstellungen.ProzentAusDatei) {
            emit prozentsatzGeaendert(l.prozent);
            ProzentLabelSetzen(l.prozent);
        }
    }
    TitelMitDatei(QFile::decodeName(name));
    return true;
}

void Editorfenster::Laden() {
    if (!AenderungenKlaeren()) return;
    const QString name = dialoge.DateiOeffnen(this, QStringLiteral("Kassendaten Laden"),
                                               LadenStartordner(einstellungen.DatenPfad, dokument.KeyCount),
                                               dokument.AktuelleDatei, Filter, Endung);
    if (name.isEmpty()) return;
    DialogordnerMerken(name);
    dokument.AktuelleDatei = name;
    if (!LoadDaten(QFile::encodeName(name))) return;
    dokument.DatenGeaendert = false;
    raster->positionSetzen(15);
    Edit(1)->setFocus(Qt::OtherFocusReason);
}

void Editorfenster::SpeichernBefehl() { Speichern(); }

Editorfenster::Speicherung Editorfenster::Speichern() {
    QString ziel, sicherung;
    if (dokument.VorgabeModus) {
        ziel = Kassendokument::VorgabeDateiName(dokument.KeyCount);
        PreiseNullen();
    } else {
        const QString ordner = SpeichernStartordner(dokument.AktuelleDatei, einstellungen.DatenPfad, dokument.KeyCount);
        ziel = dialoge.DateiSpeichern(this, QStringLiteral("Kassendaten Speichern"), ordner, dokument.AktuelleDatei, Filter,
                                       Endung);
        if (ziel.isEmpty()) return Speicherung::Abgebrochen;
        if (ziel == dokument.AktuelleDatei) {
            dialoge.Piep();
            sicherung = SicherungsName(ziel);
        }
    }
    const SchreibErgebnis r = dokument.Speichern(ziel, sicherung, einstellungen.Prozentsatz);
    if (r.status != SchreibErgebnis::Ok) {
        dialoge.Warnung(this, QStringLiteral("E/A-Fehler %1").arg(r.status == SchreibErgebnis::NichtErstellt ? 103 : 101),
                        DateifehlerZeile(ziel, grundOderText(r.fehlernummer, r.fehlertext)));
        return Speicherung::Fehlgeschlagen;
    }
    // The data are safe; the user should still know that the old content is not kept.
    if (r.sicherungFehlernummer != 0) dialoge.Meldung(this, KeineSicherung(sicherung, r.sicherungFehlernummer));
    if (!dokument.VorgabeModus) {
        TitelMitDatei(ziel);
        dokument.AktuelleDatei = ziel;
        DialogordnerMerken(ziel);
    }
    return Speicherung::Geschrieben;
}
