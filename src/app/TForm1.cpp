/*
 * Opens the program with the type-selection window, whose two register pictures act as buttons for
 * a 20- or 32-key editor. Chk, the single-instance check, runs once: either after the first
 * showing, or from Starten for a data-file argument without the window ever appearing. A click or
 * a file start sets Form2's KeyCount and calls ErsterStart. ErsterStart prepares the global editor
 * and settings windows, runs the editor modally and then ends the program through ProgrammEnde.
 */
#include "app/TForm1.h"
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include "app/Bilder.h"
#include "app/Dialoge.h"
#include "app/Einzelinstanz.h"
#include "app/Formulare.h"
#include "app/TForm2.h"
#include "data/Cp1252.h"
#include "editor/TForm7.h"
#include "settings/TForm4.h"

// Holds the first command-line argument as raw bytes; Starten, Chk and the start preparation all
// read it.
QByteArray Befehlszeile;

bool IstVorgabeArgument(const QByteArray& arg) {
    return GrossAZ(QString::fromLatin1(arg)) == QStringLiteral("VORGABE");
}

bool IstDateiArgument(const QByteArray& arg) { return !arg.isEmpty() && !IstVorgabeArgument(arg); }

// A clickable register picture.
QLabel* TForm1::KassenKnopf(int tasten, int links, const QString& hinweis) {
    auto* bild = new QLabel(this);
    bild->setObjectName(tasten == 20 ? QStringLiteral("Image1") : QStringLiteral("Image2"));
    bild->setGeometry(links, 12, 150, 150);
    bild->setPixmap(KassenBild(tasten, 150, 150));
    bild->setToolTip(hinweis);
    bild->setCursor(Qt::PointingHandCursor);
    // The window filters the picture's events, so its eventFilter sees the clicks.
    bild->installEventFilter(this);
    return bild;
}

TForm1::TForm1() {
    setWindowTitle(QStringLiteral("Bonomat TARVIK Rel.: 3.31"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(382, 241);

    Image1 = KassenKnopf(20, 24, QStringLiteral("20-Tasten-Kasse"));
    Image2 = KassenKnopf(32, 208, QStringLiteral("32-Tasten-Kasse"));

    Label1 = new QLabel(QStringLiteral("Bitte Kassentyp auswählen"), this);
    QFont f = Label1->font();
    f.setPixelSize(22);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 176, 382, 40);

    // Leaves the event loop with exit code 0.
    ProgrammEnde = [] { QCoreApplication::exit(0); };
}

bool TForm1::eventFilter(QObject* o, QEvent* e) {
    // A click counts when the left button is released over a picture, and the event still goes on
    // to the label.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == Image1) Button1Click();
        if (o == Image2) Button2Click();
    }
    return QWidget::eventFilter(o, e);
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The check runs once, when the window first appears; not from a paint handler, since the
    // start with a data file shows the editor modally from here.
    if (!geprueft) {
        geprueft = true;
        QTimer::singleShot(0, this, [this] { Chk(); });
    }
}

void TForm1::Starten() {
    if (IstDateiArgument(Befehlszeile)) {
        // Marks the check as done so that no later showing runs it a second time.
        geprueft = true;
        QTimer::singleShot(0, this, [this] { Chk(); });
    } else {
        show();
    }
}

void TForm1::Chk() {
    // When another copy holds the lock, the window is hidden and the run ends after the message.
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

void TForm1::Button1Click() {
    Form2->KeyCount = 20;
    ErsterStart();
}

void TForm1::Button2Click() {
    Form2->KeyCount = 32;
    ErsterStart();
}

bool TForm1::ErsterStartVorbereiten() {
    TForm2& e = *Form2;
    Form4->LoadIni();
    e.KassentypSetzen();
    if (!e.KassentypOk) return false;  // the error box was shown; a click tries again
    // Inserts the default texts; the flags below are then cleared so that this insert counts as no
    // change.
    e.Button4Click();
    hide();
    e.VorgabeModus = false;
    e.DatenGeaendert = false;

    if (IstVorgabeArgument(Befehlszeile)) {
        Form4->VorgabeModusLayout();
        Form7->VorgabeModusLayout();
        e.VorgabeModusLayout();
    } else if (!Befehlszeile.isEmpty()) {
        // For "/daten/k.dat" schnitt is 7, so "/daten/" goes to the settings window as the data
        // path and "k.dat" becomes the current file.
        const qsizetype schnitt = Befehlszeile.lastIndexOf('/') + 1;
        Form4->DatenPfadSetzen(QFile::decodeName(Befehlszeile.left(schnitt)));
        e.AktuelleDatei = QFile::decodeName(Befehlszeile.mid(schnitt));
        if (!e.LoadDaten(Befehlszeile)) {
            ProgrammEnde();  // unreadable data: no editor with half-loaded fields
            return false;
        }
        e.KassentypSetzen();
    }
    e.ScrollBar1Change();

    // Only for 20 keys, rows 5 to 8 turn white and rows 11, 12 and 17 to 20 turn silver, over the
    // bands set up by the editor.
    if (e.KeyCount == 20) e.ZeilenFaerben20();
    Form4->FormClose();
    // For 20 keys the vertical bar runs from 15 to 20; for 32 keys it runs from 15 to 32.
    e.ScrollBar1->setRange(15, e.KeyCount);
    return true;
}

void TForm1::ErsterStart() {
    if (!ErsterStartVorbereiten()) return;
    // exec returns once the editor closes, whether by "Ende" or by the close box.
    Form2->exec();
    close();
    ProgrammEnde();
}
