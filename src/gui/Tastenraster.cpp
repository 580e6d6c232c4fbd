// The key grid of the editor: which keys show, where the columns stand in the one-text and
// five-text layouts, and the navigation that lets the user type through all keys with Tab.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include "gui/Tastenraster.h"
#include <QCoreApplication>
#include <QFrame>
#include <QWheelEvent>
#include <QValidator>
#include "core/daten/Cp1252.h"

namespace {

// Keeps every field inside the register's character set: what cannot be saved, sent or
// printed never enters a field, also not by pasting.
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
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



constexpr int ErsteZeileOben = 64;
constexpr int ZeilenHoehe = 24;
constexpr int SichtbareZeilen = 15;

struct Spalte {
    int links, breite;
};
// Text columns 2..5 and the headers that move with them, for H = 0 and H = 1.
struct Spalten {
    Spalte text2, text3, text4, text5, kopf5;
    int kopf3Links;
};
constexpr Spalten SpaltenFuer[2] = {
    {{360, 115}, {488, 115}, {616, 115}, {744, 41}, {736, 48}, 480},
    {{360, 39}, {412, 115}, {538, 115}, {665, 115}, {658, 126}, 404},
};


}  // namespace

Tastenraster::Tastenraster(QWidget* parent, QLineEdit* kopf, Kassendokument& dokument,
                           const TEinstellungen& einstellungen)
    : QGroupBox(QStringLiteral("Tasten"), parent), dokument(dokument), einstellungen(einstellungen) {
    setGeometry(8, 136, 445, 452);
    const QFont fest = FesteSchrift();
    auto* validator = new Cp1252Validator(this);
    edits[0] = nullptr;
    for (int n = 1; n <= 225; ++n) {
        auto* e = n == 1 ? kopf : new QLineEdit();
        e->setObjectName(QStringLiteral("Edit%1").arg(n));
        e->setFont(fest);
        e->setMaxLength(n == 1 ? 20 : IstPreisFeld(n) ? 8 : 12);
        e->setValidator(validator);
        e->setContextMenuPolicy(Qt::DefaultContextMenu);
        edits[size_t(n)] = e;
        // Every edit goes through to the data; the field shows what the data hold.
        connect(e, &QLineEdit::textChanged, this, [this, n](const QString& text) { this->dokument.feldSetzen(n, TextZuCp1252(text)); });
    }
    connect(&dokument, &Kassendokument::feldGeaendert, this, [this](int n) {
        const QString text = Cp1252ZuText(this->dokument.feld(n));
        if (Edit(n)->text() != text) Edit(n)->setText(text);
    });

    PreisKopf = KopfPanel(this, QRect(32, 20, 97, 40));
    KopfText(PreisKopf, "      Preis     ", QRect(2, 2, 93, 36), fest);
    BedPreisKopf = KopfPanel(this, QRect(136, 20, 81, 40));
    KopfText(BedPreisKopf, " Bed. Preis ", QRect(2, 2, 77, 18), font());
    RabattAnzeige = KopfText(BedPreisKopf, "xx% Rabatt", QRect(2, 20, 77, 18), font());
    RabattAnzeige->setAlignment(Qt::AlignCenter);
    Text1Kopf = KopfPanel(this, QRect(232, 20, 115, 40));
    Text1KopfText = KopfText(Text1Kopf, "          Text", QRect(2, 2, 111, 36), fest);
    Text2Kopf = KopfText(this, "       2. Text", QRect(360, 20, 115, 40), fest);
    Text3Kopf = KopfPanel(this, QRect(480, 20, 123, 40));
    KopfText(Text3Kopf, "      3. Text", QRect(2, 2, 119, 36), fest);
    Text4Kopf = KopfText(this, "       4. Text", QRect(616, 20, 115, 40), fest);
    Text5Kopf = KopfPanel(this, QRect(736, 20, 48, 40));
    KopfText(Text5Kopf, "      5. Text", QRect(2, 2, 119, 36), fest);
    for (QWidget* w : {static_cast<QWidget*>(Text2Kopf), static_cast<QWidget*>(Text3Kopf),
                       static_cast<QWidget*>(Text4Kopf), static_cast<QWidget*>(Text5Kopf)})
        w->hide();


    for (int k = 1; k <= 32; ++k) {
        auto* l = new QLabel(QString::number(k), this);
        l->setObjectName(QStringLiteral("Label%1").arg(k + 2));
        l->resize(22, 20);
        l->hide();
        nummern[size_t(k)] = l;
        for (int n : TastenFelder(k)) {
            Edit(n)->setParent(this);
            Edit(n)->resize(n <= 65 ? 81 : 115, 24);
            Edit(n)->hide();
        }
    }

    ZeilenLeiste = new QScrollBar(Qt::Vertical, this);
    ZeilenLeiste->setGeometry(355, 64, 17, 360);
    ZeilenLeiste->setRange(15, 32);
    ZeilenLeiste->setSingleStep(1);
    ZeilenLeiste->setPageStep(1);
    ZeilenLeiste->setValue(15);
    ZeilenLeiste->setFocusPolicy(Qt::NoFocus);
    connect(ZeilenLeiste, &QScrollBar::valueChanged, this, [this] { ZeilenGerollt(); });

    SpaltenLeiste = new QScrollBar(Qt::Horizontal, this);
    SpaltenLeiste->setGeometry(360, 428, 424, 17);
    SpaltenLeiste->setRange(0, 1);
    SpaltenLeiste->setSingleStep(1);
    SpaltenLeiste->setPageStep(1);
    SpaltenLeiste->setFocusPolicy(Qt::NoFocus);
    SpaltenLeiste->hide();
    connect(SpaltenLeiste, &QScrollBar::valueChanged, this, [this] { SpaltenGerollt(); });
    // The wheel over a field, a key number or a header scrolls the rows; only the scroll bars
    // keep their own.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != ZeilenLeiste && w != SpaltenLeiste) w->installEventFilter(this);

    // Tab order: header, then per key price, Bed. price and first text, then the text columns
    // 2 to 5 key by key.
    QWidget* vorher = Edit(1);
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

    // Keys in bands of four, white and silver alternating.
    for (int k = 1; k <= 32; ++k) ZeileFaerben(k, ((k - 1) / 4) % 2 == 1);
}

int Tastenraster::FeldNummer(const QObject* o) const {
    if (!o) return 0;
    for (int n = 1; n <= 225; ++n)
        if (edits[size_t(n)] == o) return n;
    return 0;
}

void Tastenraster::ZeileFaerben(int k, bool silber) {
    for (int n : TastenFelder(k)) {
        QPalette pal = Edit(n)->palette();
        pal.setColor(QPalette::Base, silber ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
        Edit(n)->setPalette(pal);
    }
}

bool Tastenraster::ZeileSilber(int k) const {
    return Edit(PreisFeld(k))->palette().color(QPalette::Base) == QColor(0xC0, 0xC0, 0xC0);
}

void Tastenraster::ZeilenFaerben20() {
    for (int k : {5, 6, 7, 8}) ZeileFaerben(k, false);
    for (int k : {11, 12, 17, 18, 19, 20}) ZeileFaerben(k, true);
}

void Tastenraster::wheelEvent(QWheelEvent* e) {
    // The scroll bar takes the same steps and limits as under the mouse, and its value change
    // lays the rows out.
    QCoreApplication::sendEvent(ZeilenLeiste, e);
}

bool Tastenraster::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(e));
        return true;
    }
    return QGroupBox::eventFilter(o, e);
}

void Tastenraster::PositionSetzen(int p) {
    if (ZeilenLeiste->value() != p) ZeilenLeiste->setValue(p);  // runs ZeilenGerollt
}

void Tastenraster::ZeilenGerollt() {
    const int p = ZeilenLeiste->value();
    Gescrollt = true;
    layoutLaeuft = true;
    for (int k = 1; k <= p - SichtbareZeilen; ++k) TastenzeileVerbergen(k);
    for (int i = 0; i < SichtbareZeilen; ++i) TastenzeileZeigen(p - 14 + i, ErsteZeileOben + ZeilenHoehe * i);
    for (int k = p + 1; k <= 32; ++k) TastenzeileVerbergen(k);
    layoutLaeuft = false;
}

void Tastenraster::TastenzeileZeigen(int k, int top) {
    const Spalten& s = SpaltenFuer[SpaltenLeiste->value()];
    TastenNummer(k)->move(k <= 9 ? 16 : 10, top + 4);
    Edit(PreisFeld(k))->move(40, top);
    Edit(BedPreisFeld(k))->move(136, top);
    Edit(TextFeld(1, k))->move(232, top);
    Edit(TextFeld(2, k))->move(s.text2.links, top);
    Edit(TextFeld(3, k))->move(s.text3.links, top);
    Edit(TextFeld(4, k))->move(s.text4.links, top);
    Edit(TextFeld(5, k))->move(s.text5.links, top);

    TastenNummer(k)->show();
    Edit(TextFeld(1, k))->show();
    if (dokument.vorgabeModus()) return;
    Edit(PreisFeld(k))->show();
    Edit(BedPreisFeld(k))->show();
    if (!einstellungen.FuenfTexte) return;
    for (int t = 2; t <= 5; ++t) Edit(TextFeld(t, k))->show();
}

void Tastenraster::TastenzeileVerbergen(int k) {
    TastenNummer(k)->hide();
    for (int n : TastenFelder(k))
        Edit(n)->hide();
}

void Tastenraster::SpaltenGerollt() {
    const Spalten& s = SpaltenFuer[SpaltenLeiste->value()];
    Text2Kopf->resize(s.text2.breite, Text2Kopf->height());
    Text3Kopf->move(s.kopf3Links, Text3Kopf->y());
    Text4Kopf->move(s.text4.links, Text4Kopf->y());
    Text5Kopf->setGeometry(s.kopf5.links, Text5Kopf->y(), s.kopf5.breite, Text5Kopf->height());
    for (int k = 1; k <= 32; ++k) {
        QLineEdit* t2 = Edit(TextFeld(2, k));
        t2->resize(s.text2.breite, t2->height());
        Edit(TextFeld(3, k))->move(s.text3.links, Edit(TextFeld(3, k))->y());
        Edit(TextFeld(4, k))->move(s.text4.links, Edit(TextFeld(4, k))->y());
        QLineEdit* t5 = Edit(TextFeld(5, k));
        t5->setGeometry(s.text5.links, t5->y(), s.text5.breite, t5->height());
    }
}

void Tastenraster::EinTextAnsicht() {
    for (int k = 1; k <= 32; ++k) {
        Edit(TextFeld(1, k))->move(232, Edit(TextFeld(1, k))->y());
        for (int t = 2; t <= 5; ++t) Edit(TextFeld(t, k))->hide();
    }
    resize(445, height());
    PreisKopf->move(32, PreisKopf->y());
    Text1KopfText->setText(QStringLiteral("          Text"));
    for (QWidget* w : {static_cast<QWidget*>(Text2Kopf), static_cast<QWidget*>(Text3Kopf),
                       static_cast<QWidget*>(Text4Kopf), static_cast<QWidget*>(Text5Kopf),
                       static_cast<QWidget*>(SpaltenLeiste)})
        w->hide();
    ZeilenLeiste->move(355, ZeilenLeiste->y());
}

void Tastenraster::FuenfTextAnsicht() {
    resize(801, height());
    Text1KopfText->setText(QStringLiteral("        1.Text"));
    for (QWidget* w : {static_cast<QWidget*>(Text2Kopf), static_cast<QWidget*>(Text3Kopf),
                       static_cast<QWidget*>(Text4Kopf), static_cast<QWidget*>(Text5Kopf)})
        w->show();
    SpaltenGerollt();
    SpaltenLeiste->show();
    SpaltenLeiste->setValue(0);  // runs the horizontal layout again when it was 1
    ZeilenLeiste->move(784, ZeilenLeiste->y());
    ZeilenGerollt();
}

void Tastenraster::BedPreiseImTabweg(bool imTabweg) {
    for (int k = 1; k <= 32; ++k) Edit(BedPreisFeld(k))->setFocusPolicy(imTabweg ? Qt::StrongFocus : Qt::ClickFocus);
}

void Tastenraster::ProzentLabelSetzen(int prozent) {
    RabattAnzeige->setText(QString::number(prozent) + QStringLiteral("% Rabatt"));
}

void Tastenraster::VorgabeModusLayout() {
    PreisKopf->hide();
    BedPreisKopf->hide();  // carries the percentage label
    for (int k = 1; k <= 32; ++k) {
        Edit(PreisFeld(k))->hide();
        Edit(BedPreisFeld(k))->hide();
    }
}

Rasterstand Tastenraster::stand() const {
    return {dokument.typ(), ZeilenLeiste->value(), Gescrollt, einstellungen.FuenfTexte,
            dokument.vorgabeModus()};
}

QLineEdit* Tastenraster::schrittAusfuehren(const Rasterschritt& schritt) {
    if (!schritt.ziel) return nullptr;
    positionVorSchritt = ZeilenLeiste->value();
    PositionSetzen(schritt.position);
    if (schritt.spalten) SpaltenLeiste->setValue(*schritt.spalten);
    return Edit(schritt.ziel);
}

QLineEdit* Tastenraster::Navigationsschritt(QLineEdit* feld) {
    return schrittAusfuehren(rasterschrittNachTextfeld(FeldNummer(feld), stand()));
}

QLineEdit* Tastenraster::KopfNavigation() { return schrittAusfuehren(rasterschrittNachKopf(stand())); }
