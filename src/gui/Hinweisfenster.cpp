#include "gui/Hinweisfenster.h"
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include "gui/Dialoge.h"
#include "gui/Fensterschrift.h"

Hinweisfenster::Hinweisfenster(QWidget* editor, const Dialoge& dialoge)
    : QDialog(editor), m_editor(editor), m_dialoge(dialoge) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Wichtiger Hinweis !"));
    setFixedSize(375, 289);
    QPalette farben = palette();
    farben.setColor(QPalette::Window, Qt::red);
    farben.setColor(QPalette::WindowText, Qt::black);
    setPalette(farben);
    setAutoFillBackground(true);

    zeilenBauen();

    m_schliessenKnopf = new QPushButton(QStringLiteral("Schließen"), this);
    m_schliessenKnopf->setObjectName(QStringLiteral("schliessenKnopf"));
    m_schliessenKnopf->setGeometry(8, 256, 361, 25);
    connect(m_schliessenKnopf, &QPushButton::clicked, this, [this] { schliessen(); });

    m_anzeigeTimer = new QTimer(this);
    m_anzeigeTimer->setObjectName(QStringLiteral("anzeigeTimer"));
    m_anzeigeTimer->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5 % early
    m_anzeigeTimer->setInterval(500);
    connect(m_anzeigeTimer, &QTimer::timeout, this, [this] { einblenden(); });

    // Qt reports an activation of the editor also when one of the program's modal windows
    // closes over it (on X11) or when the user comes back from another program. Telling these
    // apart needs the editor being shown and where the focus came from.
    m_editor->installEventFilter(this);
    // Every window the program opens modally over the editor must come above the notice.
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* fenster) { fensterGewechselt(fenster); });
}

void Hinweisfenster::zeilenBauen() {
    struct Zeile {
        const char* name;
        int links, oben;
        const char* text;
        bool kursiv, unterstrichen;
    };
    static constexpr Zeile zeilen[] = {
        {"tabZeile", 8, 8, "- Weiterschaltung mit der Tab-Taste.", false, false},
        {"kommaZeile", 8, 32, "- Komma muss nicht eingegeben werden.", false, false},
        {"minusZeile1", 8, 56, "- Bei Minus-Eingaben zuerst den Zahlenwert", false, false},
        {"minusZeile2", 8, 80, "  eingeben dann die Minustaste drücken.", false, false},
        {"achtungZeile", 8, 104, "Achtung ! ", false, true},
        {"warnZeile1", 8, 128, "  Bevor Sie die Datenübertragung zur Kasse", false, false},
        {"warnZeile2", 8, 152, "  starten, muss gewährleistet sein, dass", false, false},
        {"keinWort", 333, 152, "kein", true, true},
        {"warnZeile3", 8, 176, "  anderes Programm, das eventuell noch im", false, false},
        {"warnZeile4", 8, 200, "  Hintergrund läuft, auf die ausgewählte ", false, false},
        {"warnZeile5", 8, 224, "  Schnittstelle zugreift. ", false, false},
    };
    for (const Zeile& z : zeilen) {
        auto* l = new QLabel(QString::fromUtf8(z.text), this);
        l->setObjectName(QLatin1String(z.name));
        l->setFont(fensterSchrift(true, z.kursiv, z.unterstrichen));
        l->move(z.links, z.oben);
        l->adjustSize();
        m_zeilen.push_back(l);
    }
}

bool Hinweisfenster::eventFilter(QObject* o, QEvent* e) {
    if (o == m_editor && e->type() == QEvent::Show) m_editorFrischGezeigt = true;
    if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && o != this && o != m_editor && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow() && w->isModal()) {
            if (e->type() == QEvent::Show)
                modalesFensterGezeigt(w);
            else
                QTimer::singleShot(0, this, [this] { obenBleiben(!andereModaleFenster()); });
        }
    }
    return QDialog::eventFilter(o, e);
}

bool Hinweisfenster::andereModaleFenster() const {
    const QWidgetList fenster = QApplication::topLevelWidgets();
    return std::any_of(fenster.begin(), fenster.end(), [this](const QWidget* w) {
        return w != this && w != m_editor && w->isModal() && w->isVisible();
    });
}

void Hinweisfenster::modalesFensterGezeigt(QWidget* fenster) {
    // The notice keeps its place above the editor, but not above a window that the user must
    // answer first: it gives up staying on top, and the modal window is raised after that.
    obenBleiben(false);
    fenster->raise();
    fenster->activateWindow();
}

void Hinweisfenster::obenBleiben(bool oben) {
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

void Hinweisfenster::fensterGewechselt(QWindow* fenster) {
    // No window: the focus went to another program; it does not count as a window of ours.
    // The editor's own activation is judged by editorAktiviert, whichever comes first.
    if (!fenster || fenster == m_editor->windowHandle()) return;
    if (fenster->type() == Qt::Popup || fenster->type() == Qt::ToolTip) return;
    m_vonNichtModalemFenster = !fenster->isModal();
}

void Hinweisfenster::editorAktiviert() {
    const bool echt = m_editorFrischGezeigt || m_vonNichtModalemFenster;
    m_editorFrischGezeigt = false;
    m_vonNichtModalemFenster = false;
    if (echt) anzeigeVormerken();
}

void Hinweisfenster::anzeigeVormerken() {
    if (!m_dialoge.hinweisAutomatisch()) return;
    m_anzeigeTimer->setInterval(500);
    m_anzeigeTimer->start();
}

void Hinweisfenster::hinweisZeigen() {
    show();
    raise();
    activateWindow();
}

void Hinweisfenster::vorgabeModusLayout() {
    // Every line but the first goes; the warning lies below the shortened window and is hidden
    // too, so that no cut-off strip of it shows at the lower edge.
    for (size_t i = 1; i < m_zeilen.size(); ++i) m_zeilen[i]->hide();
    m_schliessenKnopf->move(8, 45);
    setFixedHeight(110);
}

void Hinweisfenster::einblenden() {
    if (!isVisible()) exec();
}

void Hinweisfenster::schliessen() {
    done(QDialog::Rejected);
    m_anzeigeTimer->stop();
}

// Escape and the window manager's close take the same way out as "Schließen".
void Hinweisfenster::reject() { schliessen(); }

void Hinweisfenster::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The notice brought to the front needs no timer to come up.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) m_anzeigeTimer->stop();
}
