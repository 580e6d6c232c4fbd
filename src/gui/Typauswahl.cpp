#include "gui/Typauswahl.h"
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include "gui/Bilder.h"

QString Typauswahl::Titel() { return QStringLiteral("Bonomat TARVIK Rel.: " BONOMAT_VERSION); }

// A clickable register picture.
QLabel* Typauswahl::KassenKnopf(int tasten, int links, const QString& hinweis) {
    auto* bild = new QLabel(this);
    bild->setObjectName(tasten == 20 ? QStringLiteral("Image1") : QStringLiteral("Image2"));
    bild->setGeometry(links, 12, 150, 150);
    bild->setPixmap(KassenBild(tasten, 150, 150));
    bild->setToolTip(hinweis);
    bild->setCursor(Qt::PointingHandCursor);
    bild->installEventFilter(this);
    return bild;
}

Typauswahl::Typauswahl() {
    setWindowTitle(Titel());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(382, 241);

    Bild20 = KassenKnopf(20, 24, QStringLiteral("20-Tasten-Kasse"));
    Bild32 = KassenKnopf(32, 208, QStringLiteral("32-Tasten-Kasse"));

    Aufforderung = new QLabel(QStringLiteral("Bitte Kassentyp auswählen"), this);
    QFont f = Aufforderung->font();
    f.setPixelSize(22);
    f.setBold(true);
    Aufforderung->setFont(f);
    Aufforderung->setAlignment(Qt::AlignCenter);
    Aufforderung->setGeometry(0, 176, 382, 40);

}

bool Typauswahl::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == Bild20) emit kassentypGewaehlt(20);
        if (o == Bild32) emit kassentypGewaehlt(32);
    }
    return QWidget::eventFilter(o, e);
}

void Typauswahl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Once, when the window first appears; not from a paint handler, and from the event loop,
    // since what follows may show the editor modally.
    if (!gezeigt) {
        gezeigt = true;
        QTimer::singleShot(0, this, [this] { emit ersteAnzeige(); });
    }
}
