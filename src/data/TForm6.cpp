#include "data/TForm6.h"
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include "app/Formulare.h"
#include "app/TForm2.h"

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Daten Verändert"));
    // A title bar without buttons: the user answers with one of the three.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(320, 156);

    Label1 = new QLabel(QStringLiteral("Die eingegebenen Daten wurden verändert !"), this);
    Label1->setGeometry(8, 8, 304, 24);
    Label1->setAlignment(Qt::AlignCenter);
    QPalette rot = Label1->palette();
    rot.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(rot);

    Button1 = new QPushButton(QStringLiteral("Daten löschen"), this);
    Button3 = new QPushButton(QStringLiteral("Daten erhalten"), this);
    Button2 = new QPushButton(QStringLiteral("Daten speichern"), this);
    int oben = 40;
    for (QPushButton* b : {Button1, Button3, Button2}) {
        b->setGeometry(8, oben, 304, 32);
        oben += 36;
    }
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void TForm6::ModalZeigen() {
    // Enter right away discards: the focus starts on "Daten löschen" every time.
    Button1->setFocus(Qt::OtherFocusReason);
    exec();
}

void TForm6::Button1Click() {
    Form2->DatenGeaendert = false;
    done(Accepted);
}

void TForm6::Button2Click() {
    // A failed save leaves the prompt open for another choice; a cancelled one keeps the data.
    if (Form2->Speichern() != TForm2::Speicherung::Fehlgeschlagen) done(Accepted);
}

void TForm6::Button3Click() { done(Rejected); }

// Escape is no answer.
void TForm6::reject() {}

// Closed by the window system all the same: the data stay marked as changed.
void TForm6::closeEvent(QCloseEvent* e) { e->accept(); }
