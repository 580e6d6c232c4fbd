/*
 * Builds the transfer dialog by hand with fixed geometry and binds it to an Uebertragung it owns.
 * The engine's phase signals drive the labels and buttons through phaseZeigen, its maximum and
 * position go straight to the progress bar, and its confirmation shows the success line. Button1
 * starts or repeats an attempt with the editor's current fields, and Button2 only closes the
 * window. The settings are read from Form4 at activation and again whenever the settings dialog
 * closes.
 */
#include "comm/TForm5.h"
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include "app/Dialoge.h"
#include "app/Formulare.h"
#include "app/TForm2.h"
#include "settings/TForm4.h"

namespace {

// A label across the dialog's width at height y; its box is the font's pixel size plus 10 pixels
// tall.
QLabel* Zeile(QWidget* eltern, int y, int pixel) {
    auto* l = new QLabel(eltern);
    l->setGeometry(16, y, 448, pixel + 10);
    QFont f = l->font();
    f.setPixelSize(pixel);
    l->setFont(f);
    return l;
}

}  // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Datenübertragung"));
    // No close box or system menu: "Abbrechen"/"Beenden" closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(480, 250);

    // From the top the lines are Label1, Label2, Label4 and Label5, then the smaller red Label3
    // for results and errors, above the bar and the buttons.
    Label1 = Zeile(this, 16, 16);
    Label2 = Zeile(this, 44, 16);
    Label4 = Zeile(this, 72, 16);
    Label4->setText(QStringLiteral("Summentaste drücken."));
    Label5 = Zeile(this, 100, 16);
    Label5->setText(QStringLiteral("Im Display steht: -empfangsbereit-"));
    Label3 = Zeile(this, 132, 13);
    Label3->setStyleSheet(QStringLiteral("color: red"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(16, 160, 448, 20);
    // The bar shows 0 of 100 until the engine sends its own maximum.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    // Button1 gets its caption from the phase: "Senden", or "Wiederholen" after no answer.
    Button1 = new QPushButton(this);
    Button1->setGeometry(136, 200, 100, 28);
    Button2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Button2->setGeometry(248, 200, 100, 28);
    // Each click hands over the fields as the editor holds them at that moment.
    connect(Button1, &QPushButton::clicked, this, [this] { versuchen(); });
    // Closing leaves a running transfer alone.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog is the engine's parent, so closing the window, which only hides it, keeps the
    // engine and a running transfer.
    kern = new Uebertragung(this);
    connect(kern, &Uebertragung::phaseGeaendert, this, [this](Uebertragung::Phase p) { phaseZeigen(p); });
    connect(kern, &Uebertragung::maximumGeaendert, ProgressBar1, &QProgressBar::setMaximum);
    connect(kern, &Uebertragung::positionGeaendert, ProgressBar1, &QProgressBar::setValue);
    // Shows the result line and brings Button1 back into view.
    connect(kern, &Uebertragung::kasseBestaetigt, this, [this] {
        Label3->setText(QStringLiteral("Kasse programmiert !!!"));
        Label3->show();
        Button1->show();  // disabled, with the caption of the last attempt
    });
    // A transfer that goes on after the window closed reads the port and the delay as they
    // are when the settings window closes.
    connect(Form4, &QDialog::finished, kern, [this] { kern->einstellungenSetzen(vorgaben()); });
}

// Port number and delay exactly as the settings dialog holds them when this is called.
Uebertragung::Vorgaben TForm5::vorgaben() const {
    return {Form4->Werte.ComNummer, Form4->Werte.Verzoegerung};
}

// Activation comes before exec, so the engine is reset for this showing before the window appears.
void TForm5::ModalZeigen() {
    aktivieren();
    exec();
}

// Key count and mode come from the editor window and are read anew at every activation.
void TForm5::aktivieren() { kern->aktivieren(Form2->KeyCount, Form2->VorgabeModus, vorgaben()); }

void TForm5::versuchen() { kern->versuchen(Form2->FelderLesen()); }

// The port number in the hint is read again at each call.
void TForm5::kabelHinweis() {
    Label1->setText(QStringLiteral("Verbindungskabel an Kasse und COM %1 anschließen.")
                        .arg(Form4->Werte.ComNummer));
}

void TForm5::anleitungZeigen() {
    kabelHinweis();
    Label2->show();
    Label4->show();
    Label5->show();
}

void TForm5::phaseZeigen(Uebertragung::Phase phase) {
    using P = Uebertragung::Phase;
    // Bereit and KeineAntwort show the four-line instructions again, Zusammenstellen hides them
    // and locks Button1, and Fertig removes Button1 and turns Button2 into "Beenden".
    switch (phase) {
        case P::Bereit:
            anleitungZeigen();
            // Label2 holds the first half of the instruction that Label4 finishes; Fertig reuses
            // it for its second line.
            Label2->setText(QStringLiteral("Kasse auf Datenübertragung stellen und grüne"));
            Label3->hide();
            Button1->setText(QStringLiteral("Senden"));
            Button1->setEnabled(true);
            Button1->show();
            Button1->setFocus();
            Button2->setText(QStringLiteral("Abbrechen"));
            break;
        case P::Zusammenstellen:
            // Button1 stays disabled until Bereit or KeineAntwort enables it again, so no second
            // attempt starts during a running one.
            Button1->setEnabled(false);
            Label1->setText(QStringLiteral("Datensatz zusammenstellen"));
            Label2->hide();
            Label4->hide();
            Label5->hide();
            Label3->hide();
            break;
        case P::Verbinden:
            Label1->setText(QStringLiteral("Verbindung zur Kasse aufnehmen"));
            break;
        // Waiting for the answer changes nothing on screen.
        case P::AntwortAbwarten:
            break;
        case P::KeineAntwort:
            anleitungZeigen();
            Label3->setText(QStringLiteral("Kasse hat nicht geantwortet"));
            Label3->show();
            Button1->setText(QStringLiteral("Wiederholen"));
            Button1->setEnabled(true);
            // Focus goes to Abbrechen, so Enter closes the window rather than retrying.
            Button2->setFocus();
            Dialoge::Piep();
            break;
        case P::Senden:
            Label1->setText(QStringLiteral("Daten werden übertragen"));
            break;
        case P::Fertig:
            Button1->hide();
            Button2->setText(QStringLiteral("Beenden"));
            Button2->setFocus();
            Label1->setText(QStringLiteral("Daten übertragen und"));
            Label2->setText(QStringLiteral("Kasse programmiert !"));
            Label2->show();
            Label3->hide();
            break;
    }
}
