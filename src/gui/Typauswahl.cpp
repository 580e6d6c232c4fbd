#include "gui/Typauswahl.h"
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include "core/Version.h"
#include "gui/Bilder.h"

namespace {
// A register picture that shows the keyboard focus as a frame around the picture.
class KassenBildKnopf : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        if (!hasFocus()) return;
        QPainter maler(this);
        maler.setPen(QPen(palette().color(QPalette::Highlight), 3, Qt::DotLine));
        maler.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};
}  // namespace

// A clickable register picture.
QLabel* Typauswahl::kassenKnopf(int tasten, int links, const QString& hinweis) {
    auto* bild = new KassenBildKnopf(this);
    bild->setObjectName(QStringLiteral("kassenbild%1").arg(tasten));
    bild->setGeometry(links, 12, 150, 150);
    bild->setPixmap(kassenBild(tasten, 150, 150));
    bild->setToolTip(hinweis);
    bild->setCursor(Qt::PointingHandCursor);
    // Reachable by keyboard, with a frame that shows which picture Enter or Space would choose.
    bild->setFocusPolicy(Qt::StrongFocus);
    bild->installEventFilter(this);
    return bild;
}

Typauswahl::Typauswahl() {
    setWindowTitle(programmTitel());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(382, 241);

    m_bild20 = kassenKnopf(20, 24, QStringLiteral("20-Tasten-Kasse"));
    m_bild32 = kassenKnopf(32, 208, QStringLiteral("32-Tasten-Kasse"));

    auto* aufforderung = new QLabel(QStringLiteral("Bitte Kassentyp auswählen"), this);
    aufforderung->setObjectName(QStringLiteral("aufforderung"));
    QFont f = aufforderung->font();
    f.setPixelSize(22);
    f.setBold(true);
    aufforderung->setFont(f);
    aufforderung->setAlignment(Qt::AlignCenter);
    aufforderung->setGeometry(0, 176, 382, 40);
    setTabOrder(m_bild20, m_bild32);
    m_bild20->setFocus();
}

void Typauswahl::waehlen(QObject* bild) {
    if (bild == m_bild20) emit kassentypGewaehlt(20);
    if (bild == m_bild32) emit kassentypGewaehlt(32);
}

bool Typauswahl::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) waehlen(o);
    return QWidget::eventFilter(o, e);
}

void Typauswahl::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_2:
        emit kassentypGewaehlt(20);
        break;
    case Qt::Key_3:
        emit kassentypGewaehlt(32);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        waehlen(focusWidget());
        break;
    // Two pictures side by side: every arrow goes to the other one.
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        (focusWidget() == m_bild20 ? m_bild32 : m_bild20)->setFocus(Qt::TabFocusReason);
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

void Typauswahl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Once, when the window first appears; not from a paint handler, and from the event loop,
    // since what follows may show the editor modally.
    if (!m_gezeigt) {
        m_gezeigt = true;
        QTimer::singleShot(0, this, [this] { emit ersteAnzeige(); });
    }
}
