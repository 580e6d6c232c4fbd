#include "gui/Hinweisfenster.h"
#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include "gui/Dialoge.h"
#include "gui/Fensterschrift.h"

Hinweisfenster::Hinweisfenster(QWidget* editor, const Dialoge& dialoge)
    : QDialog(editor), editor(editor), dialoge(dialoge) {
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
    Zeile1 = zeile(8, 8, "- Weiterschaltung mit der Tab-Taste.", fett);
    Zeile2 = zeile(8, 32, "- Komma muss nicht eingegeben werden.", fett);
    Zeile3 = zeile(8, 56, "- Bei Minus-Eingaben zuerst den Zahlenwert", fett);
    Zeile4 = zeile(8, 80, "  eingeben dann die Minustaste drücken.", fett);
    Zeile5 = zeile(8, 104, "Achtung ! ", FensterSchrift(true, false, true));
    Zeile6 = zeile(8, 128, "  Bevor Sie die Datenübertragung zur Kasse", fett);
    Zeile7 = zeile(8, 152, "  starten, muss gewährleistet sein, dass", fett);
    KeinWort = zeile(333, 152, "kein", FensterSchrift(true, true, true));
    Zeile9 = zeile(8, 176, "  anderes Programm, das eventuell noch im", fett);
    Zeile10 = zeile(8, 200, "  Hintergrund läuft, auf die ausgewählte ", fett);
    Zeile11 = zeile(8, 224, "  Schnittstelle zugreift. ", fett);

    SchliessenKnopf = new QPushButton(QStringLiteral("Schließen"), this);
    SchliessenKnopf->setGeometry(8, 256, 361, 25);
    connect(SchliessenKnopf, &QPushButton::clicked, this, [this] { Schliessen(); });

    Anzeigetimer = new QTimer(this);
    Anzeigetimer->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5 % early
    Anzeigetimer->setInterval(500);
    connect(Anzeigetimer, &QTimer::timeout, this, [this] { Einblenden(); });

    // Qt reports an activation of the editor also when one of the program's modal windows
    // closes over it (on X11) or when the user comes back from another program. Telling these
    // apart needs the editor being shown and where the focus came from.
    editor->installEventFilter(this);
    // Every window the program opens modally over the editor must come above the notice.
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* fenster) { FensterGewechselt(fenster); });
}

bool Hinweisfenster::eventFilter(QObject* o, QEvent* e) {
    if (o == editor && e->type() == QEvent::Show) editorFrischGezeigt = true;
    if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && o != this && o != editor && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow() && w->isModal()) {
            if (e->type() == QEvent::Show)
                ModalesFensterGezeigt(w);
            else
                QTimer::singleShot(0, this, [this] { ObenBleiben(!AndereModaleFenster()); });
        }
    }
    return QDialog::eventFilter(o, e);
}

bool Hinweisfenster::AndereModaleFenster() const {
    const QWidgetList fenster = QApplication::topLevelWidgets();
    return std::any_of(fenster.begin(), fenster.end(), [this](const QWidget* w) {
        return w != this && w != editor && w->isModal() && w->isVisible();
    });
}

void Hinweisfenster::ModalesFensterGezeigt(QWidget* fenster) {
    // The notice keeps its place above the editor, but not above a window that the user must
    // answer first: it gives up staying on top, and the modal window is raised after that.
    ObenBleiben(false);
    fenster->raise();
    fenster->activateWindow();
}

void Hinweisfenster::ObenBleiben(bool oben) {
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == oben) return;
    const bool sichtbar = isVisible();
    const QPoint ort = pos();
    // New window flags hide the window; it comes back where it was, without taking the focus
    // from the modal window.
    setWindowFlag(Qt::WindowStaysOnTopHint, oben);
    if (!sichtbar) return;
    move(ort);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void Hinweisfenster::FensterGewechselt(QWindow* fenster) {
    // No window: the focus went to another program; it does not count as a window of ours.
    // The editor's own activation is judged by EditorAktiviert, whichever comes first.
    if (!fenster || fenster == editor->windowHandle()) return;
    if (fenster->type() == Qt::Popup || fenster->type() == Qt::ToolTip) return;
    vonNichtModalemFenster = !fenster->isModal();
}

void Hinweisfenster::EditorAktiviert() {
    const bool echt = editorFrischGezeigt || vonNichtModalemFenster;
    editorFrischGezeigt = false;
    vonNichtModalemFenster = false;
    if (echt) EditorFormActivate();
}

void Hinweisfenster::EditorFormActivate() {
    if (!dialoge.HinweisAutomatisch()) return;
    Anzeigetimer->setInterval(500);
    Anzeigetimer->start();
}

void Hinweisfenster::HinweisZeigen() {
    show();
    raise();
    activateWindow();
}

void Hinweisfenster::VorgabeModusLayout() {
    Zeile2->hide();
    Zeile3->hide();
    Zeile4->hide();
    // The warning lies below the shortened window; hidden, so that no cut-off strip of it
    // shows at the lower edge.
    for (QLabel* l : {Zeile5, Zeile6, Zeile7, KeinWort, Zeile9, Zeile10, Zeile11}) l->hide();
    SchliessenKnopf->move(8, 45);
    setFixedHeight(110);
}

void Hinweisfenster::Einblenden() {
    if (!isVisible()) exec();
}

void Hinweisfenster::Aktiviert() { Anzeigetimer->stop(); }

void Hinweisfenster::Schliessen() {
    done(QDialog::Rejected);
    Anzeigetimer->stop();
}

// Escape and the window manager's close take the same way out as "Schließen".
void Hinweisfenster::reject() { Schliessen(); }

void Hinweisfenster::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Aktiviert();
}
