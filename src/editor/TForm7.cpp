#include "editor/TForm7.h"
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include "app/Dialoge.h"
#include "editor/Fensterschrift.h"

TForm7::TForm7(QWidget* parent) : QDialog(parent), editor(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Wichtiger Hinweis !"));
    setFixedSize(375, 289);
    QPalette farben = palette();
    farben.setColor(QPalette::Window, Qt::red);
    farben.setColor(QPalette::WindowText, Qt::black);
    setPalette(farben);
    setAutoFillBackground(true);

    auto zeile = [this](int links, int oben, const char* text, const QFont& schrift) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setFont(schrift);
        l->move(links, oben);
        l->adjustSize();
        return l;
    };
    const QFont fett = FensterSchrift(true);
    Label1 = zeile(8, 8, "- Weiterschaltung mit der Tab-Taste.", fett);
    Label2 = zeile(8, 32, "- Komma muss nicht eingegeben werden.", fett);
    Label3 = zeile(8, 56, "- Bei Minus-Eingaben zuerst den Zahlenwert", fett);
    Label4 = zeile(8, 80, "  eingeben dann die Minustaste drücken.", fett);
    Label5 = zeile(8, 104, "Achtung ! ", FensterSchrift(true, false, true));
    Label6 = zeile(8, 128, "  Bevor Sie die Datenübertragung zur Kasse", fett);
    Label7 = zeile(8, 152, "  starten, muss gewährleistet sein, dass", fett);
    Label8 = zeile(333, 152, "kein", FensterSchrift(true, true, true));
    Label9 = zeile(8, 176, "  anderes Programm, das eventuell noch im", fett);
    Label10 = zeile(8, 200, "  Hintergrund läuft, auf die ausgewählte ", fett);
    Label11 = zeile(8, 224, "  Schnittstelle zugreift. ", fett);

    Button1 = new QPushButton(QStringLiteral("Schließen"), this);
    Button1->setGeometry(8, 256, 361, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5 % early
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // Qt reports an activation of the editor also when one of the program's modal windows
    // closes over it (on X11) or when the user comes back from another program. Telling these
    // apart needs the editor being shown and where the focus came from.
    editor->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* fenster) { FensterGewechselt(fenster); });
}

bool TForm7::eventFilter(QObject* o, QEvent* e) {
    if (o == editor && e->type() == QEvent::Show) editorFrischGezeigt = true;
    return QDialog::eventFilter(o, e);
}

void TForm7::FensterGewechselt(QWindow* fenster) {
    // No window: the focus went to another program; it does not count as a window of ours.
    // The editor's own activation is judged by EditorAktiviert, whichever comes first.
    if (!fenster || fenster == editor->windowHandle()) return;
    if (fenster->type() == Qt::Popup || fenster->type() == Qt::ToolTip) return;
    vonNichtModalemFenster = !fenster->isModal();
}

void TForm7::EditorAktiviert() {
    const bool echt = editorFrischGezeigt || vonNichtModalemFenster;
    editorFrischGezeigt = false;
    vonNichtModalemFenster = false;
    if (echt) EditorFormActivate();
}

void TForm7::EditorFormActivate() {
    if (!Dialoge::AutomatischerHinweis()) return;
    Timer1->setInterval(500);
    Timer1->start();
}

void TForm7::HinweisZeigen() {
    show();
    raise();
    activateWindow();
}

void TForm7::VorgabeModusLayout() {
    Label2->hide();
    Label3->hide();
    Label4->hide();
    // The warning lies below the shortened window; hidden, so that no cut-off strip of it
    // shows at the lower edge.
    for (QLabel* l : {Label5, Label6, Label7, Label8, Label9, Label10, Label11}) l->hide();
    Button1->move(8, 45);
    setFixedHeight(110);
}

void TForm7::Timer1Timer() {
    if (!isVisible()) exec();
}

void TForm7::FormActivate() { Timer1->stop(); }

void TForm7::Button1Click() {
    done(QDialog::Rejected);
    Timer1->stop();
}

// Escape and the window manager's close take the same way out as "Schließen".
void TForm7::reject() { Button1Click(); }

void TForm7::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}
