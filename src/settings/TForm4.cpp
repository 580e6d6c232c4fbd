/*
 * Builds the fixed-size settings dialog: four COM port buttons, a delay field, a percentage field,
 * the "5 Texte" box, and Cancel and Ok buttons. Each widget's change signal writes its value into
 * Werte and marks the settings changed through CheckBox1Click. Anzeigen copies Werte back into the
 * widgets with their signals blocked, so that refresh never counts as a user change. Cancel
 * reloads the stored settings before rejecting, while Ok closes only once SaveIni succeeds. Every
 * close goes through done, which then calls FormClose. Zahlenfeld is the spin box both number
 * fields use, with its own typing rules.
 */
#include "settings/TForm4.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include "app/Dialoge.h"
#include "app/Formulare.h"
#include "app/TForm2.h"

namespace {

// Four characters fit 9999, the delay field's upper bound. The validator refuses longer text
// outright instead of letting it stand as intermediate.
constexpr int MaxZeichen = 4;
constexpr int Breite = 329;
constexpr int Hoehe = 299;
// The buttons sit below the inputs box, which ends at 128 + 89 = 217, leaving 299 - 232 = 67
// pixels below them.
constexpr int KnoepfeOben = 232;
// In vorgabe mode the buttons move up to 128, where the hidden inputs box began. The height 195
// keeps the same 67-pixel margin below them as 299 - 232.
constexpr int VorgabeKnoepfeOben = 128;
constexpr int VorgabeHoehe = 195;

// Takes the window colour of the palette Qt gives QMenu widgets. Anzeigen uses it to tint the
// percentage field.
QColor Menufarbe() { return QApplication::palette("QMenu").color(QPalette::Window); }

}  // namespace

Zahlenfeld::Zahlenfeld(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setSingleStep(1);
}

// Allows only digits and signs, at most four characters. Text that parses and lies in range is
// acceptable, and anything else stays intermediate so it can still be edited. For example, in the
// delay field (1..9999) "12a" is invalid, while "0", "-" and "" are intermediate.
QValidator::State Zahlenfeld::validate(QString& text, int&) const {
    if (text.size() > MaxZeichen) return QValidator::Invalid;
    for (QChar c : text)
        if (!c.isDigit() && c != u'+' && c != u'-') return QValidator::Invalid;
    bool zahl = false;
    const int wert = text.toInt(&zahl);
    // Out of range is still allowed while typing; leaving the field pulls it to a bound.
    return zahl && wert >= minimum() && wert <= maximum() ? QValidator::Acceptable
                                                          : QValidator::Intermediate;
}

// Runs on intermediate text when the field is left. A parsable number is clamped into range, and
// anything else becomes the minimum. For example, in the percentage field "-5" becomes "0" and
// "150" becomes "100", and in the delay field "+" becomes "1".
void Zahlenfeld::fixup(QString& text) const {
    bool zahl = false;
    const int wert = text.toInt(&zahl);
    text = QString::number(zahl ? std::clamp(wert, minimum(), maximum()) : minimum());
}

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Einstellungen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Breite, Hoehe);

    GroupBox1 = new QGroupBox(QStringLiteral("Schnittstelle"), this);
    GroupBox1->setGeometry(8, 8, 313, 113);
    RadioButton1 = new QRadioButton(QStringLiteral("COM 1"), GroupBox1);
    RadioButton2 = new QRadioButton(QStringLiteral("COM 2"), GroupBox1);
    RadioButton3 = new QRadioButton(QStringLiteral("COM 3"), GroupBox1);
    RadioButton4 = new QRadioButton(QStringLiteral("COM 4"), GroupBox1);
    // Places the buttons at x = 16, 88, 160, 232. Only the button that turns on acts, so one
    // switch of port records the new number once; the old button turning off is ignored.
    for (int n = 1; n <= 4; ++n) {
        Port(n)->setGeometry(16 + 72 * (n - 1), 28, 65, 20);
        connect(Port(n), &QRadioButton::toggled, this, [this, n](bool an) {
            if (!an) return;
            Werte.ComNummer = n;
            CheckBox1Click();
        });
    }
    Label1 = new QLabel(QStringLiteral("Verzögerungszeit :"), GroupBox1);
    Label1->setGeometry(16, 72, 137, 20);
    SpinEdit1 = new Zahlenfeld(1, 9999, GroupBox1);
    SpinEdit1->setGeometry(160, 70, 73, 24);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int v) {
        Werte.Verzoegerung = v;
        CheckBox1Click();
    });

    GroupBox2 = new QGroupBox(QStringLiteral("Eingaben"), this);
    GroupBox2->setGeometry(8, 128, 313, 89);
    Label2 = new QLabel(QStringLiteral("Prozentsatz für Bed.-Preis :"), GroupBox2);
    Label2->setGeometry(16, 28, 177, 20);
    SpinEdit2 = new Zahlenfeld(0, 100, GroupBox2);
    SpinEdit2->setGeometry(200, 26, 57, 24);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, [this](int v) {
        Werte.Prozentsatz = v;
        CheckBox1Click();
    });
    CheckBox1 = new QCheckBox(QStringLiteral("5 Texte"), GroupBox2);
    CheckBox1->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
    CheckBox1->setGeometry(16, 58, 97, 20);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool an) {
        Werte.FuenfTexte = an;
        CheckBox1Click();
    });

    Button1 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Button1->setGeometry(8, KnoepfeOben, 89, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setGeometry(232, KnoepfeOben, 89, 25);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // Shows the default Werte without setting the changed flag, since Anzeigen blocks the signals.
    Anzeigen();
}

// Numbers outside 1..4 are clamped, so 0 selects COM 1 and 7 selects COM 4, and the array is never
// indexed out of bounds.
QRadioButton* TForm4::Port(int nummer) const {
    QRadioButton* const ports[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    return ports[std::clamp(nummer, 1, 4) - 1];
}

// The blockers hold until the function returns. Without them, each setChecked or setValue would
// run its handler and mark the settings changed. Checking one port unchecks the others, because
// the radio buttons share GroupBox1.
void TForm4::Anzeigen() {
    const QSignalBlocker b1(RadioButton1), b2(RadioButton2), b3(RadioButton3), b4(RadioButton4),
        b5(SpinEdit1), b6(SpinEdit2), b7(CheckBox1);
    Port(Werte.ComNummer)->setChecked(true);
    SpinEdit1->setValue(Werte.Verzoegerung);
    SpinEdit2->setValue(Werte.Prozentsatz);
    CheckBox1->setChecked(Werte.FuenfTexte);
    // The percentage then comes with each data file: the field says so by its colour.
    QPalette farben = SpinEdit2->palette();
    // The base colour is set explicitly both ways, so switching back from file mode restores the
    // normal colour instead of keeping the menu tint.
    farben.setColor(QPalette::Base, Werte.ProzentAusDatei
                                        ? Menufarbe()
                                        : QApplication::palette(SpinEdit2).color(QPalette::Base));
    SpinEdit2->setPalette(farben);
}

// The read may report a change of its own. This only sets the flag and never clears an earlier
// change.
void TForm4::LoadIni() {
    const EinstellungenGelesen gelesen = EinstellungenLaden(Werte);
    Werte = gelesen.werte;
    if (gelesen.geaendert) EinstellungenGeaendert = true;
    Anzeigen();
}

// With nothing changed it succeeds without writing. On failure it shows the message and keeps the
// flag, so a later Ok tries again.
bool TForm4::SaveIni() {
    if (!EinstellungenGeaendert) return true;
    const QString fehler = EinstellungenSpeichern(Werte);
    if (!fehler.isEmpty()) {
        Dialoge::Meldung(this, fehler);
        return false;
    }
    EinstellungenGeaendert = false;
    Werte.GespeicherterDatenPfad = DatenPfadZeile(Werte);
    return true;
}

void TForm4::ModalZeigen() { exec(); }

// The value is clamped to the field's range first, so 150 becomes 100. An equal value changes
// nothing and does not mark the settings changed.
void TForm4::ProzentsatzSetzen(int prozent) {
    prozent = std::clamp(prozent, SpinEdit2->minimum(), SpinEdit2->maximum());
    if (prozent == Werte.Prozentsatz) return;
    Werte.Prozentsatz = prozent;
    EinstellungenGeaendert = true;
    Anzeigen();
}

// Marks nothing as changed and leaves the widgets untouched.
void TForm4::DatenPfadSetzen(const QString& pfad) { Werte.DatenPfad = pfad; }

void TForm4::VorgabeModusLayout() {
    GroupBox2->hide();
    Button1->move(Button1->x(), VorgabeKnoepfeOben);
    Button2->move(Button2->x(), VorgabeKnoepfeOben);
    setFixedSize(width(), VorgabeHoehe);
}

void TForm4::FormClose() { Form2->EinstellungenAnwenden(); }

// Reloading drops whatever the widgets already wrote into Werte before the dialog closes.
void TForm4::Button1Click() {
    LoadIni();
    reject();
}

// A failed save leaves the dialog open with the user's values.
void TForm4::Button2Click() {
    if (SaveIni()) accept();
}

// Shared by every change handler, whatever widget changed.
void TForm4::CheckBox1Click() { EinstellungenGeaendert = true; }

// Accept, reject and the close box all end here, so FormClose runs on every way out of the dialog.
void TForm4::done(int ergebnis) {
    // Hiding takes a spin field's pending text first, as leaving the field does.
    QDialog::done(ergebnis);
    FormClose();
}
