/*
 * Builds a small frameless, fixed-size dialog in the style's dark colour that shows the release
 * line from bonomatVersion, the register picture and an Ok button that accepts it. modalZeigen
 * runs it with exec, so the call blocks until the dialog is closed.
 */
#include "gui/Infofenster.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include "core/Version.h"
#include "gui/Bilder.h"
#include "gui/Fensterschrift.h"

Infofenster::Infofenster(QWidget* parent) : QDialog(parent) {
    // With no frame there is no title bar or close box; Ok, or Escape through QDialog, closes it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(336, 119);
    QPalette farben = palette();
    farben.setColor(QPalette::Window, QApplication::palette().color(QPalette::Dark));
    setPalette(farben);
    setAutoFillBackground(true);

    auto* versionszeile = new QLabel(QStringLiteral("Bonomat Rel.: ") + QLatin1String(bonomatVersion()), this);
    versionszeile->setObjectName(QStringLiteral("versionszeile"));
    versionszeile->setFont(fensterSchrift(true));
    versionszeile->move(8, 8);
    versionszeile->adjustSize();

    auto* bild = new QLabel(this);
    bild->setObjectName(QStringLiteral("kassenbild"));
    bild->setGeometry(288, 8, 41, 41);
    bild->setPixmap(kassenBild(32, 41, 41));

    auto* okKnopf = new QPushButton(QStringLiteral("Ok"), this);
    okKnopf->setObjectName(QStringLiteral("okKnopf"));
    okKnopf->setFont(fensterSchrift(false));
    okKnopf->setGeometry(8, 88, 321, 25);
    connect(okKnopf, &QPushButton::clicked, this, &QDialog::accept);
}

void Infofenster::modalZeigen() { exec(); }
