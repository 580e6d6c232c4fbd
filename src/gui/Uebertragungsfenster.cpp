/*
 * Builds the transfer dialog's labels, progress bar and two buttons at fixed positions, then ties
 * them to the borrowed session so that the session alone drives what is shown. modalZeigen clears
 * the once-per-opening flag, activates the session with the order and runs the dialog modally.
 * "Senden" calls the session's starten directly, and the session answers with phaseGeaendert,
 * which phaseZeigen turns into the lines of each phase, and beendet, which ergebnisZeigen turns
 * into a success or failure view. "Abbrechen" rejects, and done, the common end of every close,
 * stops the session.
 */
#include "gui/Uebertragungsfenster.h"
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <utility>
#include "core/uebertragung/Anschluss.h"
#include "gui/Dialoge.h"

namespace {

// A label at x 16 and 448 wide, whose height is the font's pixel size plus 10; a 16 px font at y
// 44 gives a label from 44 to 70, leaving 2 px before the next row at 72.
QLabel* zeile(QWidget* eltern, const QString& name, int y, int pixel) {
    auto* l = new QLabel(eltern);
    l->setObjectName(name);
    l->setGeometry(16, y, 448, pixel + 10);
    QFont f = l->font();
    f.setPixelSize(pixel);
    l->setFont(f);
    return l;
}

// Every button sits on the row at y 222 and is 100×28; "Senden" at x 136 and "Abbrechen" at x 248
// leave a 12 px gap between them.
QPushButton* knopf(QWidget* eltern, const QString& name, const QString& text, int x) {
    auto* k = new QPushButton(text, eltern);
    k->setObjectName(name);
    k->setGeometry(x, 222, 100, 28);
    return k;
}

}  // namespace

Uebertragungsfenster::Uebertragungsfenster(QWidget* parent, Dialoge& dialoge, Uebertragungssitzung& sitzung)
    : QDialog(parent), m_dialoge(dialoge), m_sitzung(sitzung) {
    setWindowTitle(QStringLiteral("Datenübertragung"));
    // No close box or system menu: "Abbrechen"/"Beenden" closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(480, 266);
    // The parts must exist before connecting, since the lambdas in sitzungVerbinden dereference
    // the widget pointers.
    teileAnlegen();
    sitzungVerbinden();
}

void Uebertragungsfenster::teileAnlegen() {
    m_statuszeile = zeile(this, QStringLiteral("statuszeile"), 16, 16);
    m_anleitung1 = zeile(this, QStringLiteral("anleitung1"), 44, 16);
    m_anleitung2 = zeile(this, QStringLiteral("anleitung2"), 72, 16);
    m_anleitung2->setText(QStringLiteral("Summentaste drücken."));
    m_anleitung3 = zeile(this, QStringLiteral("anleitung3"), 100, 16);
    m_anleitung3->setText(QStringLiteral("Im Display steht: -empfangsbereit-"));
    m_warnzeile = zeile(this, QStringLiteral("warnzeile"), 128, 13);
    m_warnzeile->setStyleSheet(QStringLiteral("color: red"));
    m_ursachenzeile = new QLabel(this);
    m_ursachenzeile->setObjectName(QStringLiteral("ursachenzeile"));
    m_ursachenzeile->setGeometry(16, 150, 448, 32);
    m_ursachenzeile->setWordWrap(true);
    m_ursachenzeile->setStyleSheet(QStringLiteral("color: red"));
    m_ursachenzeile->hide();

    m_fortschritt = new QProgressBar(this);
    m_fortschritt->setObjectName(QStringLiteral("fortschritt"));
    m_fortschritt->setGeometry(16, 188, 368, 20);
    m_fortschritt->setRange(0, 100);
    m_fortschritt->setValue(0);
    m_fortschritt->setFormat(QStringLiteral("%p %"));
    m_restzeit = new QLabel(this);
    m_restzeit->setObjectName(QStringLiteral("restzeit"));
    m_restzeit->setGeometry(392, 188, 72, 20);
    m_restzeit->hide();

    // Created without a caption; bereitZeigen gives it "Senden" once the session reports the phase
    // Bereit.
    m_sendenKnopf = knopf(this, QStringLiteral("sendenKnopf"), QString(), 136);
    m_abbrechenKnopf = knopf(this, QStringLiteral("abbrechenKnopf"), QStringLiteral("Abbrechen"), 248);
    connect(m_sendenKnopf, &QPushButton::clicked, &m_sitzung, &Uebertragungssitzung::starten);
    connect(m_abbrechenKnopf, &QPushButton::clicked, this, &QDialog::reject);
}

void Uebertragungsfenster::sitzungVerbinden() {
    using S = Uebertragungssitzung;
    connect(&m_sitzung, &S::phaseGeaendert, this, &Uebertragungsfenster::phaseZeigen);
    connect(&m_sitzung, &S::beendet, this, &Uebertragungsfenster::ergebnisZeigen);
    // The maximum is set before the value, because QProgressBar ignores a value outside its
    // current range; with an old maximum of 100, a new one of 5000 and a position of 2000, setting
    // the value first would leave the bar where it was.
    connect(&m_sitzung, &S::fortschrittGeaendert, this, [this](int position, int maximum) {
        m_fortschritt->setMaximum(maximum);
        m_fortschritt->setValue(position);
        restzeitZeigen();
    });
    connect(&m_sitzung, &S::anschlussGeprueft, this, [this](const QString& ursache) {
        m_ursachenzeile->setText(ursache);
        m_ursachenzeile->setVisible(!ursache.isEmpty());
    });
    connect(&m_sitzung, &S::protokollNichtGeschrieben, this, [this](const QString& meldung) {
        // std::exchange stores true and returns the old flag, so only the first report of an
        // opening shows a message; modalZeigen clears the flag again.
        if (std::exchange(m_protokollfehlerGemeldet, true)) return;
        m_dialoge.meldung(this, meldung);
    });
    connect(&m_sitzung, &S::kasseBestaetigt, this, [this] {
        m_warnzeile->setText(QStringLiteral("Kasse programmiert !!!"));
        m_warnzeile->show();
        m_sendenKnopf->show();  // disabled, with the caption of the last attempt
    });
}

void Uebertragungsfenster::modalZeigen(const Sendeauftrag& auftrag) {
    // Cleared before activation, so that a log failure reported while the session activates is
    // still shown.
    m_protokollfehlerGemeldet = false;
    m_sitzung.aktivieren(auftrag);
    exec();
}

void Uebertragungsfenster::done(int ergebnis) {
    m_sitzung.abbrechen();  // after a complete transfer there is nothing to stop
    QDialog::done(ergebnis);
}

// Called on every progress update; the text comes from the session's remaining seconds through
// restzeitText.
void Uebertragungsfenster::restzeitZeigen() { m_restzeit->setText(restzeitText(m_sitzung.restsekunden())); }

void Uebertragungsfenster::kabelHinweis() {
    const Uebertragung::Vorgaben& v = m_sitzung.vorgaben();
    const int com = v.comNummer;
    // With no device name for the port the sentence leaves out the parentheses, e.g.
    // "Verbindungskabel an Kasse und COM 3 anschließen."
    const QString geraet = QString::fromStdString(genanntesGeraet(com, v.wahlDatei));
    m_statuszeile->setText(
        geraet.isEmpty()
            ? QStringLiteral("Verbindungskabel an Kasse und COM %1 anschließen.").arg(com)
            : QStringLiteral("Verbindungskabel an Kasse und COM %1 (%2) anschließen.").arg(com).arg(geraet));
}

// An attempt that failed: the instructions again, the reason in red, and "Wiederholen".
void Uebertragungsfenster::fehlschlagZeigen(const QString& grund) {
    // Rewrites the status line through kabelHinweis and shows the three instruction lines;
    // anleitung1 keeps the text bereitZeigen gave it.
    anleitungZeigen();
    m_warnzeile->setText(grund);
    m_warnzeile->show();
    m_sendenKnopf->setText(QStringLiteral("Wiederholen"));
    m_sendenKnopf->setEnabled(true);
    // After a failure Enter presses "Abbrechen"; "Wiederholen" is enabled but must be chosen.
    m_abbrechenKnopf->setFocus();
    m_dialoge.piep();
}

void Uebertragungsfenster::anleitungZeigen() {
    kabelHinweis();
    m_anleitung1->show();
    m_anleitung2->show();
    m_anleitung3->show();
}

void Uebertragungsfenster::bereitZeigen() {
    // anleitungZeigen runs first, then the first instruction line gets its text.
    anleitungZeigen();
    m_anleitung1->setText(QStringLiteral("Kasse auf Datenübertragung stellen und grüne"));
    m_warnzeile->hide();
    m_ursachenzeile->hide();  // until the port's new opening reports
    m_sendenKnopf->setText(QStringLiteral("Senden"));
    m_sendenKnopf->setEnabled(true);
    m_sendenKnopf->show();
    m_sendenKnopf->setFocus();
    m_abbrechenKnopf->setText(QStringLiteral("Abbrechen"));
    m_restzeit->hide();
}

void Uebertragungsfenster::fertigZeigen() {
    m_sendenKnopf->hide();
    m_abbrechenKnopf->setText(QStringLiteral("Beenden"));
    m_abbrechenKnopf->setFocus();
    m_statuszeile->setText(QStringLiteral("Daten übertragen und"));
    m_anleitung1->setText(QStringLiteral("Kasse programmiert !"));
    m_anleitung1->show();
    m_warnzeile->hide();
    m_restzeit->hide();
}

void Uebertragungsfenster::phaseZeigen(Uebertragung::Phase phase) {
    using P = Uebertragung::Phase;
    switch (phase) {
    case P::Bereit:
        bereitZeigen();
        break;
    case P::Zusammenstellen:
        // Stays disabled through the attempt, so a second start cannot begin; bereitZeigen and
        // fehlschlagZeigen enable it again.
        m_sendenKnopf->setEnabled(false);
        m_statuszeile->setText(QStringLiteral("Datensatz zusammenstellen"));
        m_anleitung1->hide();
        m_anleitung2->hide();
        m_anleitung3->hide();
        m_warnzeile->hide();
        m_ursachenzeile->hide();
        break;
    case P::Verbinden:
        m_statuszeile->setText(QStringLiteral("Verbindung zur Kasse aufnehmen"));
        break;
    case P::Senden:
        m_statuszeile->setText(QStringLiteral("Daten werden übertragen"));
        m_restzeit->show();
        break;
    default:
        break;  // the ends of a run show as its result
    }
}

void Uebertragungsfenster::ergebnisZeigen(Uebertragungssitzung::Ergebnis ergebnis) {
    using E = Uebertragungssitzung::Ergebnis;
    switch (ergebnis) {
    case E::Erfolg:
    // An unconfirmed transfer shows the same finished view as a confirmed one.
    case E::Unbestaetigt:
        fertigZeigen();
        break;
    case E::KeineAntwort:
    // A port failure and a missing answer show the same reason.
    case E::Anschlussfehler:
        fehlschlagZeigen(QStringLiteral("Kasse hat nicht geantwortet"));
        break;
    case E::VerbindungVerloren:
        m_restzeit->hide();
        fehlschlagZeigen(QStringLiteral("Übertragung abgebrochen: Verbindung zur Kasse verloren."));
        break;
    // Only the remaining time is hidden; the other lines keep what the last phase showed.
    case E::Abgebrochen:
        m_restzeit->hide();
        break;
    }
}
