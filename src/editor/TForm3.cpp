/*
 * Builds the fixed-size info dialog, with the release label, a register picture and an Ok button
 * that accepts it; ModalZeigen runs it modally until it closes.
 */
#include "editor/TForm3.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include "app/Bilder.h"
#include "editor/Fensterschrift.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    // Frameless, so there is no title bar or close button: Ok, or QDialog's default Escape
    // handling, closes it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(336, 119);
    QPalette farben = palette();
    // The window colour is the application's Dark colour, and autofill paints it across the whole
    // background.
    farben.setColor(QPalette::Window, QApplication::palette().color(QPalette::Dark));
    setPalette(farben);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Bonomat Rel.: 3.31"), this);
    Label1->setFont(FensterSchrift(true));
    Label1->move(8, 8);
    Label1->adjustSize();

    Image1 = new QLabel(this);
    Image1->setGeometry(288, 8, 41, 41);
    Image1->setPixmap(KassenBild(32, 41, 41));

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setFont(FensterSchrift(false));
    Button1->setGeometry(8, 88, 321, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm3::ModalZeigen() { exec(); }

void TForm3::Button1Click() { accept(); }
