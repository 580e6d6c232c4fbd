#include "gui/Infofenster.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include "core/Version.h"
#include "gui/Bilder.h"
#include "gui/Fensterschrift.h"

Infofenster::Infofenster(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(336, 119);
    QPalette farben = palette();
    farben.setColor(QPalette::Window, QApplication::palette().color(QPalette::Dark));
    setPalette(farben);
    setAutoFillBackground(true);

    Versionszeile = new QLabel(QStringLiteral("Bonomat Rel.: ") + QLatin1String(bonomatVersion()), this);
    Versionszeile->setFont(FensterSchrift(true));
    Versionszeile->move(8, 8);
    Versionszeile->adjustSize();

    Bild = new QLabel(this);
    Bild->setGeometry(288, 8, 41, 41);
    Bild->setPixmap(KassenBild(32, 41, 41));

    OkKnopf = new QPushButton(QStringLiteral("Ok"), this);
    OkKnopf->setFont(FensterSchrift(false));
    OkKnopf->setGeometry(8, 88, 321, 25);
    connect(OkKnopf, &QPushButton::clicked, this, [this] { Schliessen(); });
}

void Infofenster::ModalZeigen() { exec(); }

void Infofenster::Schliessen() { accept(); }
