/*
 * Builds and runs the editor dialog over 225 line edits numbered from 1: the header, then price
 * and Bed. price fields up to 65, then five text columns for 32 keys from 66 to 225. Field texts
 * pass through CP1252 on every read and write, and a shared validator keeps typed or pasted text
 * inside that set. The buttons come from one table and open the other global windows. Both the
 * close box and "Ende" pass through the changed-data prompt.
 */
#include "app/TForm2.h"
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QValidator>
#include "app/Bilder.h"
#include "app/Dialoge.h"
#include "app/Formulare.h"
#include "comm/TForm5.h"
#include "data/TForm6.h"
#include "data/Cp1252.h"
#include "editor/TForm3.h"
#include "editor/TForm7.h"
#include "print/Drucken.h"
#include "app/TForm1.h"
#include "settings/TForm4.h"

namespace {

// Keeps every field inside the register's character set: what cannot be saved, sent or
// printed never enters a field, also not by pasting.
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    // Removes every character outside CP1252 and moves the cursor back by the number of characters
    // removed, never below 0. For example, a 5-character text cut to 4 with the cursor at 3 leaves
    // the cursor at 2. The result is always Acceptable, because the text is already clean.
    State validate(QString& text, int& pos) const override {
        const QString sauber = NurCp1252(text);
        if (sauber.size() != text.size()) {
            pos = std::max(0, int(pos - (text.size() - sauber.size())));
            text = sauber;
        }
        return Acceptable;
    }
};

QFont FesteSchrift() {
    // Liberation Mono stands in for Courier New where that is missing (same metrics).
    QFont f(QStringLiteral("Courier New"));
    // The style hint and fixed pitch let font matching fall back to a monospace face.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    return f;
}

QFrame* KopfPanel(QWidget* eltern, const QRect& platz) {
    auto* p = new QFrame(eltern);
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setAutoFillBackground(true);
    p->setGeometry(platz);
    return p;
}

QLabel* KopfText(QWidget* eltern, const char* text, const QRect& platz, const QFont& schrift) {
    auto* l = new QLabel(QString::fromLatin1(text), eltern);
    l->setFont(schrift);
    l->setGeometry(platz);
    return l;
}

}  // namespace

TForm2::TForm2() {
    Aufbauen();
}

void TForm2::Aufbauen() {
    setWindowTitle(QStringLiteral("TARVIK"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(612, 596);

    Image1 = new QLabel(this);
    Image1->setGeometry(8, 8, 200, 64);
    Image1->setPixmap(LogoBild(200, 64));
    Image2 = new QLabel(this);
    Image2->setGeometry(216, 4, 100, 84);

    Label38 = new QLabel(QStringLiteral("Vorgabe"), this);
    Label38->setGeometry(322, 28, 136, 36);
    QFont gross = Label38->font();
    gross.setPixelSize(28);
    gross.setBold(true);
    Label38->setFont(gross);
    Label38->setStyleSheet(QStringLiteral("color: red"));
    Label38->hide();

    Label1 = new QLabel(QStringLiteral("Kopf :"), this);
    Label1->setGeometry(8, 102, 44, 20);

    const QFont fest = FesteSchrift();
    auto* validator = new Cp1252Validator(this);
    edits[0] = nullptr;
    // Slot 0 stays null so that a field number indexes edits directly. Maximum lengths are 20 for
    // the header, 8 for price fields and 12 for texts.
    for (int n = 1; n <= 225; ++n) {
        auto* e = new QLineEdit();
        e->setObjectName(QStringLiteral("Edit%1").arg(n));
        e->setFont(fest);
        e->setMaxLength(n == 1 ? 20 : IstPreisFeld(n) ? 8 : 12);
        // One validator, owned by the dialog, serves all 225 fields.
        e->setValidator(validator);
        e->setContextMenuPolicy(Qt::DefaultContextMenu);
        e->installEventFilter(this);
        edits[size_t(n)] = e;
    }
    // Only the header sits on the dialog itself; the key fields get the group box as parent in the
    // row loop below.
    Edit(1)->setParent(this);
    Edit(1)->setGeometry(56, 98, 190, 24);
    Edit(1)->setToolTip(QStringLiteral("Kopfzeile"));
    Edit(2)->setToolTip(QStringLiteral("Normalpreis 1. Taste"));

    struct Knopf {
        // Holds where the created button is stored and which member function a click calls.
        QPushButton** ziel;
        const char* name;
        const char* text;
        const char* hinweis;
        void (TForm2::*klick)();
    };
    const Knopf knoepfe[] = {
        {&Button1, "Button1", "Laden", "Datei laden", &TForm2::Button1Click},
        {&Button5, "Button5", "Speichern", "Datei speichern", &TForm2::Button5Click},
        {&Button3, "Button3", "Senden", "Daten an Kasse senden", &TForm2::Button3Click},
        {&Button8, "Button8", "Text löschen", nullptr, &TForm2::Button8Click},
        {&Button10, "Button10", "Drucken", nullptr, &TForm2::Button10Click},
        {&Button9, "Button9", "Hinweis", nullptr, &TForm2::Button9Click},
        {&Button6, "Button6", "Info", "TARVIK Bonomat Rel.: 3.00", &TForm2::Button6Click},
        {&Button7, "Button7", "Einstellung", "Programmeinstellungen", &TForm2::Button7Click},
        {&Button2, "Button2", "Ende", "Programm beenden", &TForm2::Button2Click},
        {&Button4, "Button4", "Vorgabetext setzen", nullptr, &TForm2::Button4Click},
    };
    for (const Knopf& k : knoepfe) {
        auto* b = new QPushButton(QString::fromUtf8(k.text), this);
        b->setObjectName(QString::fromLatin1(k.name));
        if (k.hinweis) b->setToolTip(QString::fromUtf8(k.hinweis));
        b->setAutoDefault(false);
        // Only "Drucken" is a Tab stop; a click still takes the focus, so the field left runs
        // its exit rule first.
        b->setFocusPolicy(Qt::ClickFocus);
        b->resize(105, 33);
        // The member-function pointer is copied into the lambda, so it stays valid after the local
        // table goes away.
        connect(b, &QPushButton::clicked, this, [this, klick = k.klick] { (this->*klick)(); });
        *k.ziel = b;
    }
    // Overrides the ClickFocus set in the loop so that "Drucken" can end the Tab chain.
    Button10->setFocusPolicy(Qt::StrongFocus);
    QFont winzig = Button8->font();
    winzig.setPixelSize(4);
    Button8->setFont(winzig);
    // The button is hidden, but Button4Click is still called directly at the first start.
    Button4->hide();


    // The group "Tasten" with the column headers, the 32 rows and the two scroll bars.
    GroupBox1 = new QGroupBox(QStringLiteral("Tasten"), this);
    GroupBox1->setGeometry(8, 136, 445, 452);

    Panel1 = KopfPanel(GroupBox1, QRect(32, 20, 97, 40));
    KopfText(Panel1, "      Preis     ", QRect(2, 2, 93, 36), fest);
    Panel2 = KopfPanel(GroupBox1, QRect(136, 20, 81, 40));
    KopfText(Panel2, " Bed. Preis ", QRect(2, 2, 77, 18), font());
    Label35 = KopfText(Panel2, "xx% Rabatt", QRect(2, 20, 77, 18), font());
    Label35->setAlignment(Qt::AlignCenter);
    Panel3 = KopfPanel(GroupBox1, QRect(232, 20, 115, 40));
    Panel3Text = KopfText(Panel3, "          Text", QRect(2, 2, 111, 36), fest);
    Label36 = KopfText(GroupBox1, "       2. Text", QRect(360, 20, 115, 40), fest);
    Panel4 = KopfPanel(GroupBox1, QRect(480, 20, 123, 40));
    KopfText(Panel4, "      3. Text", QRect(2, 2, 119, 36), fest);
    Label37 = KopfText(GroupBox1, "       4. Text", QRect(616, 20, 115, 40), fest);
    Panel5 = KopfPanel(GroupBox1, QRect(736, 20, 48, 40));
    KopfText(Panel5, "      5. Text", QRect(2, 2, 119, 36), fest);
    for (QWidget* w : {static_cast<QWidget*>(Label36), static_cast<QWidget*>(Panel4),
                       static_cast<QWidget*>(Label37), static_cast<QWidget*>(Panel5)})
        w->hide();

    labels.fill(nullptr);
    // labels uses index k + 2 to match the names Label3 to Label34, so slots 0 to 2 stay null.
    for (int k = 1; k <= 32; ++k) {
        auto* l = new QLabel(QString::number(k), GroupBox1);
        l->setObjectName(QStringLiteral("Label%1").arg(k + 2));
        l->resize(22, 20);
        l->hide();
        labels[size_t(k + 2)] = l;
        for (int n : {PreisFeld(k), BedPreisFeld(k), TextFeld(1, k), TextFeld(2, k), TextFeld(3, k),
                      TextFeld(4, k), TextFeld(5, k)}) {
            Edit(n)->setParent(GroupBox1);
            // Numbers up to 65 are price fields and are 81 wide; text fields are 115 wide.
            Edit(n)->resize(n <= 65 ? 81 : 115, 24);
            Edit(n)->hide();
        }
    }

    ScrollBar1 = new QScrollBar(Qt::Vertical, GroupBox1);
    ScrollBar1->setGeometry(355, 64, 17, 360);
    // The bar starts at 15 to 32, and the first start sets its top to the key count.
    ScrollBar1->setRange(15, 32);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(1);
    ScrollBar1->setValue(15);
    ScrollBar1->setFocusPolicy(Qt::NoFocus);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });

    ScrollBar2 = new QScrollBar(Qt::Horizontal, GroupBox1);
    ScrollBar2->setGeometry(360, 428, 424, 17);
    ScrollBar2->setRange(0, 1);
    ScrollBar2->setSingleStep(1);
    ScrollBar2->setPageStep(1);
    ScrollBar2->setFocusPolicy(Qt::NoFocus);
    ScrollBar2->hide();
    connect(ScrollBar2, &QScrollBar::valueChanged, this, [this] { ScrollBar2Change(); });

    // Tab order: header, then per key price, Bed. price and first text, then the text columns
    // 2 to 5 key by key; "Drucken" last.
    QWidget* vorher = Edit(1);
    // setTabOrder links vorher to w, and w then becomes the link for the next call.
    auto kette = [&vorher](QWidget* w) {
        QWidget::setTabOrder(vorher, w);
        vorher = w;
    };
    for (int k = 1; k <= 32; ++k) {
        kette(Edit(PreisFeld(k)));
        kette(Edit(BedPreisFeld(k)));
        kette(Edit(TextFeld(1, k)));
    }
    for (int t = 2; t <= 5; ++t)
        for (int k = 1; k <= 32; ++k) kette(Edit(TextFeld(t, k)));
    kette(Button10);

    Timer1 = new QTimer(this);
    // The timer is created stopped, and Timer1Timer changes something only while BlinkStufe is 1
    // to 3.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // Keys in bands of four, white and silver alternating.
    for (int k = 1; k <= 32; ++k) ZeileFaerben(k, ((k - 1) / 4) % 2 == 1);
    EinTextAnsicht();
}

// Colors all seven fields of key k. With the bands set in Aufbauen, keys 1 to 4 give (k-1)/4 = 0
// (white), keys 5 to 8 give 1 (silver), and key 9 gives 2 (white again).
void TForm2::ZeileFaerben(int k, bool silber) {
    for (int n : {PreisFeld(k), BedPreisFeld(k), TextFeld(1, k), TextFeld(2, k), TextFeld(3, k),
                  TextFeld(4, k), TextFeld(5, k)}) {
        QPalette pal = Edit(n)->palette();
        pal.setColor(QPalette::Base, silber ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
        Edit(n)->setPalette(pal);
    }
}

bool TForm2::ZeileSilber(int k) const {
    // Reads the color back from the price field, so it matches only the exact silver that
    // ZeileFaerben sets.
    return Edit(PreisFeld(k))->palette().color(QPalette::Base) == QColor(0xC0, 0xC0, 0xC0);
}

// Rows 5 to 8 turn white and rows 11, 12 and 17 to 20 turn silver; all other rows keep their
// bands.
void TForm2::ZeilenFaerben20() {
    for (int k : {5, 6, 7, 8}) ZeileFaerben(k, false);
    for (int k : {11, 12, 17, 18, 19, 20}) ZeileFaerben(k, true);
}

// ---- Field texts ----

std::string TForm2::FeldText(int n) const { return TextZuCp1252(Edit(n)->text()); }

// Fields hold CP1252 bytes at this boundary: each write converts them to Qt text, and FeldText
// converts back.
void TForm2::FeldSetzen(int n, const std::string& cp1252) { Edit(n)->setText(Cp1252ZuText(cp1252)); }

void TForm2::DatenLeeren() {
    // The header gets 20 spaces and each text gets 12, which is each field's maximum length.
    // Prices go through PreiseNullen, and clearing leaves no unsaved change.
    FeldSetzen(1, std::string(20, ' '));
    PreiseNullen();
    for (int n = 66; n <= 225; ++n) FeldSetzen(n, std::string(12, ' '));
    DatenGeaendert = false;
}

FeldTexte TForm2::FelderLesen() const {
    FeldTexte t;
    // Slot 0 of the result is left at its default.
    for (int n = 1; n <= 225; ++n) t[size_t(n)] = FeldText(n);
    return t;
}

void TForm2::FelderSetzen(const FeldTexte& texte) {
    for (int n = 1; n <= 225; ++n) FeldSetzen(n, texte[size_t(n)]);
}

int TForm2::FeldNummer(const QObject* o) const {
    // Returns 0 when the object is null or is not one of the fields; the search runs linearly over
    // all 225.
    if (!o) return 0;
    for (int n = 1; n <= 225; ++n)
        if (edits[size_t(n)] == o) return n;
    return 0;
}

// ---- Commands ----

bool TForm2::AenderungenKlaeren() {
    // The caller goes on only if DatenGeaendert is false afterwards, so the prompt must save or
    // discard before the action proceeds.
    if (DatenGeaendert) Form6->ModalZeigen();
    return !DatenGeaendert;
}

void TForm2::Button2Click() {
    if (!AenderungenKlaeren()) return;
    // Accepted ends the exec that ErsterStart waits on.
    done(QDialog::Accepted);
}

void TForm2::Button3Click() { Form5->ModalZeigen(); }
void TForm2::Button6Click() { Form3->ModalZeigen(); }
void TForm2::Button7Click() { Form4->ModalZeigen(); }
void TForm2::Button9Click() { Form7->HinweisZeigen(); }

void TForm2::Button10Click() {
    // Passes the type selection's window title to the print together with the fields, the key
    // count and the text-column setting.
    DatenDrucken(this, FelderLesen(), KeyCount, Form4->Werte.FuenfTexte, Form1->windowTitle());
}

void TForm2::Button8Click() {
    // Fields are cleared only when no unsaved change is left.
    if (AenderungenKlaeren()) DatenLeeren();
}

void TForm2::Timer1Timer() {
    static const char* const farben[] = {"red", "blue", "yellow"};
    // Steps cycle as 1%3+1 = 2, 2%3+1 = 3 and 3%3+1 = 1, picking red, blue and yellow in turn; any
    // other value leaves the color unchanged.
    if (BlinkStufe < 1 || BlinkStufe > 3) return;
    BlinkStufe = uint8_t(BlinkStufe % 3 + 1);
    Label38->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(farben[BlinkStufe - 1])));
}

// ---- Window events ----

void TForm2::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Form7 is created after the editor, so activations before that point are skipped.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && Form7) Form7->EditorAktiviert();
}

void TForm2::closeEvent(QCloseEvent* e) {
    // The close box goes through the changed-data prompt like "Ende", and like a click on it
    // first leaves the field being edited, so that a change typed there counts.
    Button2->setFocus(Qt::MouseFocusReason);
    if (AenderungenKlaeren()) {
        // This uses Rejected where "Ende" uses Accepted, but ErsterStart ignores the result of
        // exec either way.
        done(QDialog::Rejected);
        e->accept();
    } else {
        // The close is refused, and the editor stays open with its changes.
        e->ignore();
    }
}

// Escape must not close the editor; only "Ende" and the close box do.
void TForm2::reject() {}
