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
#include "core/uebertragung/Anschluss.h"
#include "core/dateien/Dateifehler.h"
#include "gui/Dialoge.h"

namespace {

constexpr int Breite = 329;
constexpr int Hoehe = 299;
constexpr int KnoepfeOben = 232;
constexpr int VorgabeKnoepfeOben = 128;
constexpr int VorgabeHoehe = 195;

QColor Menufarbe() { return QApplication::palette("QMenu").color(QPalette::Window); }

}  // namespace

Einstellungsfenster::Einstellungsfenster(QWidget* parent, Dialoge& dialoge, std::string anschlusswahl)
    : QDialog(parent), dialoge(dialoge), m_anschlusswahl(std::move(anschlusswahl)) {
    setWindowTitle(QStringLiteral("Einstellungen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Breite, Hoehe);

    SchnittstellenGruppe = new QGroupBox(QStringLiteral("Schnittstelle"), this);
    SchnittstellenGruppe->setGeometry(8, 8, 313, 113);
    Com1Knopf = new QRadioButton(QStringLiteral("COM 1"), SchnittstellenGruppe);
    Com2Knopf = new QRadioButton(QStringLiteral("COM 2"), SchnittstellenGruppe);
    Com3Knopf = new QRadioButton(QStringLiteral("COM 3"), SchnittstellenGruppe);
    Com4Knopf = new QRadioButton(QStringLiteral("COM 4"), SchnittstellenGruppe);
    for (int n = 1; n <= 4; ++n) {
        Port(n)->setGeometry(16 + 72 * (n - 1), 28, 65, 20);
        connect(Port(n), &QRadioButton::toggled, this, [this, n](bool an) {
            if (!an) return;
            Werte.ComNummer = n;
            AenderungVermerken();
        });
    }
    for (int n = 1; n <= 4; ++n) {
        Geraete[n - 1] = new QLabel(SchnittstellenGruppe);
        Geraete[n - 1]->setGeometry(16 + 72 * (n - 1), 48, 70, 16);
        QFont klein = Geraete[n - 1]->font();
        klein.setPixelSize(10);
        Geraete[n - 1]->setFont(klein);
    }
    VerzoegerungBeschriftung = new QLabel(QStringLiteral("Verzögerungszeit :"), SchnittstellenGruppe);
    VerzoegerungBeschriftung->setGeometry(16, 72, 137, 20);
    VerzoegerungFeld = new Zahlenfeld(1, 9999, SchnittstellenGruppe);
    VerzoegerungFeld->setGeometry(160, 70, 73, 24);
    connect(VerzoegerungFeld, &QSpinBox::valueChanged, this, [this](int v) {
        Werte.Verzoegerung = v;
        AenderungVermerken();
    });

    EingabenGruppe = new QGroupBox(QStringLiteral("Eingaben"), this);
    EingabenGruppe->setGeometry(8, 128, 313, 89);
    ProzentBeschriftung = new QLabel(QStringLiteral("Prozentsatz für Bed.-Preis :"), EingabenGruppe);
    ProzentBeschriftung->setGeometry(16, 28, 177, 20);
    ProzentFeld = new Zahlenfeld(0, 100, EingabenGruppe);
    ProzentFeld->setGeometry(200, 26, 57, 24);
    connect(ProzentFeld, &QSpinBox::valueChanged, this, [this](int v) {
        Werte.Prozentsatz = v;
        AenderungVermerken();
    });
    FuenfTexteFeld = new QCheckBox(QStringLiteral("5 Texte"), EingabenGruppe);
    FuenfTexteFeld->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
    FuenfTexteFeld->setGeometry(16, 58, 97, 20);
    connect(FuenfTexteFeld, &QCheckBox::toggled, this, [this](bool an) {
        Werte.FuenfTexte = an;
        AenderungVermerken();
    });

    AbbrechenKnopf = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbbrechenKnopf->setGeometry(8, KnoepfeOben, 89, 25);
    connect(AbbrechenKnopf, &QPushButton::clicked, this, [this] { Abbrechen(); });
    AnschlussKnopf = new QPushButton(QStringLiteral("Anschluss wählen …"), this);
    AnschlussKnopf->setGeometry(103, KnoepfeOben, 123, 25);
    connect(AnschlussKnopf, &QPushButton::clicked, this, [this] { emit anschlussWaehlenGewuenscht(Werte.ComNummer); });
    OkKnopf = new QPushButton(QStringLiteral("Ok"), this);
    OkKnopf->setGeometry(232, KnoepfeOben, 89, 25);
    connect(OkKnopf, &QPushButton::clicked, this, [this] { Ok(); });

    Anzeigen();
    GeraeteZeigen();
}

// Long names (the stable ones under /dev/serial/by-id/) are shortened in the middle; the
// whole path is the label's tool tip.
void Einstellungsfenster::GeraeteZeigen() {
    for (int n = 1; n <= 4; ++n) {
        QLabel* l = Geraete[n - 1];
        const QString pfad = QFile::decodeName(QByteArray::fromStdString(GeraetePfad(n, m_anschlusswahl)));
        l->setText(l->fontMetrics().elidedText(pfad, Qt::ElideMiddle, l->width()));
        l->setToolTip(pfad);
    }
}

QRadioButton* Einstellungsfenster::Port(int nummer) const {
    QRadioButton* const ports[] = {Com1Knopf, Com2Knopf, Com3Knopf, Com4Knopf};
    return ports[std::clamp(nummer, 1, 4) - 1];
}

void Einstellungsfenster::Anzeigen() {
    const QSignalBlocker b1(Com1Knopf), b2(Com2Knopf), b3(Com3Knopf), b4(Com4Knopf),
        b5(VerzoegerungFeld), b6(ProzentFeld), b7(FuenfTexteFeld);
    Port(Werte.ComNummer)->setChecked(true);
    VerzoegerungFeld->setValue(Werte.Verzoegerung);
    ProzentFeld->setValue(Werte.Prozentsatz);
    FuenfTexteFeld->setChecked(Werte.FuenfTexte);
    // The percentage then comes with each data file: the field says so by its colour.
    QPalette farben = ProzentFeld->palette();
    farben.setColor(QPalette::Base, Werte.ProzentAusDatei
                                        ? Menufarbe()
                                        : QApplication::palette(ProzentFeld).color(QPalette::Base));
    ProzentFeld->setPalette(farben);
}

void Einstellungsfenster::Uebernehmen(const Einstellungsstand& stand) {
    Werte = stand.werte;
    EinstellungenGeaendert = stand.geaendert;
    Anzeigen();
}

Einstellungsstand Einstellungsfenster::Bearbeiten(const Einstellungsstand& stand) {
    Uebernehmen(stand);
    GeraeteZeigen();  // another copy of the program may have chosen a device meanwhile
    exec();
    return Stand();
}

void Einstellungsfenster::LoadIni() {
    Einstellungsstand stand = Stand();
    EinstellungenNeuLesen(stand);
    Uebernehmen(stand);
}

bool Einstellungsfenster::SaveIni() {
    Einstellungsstand stand = Stand();
    const SchreibErgebnis r = EinstellungenSichern(stand);
    if (r.status != SchreibErgebnis::Ok) {
        // The system's text first, then which file and why, as for the data files.
        dialoge.Warnung(this, r.fehlertext,
                        DateifehlerZeile(EinstellungenDateiPfad(), grundOderText(r.fehlernummer, r.fehlertext)));
        return false;
    }
    Uebernehmen(stand);
    return true;
}

void Einstellungsfenster::VorgabeModusLayout() {
    EingabenGruppe->hide();
    AbbrechenKnopf->move(AbbrechenKnopf->x(), VorgabeKnoepfeOben);
    AnschlussKnopf->move(AnschlussKnopf->x(), VorgabeKnoepfeOben);
    OkKnopf->move(OkKnopf->x(), VorgabeKnoepfeOben);
    setFixedSize(width(), VorgabeHoehe);
}

void Einstellungsfenster::Abbrechen() {
    LoadIni();
    reject();
}

void Einstellungsfenster::Ok() {
    if (SaveIni()) accept();
}

void Einstellungsfenster::AenderungVermerken() { EinstellungenGeaendert = true; }

void Einstellungsfenster::done(int ergebnis) {
    // Hiding takes a spin field's pending text first, as leaving the field does.
    QDialog::done(ergebnis);
    emit geschlossen(Stand());
}
