/*
 * Builds the settings dialog with fixed geometry and keeps its controls and an edited copy of the
 * settings in step. Each control's change signal writes its value into m_kopie and sets the
 * changed flag, while anzeigen writes the copy back into the controls with their signals blocked,
 * so showing a state never marks it changed. bearbeiten loads a state, refreshes the device labels
 * and runs the dialog modally. Ok closes only after sichern succeeds, Abbrechen re-reads the file
 * into the copy before rejecting, and every close passes through done, which emits the copy as
 * geschlossen.
 */
#include "gui/Einstellungsfenster.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>
#include "core/dateien/Dateifehler.h"
#include "core/uebertragung/Anschluss.h"
#include "gui/Dialoge.h"

namespace {

// Fixed window size in pixels; the button row at y 232 lies below the Eingaben group, which ends
// at 128 + 89 = 217.
constexpr int breite = 329;
constexpr int hoehe = 299;
constexpr int knoepfeOben = 232;
// With the Eingaben group hidden in default-text mode, the buttons move up to where that group
// began (y 128) and the window shrinks to a height of 195.
constexpr int vorgabeKnoepfeOben = 128;
constexpr int vorgabeHoehe = 195;

// The style's menu background, used to tint the percentage field while its value comes from each
// data file.
QColor menufarbe() { return QApplication::palette("QMenu").color(QPalette::Window); }

// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename T>
T* benannt(T* teil, const char* name) {
    teil->setObjectName(QString::fromLatin1(name));
    return teil;
}

}  // namespace

// m_anschlusswahl is built from m_programmVerzeichnis, which works only because that member is
// declared earlier in the class and so is initialised first.
Einstellungsfenster::Einstellungsfenster(QWidget* parent, Dialoge& dialoge, QString programmVerzeichnis)
    : QDialog(parent),
      m_dialoge(dialoge),
      m_programmVerzeichnis(std::move(programmVerzeichnis)),
      m_anschlusswahl(wahlDateiPfad(m_programmVerzeichnis)) {
    setWindowTitle(QStringLiteral("Einstellungen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(breite, hoehe);
    schnittstelleAufbauen();
    eingabenAufbauen();
    knoepfeAufbauen();
    // The controls must all exist before anzeigen fills them from the copy and before
    // geraeteZeigen writes into the device labels.
    anzeigen();
    geraeteZeigen();
}

void Einstellungsfenster::schnittstelleAufbauen() {
    m_schnittstellenGruppe = benannt(new QGroupBox(QStringLiteral("Schnittstelle"), this), "schnittstellenGruppe");
    m_schnittstellenGruppe->setGeometry(8, 8, 313, 113);
    static const char* const portNamen[] = {"com1Knopf", "com2Knopf", "com3Knopf", "com4Knopf"};
    static const char* const geraeteNamen[] = {"geraet1", "geraet2", "geraet3", "geraet4"};
    for (int n = 1; n <= 4; ++n) {
        QRadioButton* p =
            benannt(new QRadioButton(QStringLiteral("COM %1").arg(n), m_schnittstellenGruppe), portNamen[n - 1]);
        // Buttons stand 72 px apart: COM 3 gets x = 16 + 72 · 2 = 160; the device label below it
        // uses the same x.
        p->setGeometry(16 + 72 * (n - 1), 28, 65, 20);
        // The button being switched off also emits toggled(false); returning on it means one click
        // records one number and marks the copy changed once.
        connect(p, &QRadioButton::toggled, this, [this, n](bool an) {
            if (!an) return;
            m_kopie.werte.comNummer = n;
            aenderungVermerken();
        });
        m_ports[size_t(n - 1)] = p;
    }
    for (int n = 1; n <= 4; ++n) {
        QLabel* l = benannt(new QLabel(m_schnittstellenGruppe), geraeteNamen[n - 1]);
        l->setGeometry(16 + 72 * (n - 1), 48, 70, 16);
        QFont klein = l->font();
        klein.setPixelSize(10);
        l->setFont(klein);
        m_geraete[size_t(n - 1)] = l;
    }
    auto* beschriftung = new QLabel(QStringLiteral("Verzögerungszeit :"), m_schnittstellenGruppe);
    beschriftung->setGeometry(16, 72, 137, 20);
    // The delay accepts 1 to 9999; the percentage field below accepts 0 to 100.
    m_verzoegerungFeld = benannt(new Zahlenfeld(1, 9999, m_schnittstellenGruppe), "verzoegerungFeld");
    m_verzoegerungFeld->setGeometry(160, 70, 73, 24);
    connect(m_verzoegerungFeld, &QSpinBox::valueChanged, this, [this](int v) {
        m_kopie.werte.verzoegerung = v;
        aenderungVermerken();
    });
}

void Einstellungsfenster::eingabenAufbauen() {
    m_eingabenGruppe = benannt(new QGroupBox(QStringLiteral("Eingaben"), this), "eingabenGruppe");
    m_eingabenGruppe->setGeometry(8, 128, 313, 89);
    auto* beschriftung = new QLabel(QStringLiteral("Prozentsatz für Bed.-Preis :"), m_eingabenGruppe);
    beschriftung->setGeometry(16, 28, 177, 20);
    m_prozentFeld = benannt(new Zahlenfeld(0, 100, m_eingabenGruppe), "prozentFeld");
    m_prozentFeld->setGeometry(200, 26, 57, 24);
    connect(m_prozentFeld, &QSpinBox::valueChanged, this, [this](int v) {
        m_kopie.werte.prozentsatz = v;
        aenderungVermerken();
    });
    m_fuenfTexteFeld = benannt(new QCheckBox(QStringLiteral("5 Texte"), m_eingabenGruppe), "fuenfTexteFeld");
    m_fuenfTexteFeld->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
    m_fuenfTexteFeld->setGeometry(16, 58, 97, 20);
    connect(m_fuenfTexteFeld, &QCheckBox::toggled, this, [this](bool an) {
        m_kopie.werte.fuenfTexte = an;
        aenderungVermerken();
    });
}

void Einstellungsfenster::knoepfeAufbauen() {
    m_abbrechenKnopf = benannt(new QPushButton(QStringLiteral("Abbrechen"), this), "abbrechenKnopf");
    m_abbrechenKnopf->setGeometry(8, knoepfeOben, 89, 25);
    connect(m_abbrechenKnopf, &QPushButton::clicked, this, [this] { abbrechen(); });
    m_anschlussKnopf = benannt(new QPushButton(QStringLiteral("Anschluss wählen …"), this), "anschlussKnopf");
    m_anschlussKnopf->setGeometry(103, knoepfeOben, 123, 25);
    // Sends the COM number currently selected in the copy, which need not be saved yet.
    connect(m_anschlussKnopf, &QPushButton::clicked, this,
            [this] { emit anschlussWaehlenGewuenscht(m_kopie.werte.comNummer); });
    m_okKnopf = benannt(new QPushButton(QStringLiteral("Ok"), this), "okKnopf");
    m_okKnopf->setGeometry(232, knoepfeOben, 89, 25);
    connect(m_okKnopf, &QPushButton::clicked, this, [this] { ok(); });
}

// Long names (the stable ones under /dev/serial/by-id/) are shortened in the middle; the
// whole path is the label's tool tip.
void Einstellungsfenster::geraeteZeigen() {
    for (int n = 1; n <= 4; ++n) {
        QLabel* l = m_geraete[size_t(n - 1)];
        // The device path is decoded with the system's file-name encoding, then shortened to fit
        // the 70 px label.
        const QString pfad = QFile::decodeName(QByteArray::fromStdString(geraetePfad(n, m_anschlusswahl)));
        l->setText(l->fontMetrics().elidedText(pfad, Qt::ElideMiddle, l->width()));
        l->setToolTip(pfad);
    }
}

// A number outside 1..4, such as 0 or 7, is clamped to 1 or 4, so anzeigen always has a button to
// check.
QRadioButton* Einstellungsfenster::port(int nummer) const { return m_ports[size_t(std::clamp(nummer, 1, 4) - 1)]; }

void Einstellungsfenster::anzeigen() {
    // Blocking all seven controls keeps their change handlers from running while they are filled,
    // which would otherwise set the changed flag on a state that was only shown.
    const QSignalBlocker b1(m_ports[0]), b2(m_ports[1]), b3(m_ports[2]), b4(m_ports[3]), b5(m_verzoegerungFeld),
        b6(m_prozentFeld), b7(m_fuenfTexteFeld);
    const Einstellungswerte& w = m_kopie.werte;
    port(w.comNummer)->setChecked(true);
    m_verzoegerungFeld->setValue(w.verzoegerung);
    m_prozentFeld->setValue(w.prozentsatz);
    m_fuenfTexteFeld->setChecked(w.fuenfTexte);
    // The percentage then comes with each data file: the field says so by its colour.
    QPalette farben = m_prozentFeld->palette();
    // The style's own base colour for this field is taken, not the palette just copied, so a field
    // tinted earlier returns to normal.
    farben.setColor(QPalette::Base,
                    w.prozentAusDatei ? menufarbe() : QApplication::palette(m_prozentFeld).color(QPalette::Base));
    m_prozentFeld->setPalette(farben);
}

void Einstellungsfenster::uebernehmen(const Einstellungsstand& stand) {
    m_kopie = stand;
    anzeigen();
}

Einstellungsstand Einstellungsfenster::bearbeiten(const Einstellungsstand& stand) {
    uebernehmen(stand);
    geraeteZeigen();  // another copy of the program may have chosen a device meanwhile
    // exec returns only after done has run, so m_kopie here is the state that geschlossen just
    // reported.
    exec();
    return m_kopie;
}

void Einstellungsfenster::dateiNeuLesen() {
    // The file is read into a copy of the current state, so values it does not hold keep what the
    // copy had.
    Einstellungsstand stand = m_kopie;
    einstellungenNeuLesen(m_programmVerzeichnis, stand);
    uebernehmen(stand);
}

bool Einstellungsfenster::sichern() {
    // Saving works on a copy: on failure m_kopie keeps the edits and the window stays open; on
    // success the state as einstellungenSichern left it becomes the copy.
    Einstellungsstand stand = m_kopie;
    const SchreibErgebnis r = einstellungenSichern(m_programmVerzeichnis, stand);
    if (r.status != SchreibErgebnis::Ok) {
        // The system's text first, then which file and why, as for the data files.
        m_dialoge.warnung(this, r.fehlertext,
                          dateifehlerZeile(einstellungenDateiPfad(m_programmVerzeichnis),
                                           grundOderText(r.fehlernummer, r.fehlertext)));
        return false;
    }
    uebernehmen(stand);
    return true;
}

void Einstellungsfenster::vorgabeModusLayout() {
    m_eingabenGruppe->hide();
    // Only the y changes; each button keeps its x.
    for (QPushButton* b : {m_abbrechenKnopf, m_anschlussKnopf, m_okKnopf}) b->move(b->x(), vorgabeKnoepfeOben);
    setFixedSize(width(), vorgabeHoehe);
}

void Einstellungsfenster::abbrechen() {
    // Re-reading first makes done report the file's values rather than the discarded edits.
    dateiNeuLesen();
    reject();
}

void Einstellungsfenster::ok() {
    // After a failed save the warning has already been shown and the dialog stays open with the
    // edits.
    if (sichern()) accept();
}

void Einstellungsfenster::aenderungVermerken() { m_kopie.geaendert = true; }

void Einstellungsfenster::done(int ergebnis) {
    // Hiding takes a spin field's pending text first, as leaving the field does.
    QDialog::done(ergebnis);
    // Emitted after QDialog::done, so the window is hidden and any pending spin-field text is
    // already in the copy.
    emit geschlossen(m_kopie);
}
