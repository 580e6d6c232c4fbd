#include "gui/Anwendung.h"
#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <array>

namespace {

// The program's icon, read from the PNGs rendered at build time only when a platform asks for a
// size: a start that shows no icon (or shows it later) does not pay for decoding every size.
class Programmsymbol : public QIconEngine {
public:
    QPixmap pixmap(const QSize& groesse, QIcon::Mode, QIcon::State) override {
        const int seite = passendeGroesse(qMin(groesse.width(), groesse.height()));
        QPixmap bild(QStringLiteral(":/bonomat-%1.png").arg(seite), "PNG");
        return seite == groesse.width() && seite == groesse.height()
                   ? bild
                   : bild.scaled(groesse, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter* maler, const QRect& rechteck, QIcon::Mode modus, QIcon::State zustand) override {
        maler->drawPixmap(rechteck, pixmap(rechteck.size(), modus, zustand));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> liste;
        for (const int seite : groessen) liste.append(QSize(seite, seite));
        return liste;
    }
    QSize actualSize(const QSize& groesse, QIcon::Mode, QIcon::State) override {
        const int seite = passendeGroesse(qMin(groesse.width(), groesse.height()));
        return QSize(seite, seite).boundedTo(groesse);
    }
    QIconEngine* clone() const override { return new Programmsymbol; }

private:
    // Keep in step with the sizes rendered by the build.
    static constexpr std::array<int, 5> groessen{16, 24, 32, 48, 64};
    // The smallest rendered size that is at least as large, else the largest.
    static int passendeGroesse(int seite) {
        for (const int g : groessen)
            if (g >= seite) return g;
        return groessen.back();
    }
};

// Hands the icon to the windows once the first window has been shown: rendering it for the window
// system is then no part of the wait for that window.
class SymbolNachErsterAnzeige : public QObject {
public:
    explicit SymbolNachErsterAnzeige(QCoreApplication& anwendung) : QObject(&anwendung) {
        anwendung.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Expose && qobject_cast<QWindow*>(o)) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(QIcon(new Programmsymbol));
                deleteLater();
            });
        }
        return false;
    }
};

}  // namespace

void anwendungEinrichten() {
    auto* uebersetzung = new QTranslator(qApp);
    // Without the translations package the dialogs stay English; the program still works.
    if (uebersetzung->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(uebersetzung);
    else
        delete uebersetzung;
    new SymbolNachErsterAnzeige(*QCoreApplication::instance());
}
