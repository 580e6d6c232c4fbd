#include "gui/Typauswahl.h"
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include "gui/Bilder.h"
#include "gui/Dialoge.h"
#include "core/einzelinstanz/Einzelinstanz.h"
#include "app/Formulare.h"
#include "gui/Editorfenster.h"
#include "core/daten/Cp1252.h"
#include "gui/Hinweisfenster.h"
#include "gui/Einstellungsfenster.h"

QByteArray Befehlszeile;

bool IstVorgabeArgument(const QByteArray& arg) {
    return GrossAZ(QString::fromLatin1(arg)) == QStringLiteral("VORGABE");
}

bool IstDateiArgument(const QByteArray& arg) { return !arg.isEmpty() && !IstVorgabeArgument(arg); }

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
    setWindowTitle(QStringLiteral("Bonomat TARVIK Rel.: 3.31"));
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

    ProgrammEnde = [] { QCoreApplication::exit(0); };
}

bool Typauswahl::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == Bild20) ZwanzigTastenWaehlen();
        if (o == Bild32) ZweiunddreissigTastenWaehlen();
    }
    return QWidget::eventFilter(o, e);
}

void Typauswahl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The check runs once, when the window first appears; not from a paint handler, since the
    // start with a data file shows the editor modally from here.
    if (!geprueft) {
        geprueft = true;
        QTimer::singleShot(0, this, [this] { EinzelinstanzPruefen(); });
    }
}

void Typauswahl::Starten() {
    if (IstDateiArgument(Befehlszeile)) {
        geprueft = true;
        QTimer::singleShot(0, this, [this] { EinzelinstanzPruefen(); });
    } else {
        show();
    }
}

void Typauswahl::EinzelinstanzPruefen() {
    if (Einzelinstanz::Sperren() == Einzelinstanz::Ergebnis::Belegt) {
        hide();
        Dialoge::Meldung(nullptr, QStringLiteral(" Programm bitte nur einmal starten! "));
        ProgrammEnde();
        return;
    }
    if (IstDateiArgument(Befehlszeile)) {
        Form2->KeyCount = 32;
        ErsterStart();
    }
}

void Typauswahl::ZwanzigTastenWaehlen() {
    Form2->KeyCount = 20;
    ErsterStart();
}

void Typauswahl::ZweiunddreissigTastenWaehlen() {
    Form2->KeyCount = 32;
    ErsterStart();
}

bool Typauswahl::ErsterStartVorbereiten() {
    Editorfenster& e = *Form2;
    Form4->LoadIni();
    e.KassentypSetzen();
    if (!e.KassentypOk) return false;  // the error box was shown; a click tries again
    e.VorgabetexteEinsetzen();
    hide();
    e.VorgabeModus = false;
    e.DatenGeaendert = false;

    if (IstVorgabeArgument(Befehlszeile)) {
        Form4->VorgabeModusLayout();
        Form7->VorgabeModusLayout();
        e.VorgabeModusLayout();
    } else if (!Befehlszeile.isEmpty()) {
        const qsizetype schnitt = Befehlszeile.lastIndexOf('/') + 1;
        Form4->DatenPfadSetzen(QFile::decodeName(Befehlszeile.left(schnitt)));
        e.AktuelleDatei = QFile::decodeName(Befehlszeile.mid(schnitt));
        if (!e.LoadDaten(Befehlszeile)) {
            ProgrammEnde();  // unreadable data: no editor with half-loaded fields
            return false;
        }
        e.KassentypSetzen();
    }
    e.ZeilenGerollt();

    if (e.KeyCount == 20) e.ZeilenFaerben20();
    Form4->EinstellungenUebergeben();
    e.ZeilenLeiste->setRange(15, e.KeyCount);
    return true;
}

void Typauswahl::ErsterStart() {
    if (!ErsterStartVorbereiten()) return;
    Form2->exec();
    close();
    ProgrammEnde();
}
