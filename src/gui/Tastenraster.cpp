// The key grid of the editor: which keys show, where the columns stand in the one-text and
// five-text layouts, and the navigation that lets the user type through all keys with Tab.
#include "gui/Tastenraster.h"
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QValidator>
#include <QWheelEvent>
#include "core/daten/Cp1252.h"
#include "core/daten/FeldTexte.h"

namespace {

// Keeps every field inside the register's character set: what cannot be saved, sent or
// printed never enters a field, also not by pasting.
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    // Drops what nurCp1252 removes and pulls the cursor back by the number of removed characters,
    // never below 0: text of length 6 with pos 6 and one character dropped gives pos 5. The result
    // is always Acceptable, so input is filtered, not refused.
    State validate(QString& text, int& pos) const override {
        const QString sauber = nurCp1252(text);
        if (sauber.size() != text.size()) {
            pos = std::max(0, int(pos - (text.size() - sauber.size())));
            text = sauber;
        }
        return Acceptable;
    }
};

QFont festeSchrift() {
    // Liberation Mono stands in for Courier New where that is missing (same metrics).
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    return f;
}

QFrame* kopfPanel(QWidget* eltern, const char* name, const QRect& platz) {
    auto* p = new QFrame(eltern);
    p->setObjectName(QLatin1String(name));
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setAutoFillBackground(true);
    p->setGeometry(platz);
    return p;
}

QLabel* kopfText(QWidget* eltern, const char* text, const QRect& platz, const QFont& schrift) {
    auto* l = new QLabel(QString::fromLatin1(text), eltern);
    l->setFont(schrift);
    l->setGeometry(platz);
    return l;
}

// The visible row at index i (from 0) stands at y = 64 + 24 · i.
constexpr int ersteZeileOben = 64;
constexpr int zeilenHoehe = 24;

struct Spalte {
    int links, breite;
};
// Text columns 2..5 and the headers that move with them, for H = 0 and H = 1.
struct Spalten {
    Spalte text2, text3, text4, text5, kopf5;
    int kopf3Links;
};
// Indexed by the horizontal scroll bar's value: at 1, text column 2 narrows to 39 px and columns 3
// to 5 shift left, so column 5 grows from 41 to 115 px.
constexpr Spalten spaltenFuer[2] = {
    {{360, 115}, {488, 115}, {616, 115}, {744, 41}, {736, 48}, 480},
    {{360, 39}, {412, 115}, {538, 115}, {665, 115}, {658, 126}, 404},
};

// The object name of field n, by what the field holds.
QString feldName(int n) {
    // For example "kopf", "taste3Text2", "taste3Preis" or "taste3BedPreis".
    if (n == 1) return QStringLiteral("kopf");
    const int k = tasteVonFeld(n);
    if (istTextFeld(n)) return QStringLiteral("taste%1Text%2").arg(k).arg(textVonFeld(n));
    return QStringLiteral("taste%1%2")
        .arg(k)
        .arg(istNormalpreisFeld(n) ? QStringLiteral("Preis") : QStringLiteral("BedPreis"));
}

QScrollBar* leiste(Qt::Orientation richtung, const char* name, QWidget* eltern, const QRect& platz, int bis) {
    auto* l = new QScrollBar(richtung, eltern);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(platz);
    // A vertical bar's value is the number of the lowest visible key, so its range starts at
    // sichtbareTasten; with page step 1 a click in the track moves one key, and NoFocus keeps Tab
    // off it.
    l->setRange(richtung == Qt::Vertical ? sichtbareTasten : 0, bis);
    l->setSingleStep(1);
    l->setPageStep(1);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

}  // namespace

Tastenraster::Tastenraster(QWidget* parent, QLineEdit* kopf, Kassendokument& dokument,
                           const Einstellungswerte& einstellungen)
    : QGroupBox(QStringLiteral("Tasten"), parent), m_dokument(dokument), m_einstellungen(einstellungen) {
    setGeometry(8, 136, 445, 452);
    const QFont fest = festeSchrift();
    auto* validator = new Cp1252Validator(this);
    for (int n = 1; n <= 225; ++n) {
        // Field 1 is the header edit handed in by the owner; the other 224 start without a parent
        // and get the grid as parent when placed under their key.
        auto* e = n == 1 ? kopf : new QLineEdit();
        e->setObjectName(feldName(n));
        e->setFont(fest);
        e->setMaxLength(n == 1 ? 20 : istPreisFeld(n) ? 8 : 12);
        e->setValidator(validator);
        e->setContextMenuPolicy(Qt::DefaultContextMenu);
        // Indexed by the field number itself.
        m_felder[size_t(n)] = e;
        // Every edit goes through to the data; the field shows what the data hold.
        connect(e, &QLineEdit::textChanged, this,
                [this, n](const QString& text) { m_dokument.feldSetzen(n, textZuCp1252(text)); });
    }
    // Sets text only when it differs, so an edit coming back from the data does not reset the
    // field it was typed into, and the two connections do not loop.
    connect(&dokument, &Kassendokument::feldGeaendert, this, [this](int n) {
        const QString text = cp1252ZuText(m_dokument.feld(n));
        if (feld(n)->text() != text) feld(n)->setText(text);
    });

    kopfleisteBauen();
    for (int k = 1; k <= 32; ++k) {
        auto* l = new QLabel(QString::number(k), this);
        l->setObjectName(QStringLiteral("taste%1Nummer").arg(k));
        l->resize(22, 20);
        l->hide();
        m_nummern[size_t(k)] = l;
        for (int n : tastenFelder(k)) {
            feld(n)->setParent(this);
            feld(n)->resize(n <= 65 ? 81 : 115, 24);
            feld(n)->hide();
        }
    }
    // Must run after every field and label is parented here, since it installs the wheel filter on
    // the children that exist at that moment.
    leistenBauen();

    // Tab order: header, then per key price, Bed. price and first text, then the text columns
    // 2 to 5 key by key.
    QWidget* vorher = feld(1);
    auto kette = [&vorher](QWidget* w) {
        QWidget::setTabOrder(vorher, w);
        vorher = w;
    };
    for (int k = 1; k <= 32; ++k) {
        kette(feld(preisFeld(k)));
        kette(feld(bedPreisFeld(k)));
        kette(feld(textFeld(1, k)));
    }
    for (int t = 2; t <= 5; ++t)
        for (int k = 1; k <= 32; ++k) kette(feld(textFeld(t, k)));

    // Keys in bands of four, white and silver alternating.
    for (int k = 1; k <= 32; ++k) zeileFaerben(k, ((k - 1) / 4) % 2 == 1);
}

void Tastenraster::kopfleisteBauen() {
    const QFont fest = festeSchrift();
    m_preisKopf = kopfPanel(this, "preisKopf", QRect(32, 20, 97, 40));
    kopfText(m_preisKopf, "      Preis     ", QRect(2, 2, 93, 36), fest);
    m_bedPreisKopf = kopfPanel(this, "bedPreisKopf", QRect(136, 20, 81, 40));
    kopfText(m_bedPreisKopf, " Bed. Preis ", QRect(2, 2, 77, 18), font());
    m_rabattAnzeige = kopfText(m_bedPreisKopf, "xx% Rabatt", QRect(2, 20, 77, 18), font());
    m_rabattAnzeige->setObjectName(QStringLiteral("rabattAnzeige"));
    m_rabattAnzeige->setAlignment(Qt::AlignCenter);
    m_text1Kopf = kopfPanel(this, "text1Kopf", QRect(232, 20, 115, 40));
    m_text1KopfText = kopfText(m_text1Kopf, "          Text", QRect(2, 2, 111, 36), fest);
    m_text2Kopf = kopfText(this, "       2. Text", QRect(360, 20, 115, 40), fest);
    m_text2Kopf->setObjectName(QStringLiteral("text2Kopf"));
    m_text3Kopf = kopfPanel(this, "text3Kopf", QRect(480, 20, 123, 40));
    kopfText(m_text3Kopf, "      3. Text", QRect(2, 2, 119, 36), fest);
    m_text4Kopf = kopfText(this, "       4. Text", QRect(616, 20, 115, 40), fest);
    m_text4Kopf->setObjectName(QStringLiteral("text4Kopf"));
    m_text5Kopf = kopfPanel(this, "text5Kopf", QRect(736, 20, 48, 40));
    kopfText(m_text5Kopf, "      5. Text", QRect(2, 2, 119, 36), fest);
    // The headers of text columns 2 to 5 show only in the five-text view.
    for (QWidget* w : textKoepfe()) w->hide();
}

void Tastenraster::leistenBauen() {
    // The upper end 32 is narrowed per type in kassentypEinrichten.
    m_zeilenLeiste = leiste(Qt::Vertical, "zeilenLeiste", this, QRect(355, 64, 17, 360), 32);
    connect(m_zeilenLeiste, &QScrollBar::valueChanged, this, [this] { zeilenGerollt(); });
    m_spaltenLeiste = leiste(Qt::Horizontal, "spaltenLeiste", this, QRect(360, 428, 424, 17), 1);
    m_spaltenLeiste->hide();
    connect(m_spaltenLeiste, &QScrollBar::valueChanged, this, [this] { spaltenGerollt(); });
    // The wheel over a field, a key number or a header scrolls the rows; only the scroll bars
    // keep their own.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != m_zeilenLeiste && w != m_spaltenLeiste) w->installEventFilter(this);
}

std::array<QWidget*, 4> Tastenraster::textKoepfe() const {
    return {m_text2Kopf, m_text3Kopf, m_text4Kopf, m_text5Kopf};
}

// A linear search over all 225 fields; 0 for null or any object that is not a field.
int Tastenraster::feldNummer(const QObject* o) const {
    if (!o) return 0;
    for (int n = 1; n <= 225; ++n)
        if (m_felder[size_t(n)] == o) return n;
    return 0;
}

void Tastenraster::zeileFaerben(int k, bool silber) {
    for (int n : tastenFelder(k)) {
        QPalette pal = feld(n)->palette();
        pal.setColor(QPalette::Base, silber ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
        feld(n)->setPalette(pal);
    }
}

bool Tastenraster::zeileSilber(int k) const {
    // Reads the shade back from the key's price field, which zeileFaerben colours with the rest of
    // the key.
    return feld(preisFeld(k))->palette().color(QPalette::Base) == QColor(0xC0, 0xC0, 0xC0);
}

// Replaces the banding for types with shaded rows: keys 5–8 become white, keys 11, 12 and 17–20
// silver.
void Tastenraster::zeilenSchattieren() {
    for (int k : {5, 6, 7, 8}) zeileFaerben(k, false);
    for (int k : {11, 12, 17, 18, 19, 20}) zeileFaerben(k, true);
}

void Tastenraster::kassentypEinrichten(Kassentyp typ) {
    // Lays out the rows first; setRange then clamps the value to the new limits, and a clamped
    // value lays them out again through valueChanged.
    zeilenGerollt();
    if (typ.zeilenSchattiert()) zeilenSchattieren();
    m_zeilenLeiste->setRange(sichtbareTasten, typ.tastenZahl());
}

void Tastenraster::wheelEvent(QWheelEvent* e) {
    // The scroll bar takes the same steps and limits as under the mouse, and its value change
    // lays the rows out.
    QCoreApplication::sendEvent(m_zeilenLeiste, e);
}

bool Tastenraster::eventFilter(QObject* o, QEvent* e) {
    // Wheel events of every filtered child are consumed here, so a field never handles the wheel
    // itself.
    if (e->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(e));
        return true;
    }
    return QGroupBox::eventFilter(o, e);
}

void Tastenraster::positionSetzen(int p) {
    if (m_zeilenLeiste->value() != p) m_zeilenLeiste->setValue(p);  // runs zeilenGerollt
}

void Tastenraster::fokusErhalten(const QLineEdit* f) {
    // A focus that lands on a hidden field, because a step scrolled it out of view, brings back
    // the position from before that step; the stored position is cleared on every call, so it
    // applies once.
    if (!f->isVisible() && m_positionVorSchritt) positionSetzen(m_positionVorSchritt);
    m_positionVorSchritt = 0;
}

void Tastenraster::zeilenGerollt() {
    const int p = m_zeilenLeiste->value();
    // The visible keys are the sichtbareTasten keys ending at p; key oben stands at y 64, the next
    // at 88, and so on.
    const int oben = p - sichtbareTasten + 1;
    // m_layoutLaeuft is true only while rows are being moved and shown or hidden.
    m_gescrollt = true;
    m_layoutLaeuft = true;
    for (int k = 1; k < oben; ++k) tastenzeileVerbergen(k);
    for (int k = oben; k <= p; ++k) tastenzeileZeigen(k, ersteZeileOben + zeilenHoehe * (k - oben));
    for (int k = p + 1; k <= 32; ++k) tastenzeileVerbergen(k);
    m_layoutLaeuft = false;
}

void Tastenraster::tastenzeileZeigen(int k, int top) {
    const Spalten& s = spaltenFuer[m_spaltenLeiste->value()];
    // One-digit numbers stand further right (x 16) than two-digit ones (x 10).
    m_nummern[size_t(k)]->move(k <= 9 ? 16 : 10, top + 4);
    feld(preisFeld(k))->move(40, top);
    feld(bedPreisFeld(k))->move(136, top);
    feld(textFeld(1, k))->move(232, top);
    // Every column is placed even when it stays hidden, so switching to five texts finds the
    // fields at their row.
    feld(textFeld(2, k))->move(s.text2.links, top);
    feld(textFeld(3, k))->move(s.text3.links, top);
    feld(textFeld(4, k))->move(s.text4.links, top);
    feld(textFeld(5, k))->move(s.text5.links, top);

    m_nummern[size_t(k)]->show();
    feld(textFeld(1, k))->show();
    // Default-text mode shows only the number and the first text; prices show otherwise, and
    // columns 2 to 5 only with the five-text setting.
    if (m_dokument.vorgabeModus()) return;
    feld(preisFeld(k))->show();
    feld(bedPreisFeld(k))->show();
    if (!m_einstellungen.fuenfTexte) return;
    for (int t = 2; t <= 5; ++t) feld(textFeld(t, k))->show();
}

void Tastenraster::tastenzeileVerbergen(int k) {
    m_nummern[size_t(k)]->hide();
    for (int n : tastenFelder(k)) feld(n)->hide();
}

// Only the x positions and widths change here; each field keeps the y that the row layout gave it.
void Tastenraster::spaltenGerollt() {
    const Spalten& s = spaltenFuer[m_spaltenLeiste->value()];
    m_text2Kopf->resize(s.text2.breite, m_text2Kopf->height());
    m_text3Kopf->move(s.kopf3Links, m_text3Kopf->y());
    m_text4Kopf->move(s.text4.links, m_text4Kopf->y());
    m_text5Kopf->setGeometry(s.kopf5.links, m_text5Kopf->y(), s.kopf5.breite, m_text5Kopf->height());
    for (int k = 1; k <= 32; ++k) {
        QLineEdit* t2 = feld(textFeld(2, k));
        t2->resize(s.text2.breite, t2->height());
        feld(textFeld(3, k))->move(s.text3.links, feld(textFeld(3, k))->y());
        feld(textFeld(4, k))->move(s.text4.links, feld(textFeld(4, k))->y());
        QLineEdit* t5 = feld(textFeld(5, k));
        t5->setGeometry(s.text5.links, t5->y(), s.text5.breite, t5->height());
    }
}

void Tastenraster::einTextAnsicht() {
    for (int k = 1; k <= 32; ++k) {
        // Text 1 returns to x 232 at each key's current y.
        feld(textFeld(1, k))->move(232, feld(textFeld(1, k))->y());
        for (int t = 2; t <= 5; ++t) feld(textFeld(t, k))->hide();
    }
    // Back to the one-text width of 445; fuenfTextAnsicht widens the box to 801.
    resize(445, height());
    m_preisKopf->move(32, m_preisKopf->y());
    m_text1KopfText->setText(QStringLiteral("          Text"));
    for (QWidget* w : textKoepfe()) w->hide();
    m_spaltenLeiste->hide();
    m_zeilenLeiste->move(355, m_zeilenLeiste->y());
}

void Tastenraster::fuenfTextAnsicht() {
    resize(801, height());
    m_text1KopfText->setText(QStringLiteral("        1.Text"));
    for (QWidget* w : textKoepfe()) w->show();
    spaltenGerollt();
    m_spaltenLeiste->show();
    m_spaltenLeiste->setValue(0);  // runs the horizontal layout again when it was 1
    m_zeilenLeiste->move(784, m_zeilenLeiste->y());
    // Shows columns 2 to 5 of the visible rows, which the row layout skips while the five-text
    // setting is off.
    zeilenGerollt();
}

void Tastenraster::bedPreiseImTabweg(bool imTabweg) {
    // ClickFocus keeps the fields reachable by mouse while Tab passes over them.
    for (int k = 1; k <= 32; ++k) feld(bedPreisFeld(k))->setFocusPolicy(imTabweg ? Qt::StrongFocus : Qt::ClickFocus);
}

void Tastenraster::prozentAnzeigen(int prozent) {
    m_rabattAnzeige->setText(QString::number(prozent) + QStringLiteral("% Rabatt"));
}

void Tastenraster::vorgabeModusLayout() {
    m_preisKopf->hide();
    m_bedPreisKopf->hide();  // carries the percentage label
    for (int k = 1; k <= 32; ++k) {
        feld(preisFeld(k))->hide();
        feld(bedPreisFeld(k))->hide();
    }
}

Rasterstand Tastenraster::stand() const {
    // A snapshot for the core navigation rules: type, lowest visible key, whether the user has
    // scrolled, the five-text setting and default-text mode.
    return {m_dokument.typ(), m_zeilenLeiste->value(), m_gescrollt, m_einstellungen.fuenfTexte,
            m_dokument.vorgabeModus()};
}

QLineEdit* Tastenraster::schrittAusfuehren(const Rasterschritt& schritt) {
    // Without a target the grid is left as it is and no field is returned.
    if (!schritt.ziel) return nullptr;
    // Remembered so that fokusErhalten can undo the scroll if the focus ends on a field hidden by
    // it.
    m_positionVorSchritt = m_zeilenLeiste->value();
    positionSetzen(schritt.position);
    // The column position changes only when the step names one.
    if (schritt.spalten) m_spaltenLeiste->setValue(*schritt.spalten);
    return feld(schritt.ziel);
}

QLineEdit* Tastenraster::navigationsschritt(const QLineEdit* f) {
    // The step is computed by the core from the field's number and the current state, then carried
    // out on the grid.
    return schrittAusfuehren(rasterschrittNachTextfeld(feldNummer(f), stand()));
}

QLineEdit* Tastenraster::kopfNavigation() { return schrittAusfuehren(rasterschrittNachKopf(stand())); }
