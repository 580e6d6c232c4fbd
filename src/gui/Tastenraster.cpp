// The key grid of the editor: which keys show, where the columns stand in the one-text and
// five-text layouts, and the navigation that lets the user type through all keys with Tab.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include "gui/Editorfenster.h"

namespace {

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

struct KnopfPlatz {
    int ein[2], fuenf[2];
};

}  // namespace

void Editorfenster::PositionSetzen(int p) {
    if (ZeilenLeiste->value() != p) ZeilenLeiste->setValue(p);  // runs ZeilenGerollt
}

void Editorfenster::ZeilenGerollt() {
    const int p = ZeilenLeiste->value();
    Gescrollt = true;
    layoutLaeuft = true;
    for (int k = 1; k <= p - SichtbareZeilen; ++k) TastenzeileVerbergen(k);
    for (int i = 0; i < SichtbareZeilen; ++i) TastenzeileZeigen(p - 14 + i, ErsteZeileOben + ZeilenHoehe * i);
    for (int k = p + 1; k <= 32; ++k) TastenzeileVerbergen(k);
    layoutLaeuft = false;
}

void Editorfenster::TastenzeileZeigen(int k, int top) {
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
    if (dokument.VorgabeModus) return;
    Edit(PreisFeld(k))->show();
    Edit(BedPreisFeld(k))->show();
    if (!einstellungen.FuenfTexte) return;
    for (int t = 2; t <= 5; ++t) Edit(TextFeld(t, k))->show();
}

void Editorfenster::TastenzeileVerbergen(int k) {
    TastenNummer(k)->hide();
    for (int n : {PreisFeld(k), BedPreisFeld(k), TextFeld(1, k), TextFeld(2, k), TextFeld(3, k),
                  TextFeld(4, k), TextFeld(5, k)})
        Edit(n)->hide();
}

void Editorfenster::SpaltenGerollt() {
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

namespace {
void KnoepfeSetzen(Editorfenster& f, bool fuenf) {
    const std::pair<QPushButton*, KnopfPlatz> plaetze[] = {
        {f.LadenKnopf, {{464, 8}, {464, 8}}},     {f.SpeichernKnopf, {{464, 48}, {464, 48}}},
        {f.SendenKnopf, {{464, 88}, {464, 88}}},   {f.TextLoeschenKnopf, {{464, 128}, {584, 48}}},
        {f.DruckenKnopf, {{464, 168}, {584, 88}}}, {f.HinweisKnopf, {{464, 208}, {584, 8}}},
        {f.InfoKnopf, {{464, 248}, {704, 8}}},   {f.EinstellungKnopf, {{464, 288}, {704, 48}}},
        {f.EndeKnopf, {{464, 328}, {704, 88}}},
    };
    for (const auto& [knopf, platz] : plaetze) {
        const int* p = fuenf ? platz.fuenf : platz.ein;
        knopf->move(p[0], p[1]);
    }
    f.VorgabeKnopf->hide();
}
}  // namespace

void Editorfenster::EinTextAnsicht() {
    for (int k = 1; k <= 32; ++k) {
        Edit(TextFeld(1, k))->move(232, Edit(TextFeld(1, k))->y());
        for (int t = 2; t <= 5; ++t) Edit(TextFeld(t, k))->hide();
    }
    setFixedSize(612, height());
    TastenGruppe->resize(445, TastenGruppe->height());
    PreisKopf->move(32, PreisKopf->y());
    Text1KopfText->setText(QStringLiteral("          Text"));
    for (QWidget* w : {static_cast<QWidget*>(Text2Kopf), static_cast<QWidget*>(Text3Kopf),
                       static_cast<QWidget*>(Text4Kopf), static_cast<QWidget*>(Text5Kopf),
                       static_cast<QWidget*>(SpaltenLeiste)})
        w->hide();
    ZeilenLeiste->move(355, ZeilenLeiste->y());
    KnoepfeSetzen(*this, false);
}

void Editorfenster::FuenfTextAnsicht() {
    setFixedSize(830, height());
    TastenGruppe->resize(801, TastenGruppe->height());
    Text1KopfText->setText(QStringLiteral("        1.Text"));
    for (QWidget* w : {static_cast<QWidget*>(Text2Kopf), static_cast<QWidget*>(Text3Kopf),
                       static_cast<QWidget*>(Text4Kopf), static_cast<QWidget*>(Text5Kopf)})
        w->show();
    SpaltenGerollt();
    SpaltenLeiste->show();
    SpaltenLeiste->setValue(0);  // runs the horizontal layout again when it was 1
    ZeilenLeiste->move(784, ZeilenLeiste->y());
    ZeilenGerollt();
    KnoepfeSetzen(*this, true);
}

void Editorfenster::EinstellungenAnwenden() {
    const TEinstellungen& w = einstellungen;
    ProzentLabelSetzen(w.Prozentsatz);
    // The Bed. prices follow the normal price; with a percentage Tab skips them, but the
    // mouse can still reach them.
    for (int k = 1; k <= 32; ++k)
        Edit(BedPreisFeld(k))->setFocusPolicy(w.Prozentsatz == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    if (w.FuenfTexte && !dokument.VorgabeModus)
        FuenfTextAnsicht();
    else
        EinTextAnsicht();
}

void Editorfenster::VorgabeModusLayout() {
    LadenKnopf->hide();
    VorgabeAnzeige->show();
    BlinkStufe = 1;
    VorgabeAnzeige->setStyleSheet(QStringLiteral("color: red"));
    BlinkTimer->start(1000);
    dokument.VorgabeModus = true;
    PreisKopf->hide();
    BedPreisKopf->hide();  // carries the percentage label
    for (int k = 1; k <= 32; ++k) {
        Edit(PreisFeld(k))->hide();
        Edit(BedPreisFeld(k))->hide();
    }
}

// In default-text mode the prices and text columns 2..5 are hidden; the step then lands on
// key 1's first text rather than on a field the user cannot see.
QLineEdit* Editorfenster::SichtbaresZiel(QLineEdit* ziel) const {
    if (!dokument.VorgabeModus) return ziel;
    const int n = FeldNummer(ziel);
    if (IstPreisFeld(n) || n > TextFeld(1, 32)) return Edit(TextFeld(1, 1));
    return ziel;
}

QLineEdit* Editorfenster::Navigationsschritt(QLineEdit* feld) {
    const int n = FeldNummer(feld);
    if (!IstTextFeld(n)) return nullptr;
    const int t = (n - 66) / 32 + 1, r = (n - 66) % 32 + 1;
    const int K = dokument.KeyCount, P = ZeilenLeiste->value();
    const bool fuenf = einstellungen.FuenfTexte;
    int neuP = 0, neuH = -1;
    QLineEdit* ziel = nullptr;

    if (r >= 15 && r < K) {
        if (P == r && (t > 1 || r > 20 || !Gescrollt)) {
            neuP = r + 1;
            ziel = Edit(t == 1 ? (dokument.VorgabeModus ? TextFeld(1, r + 1) : PreisFeld(r + 1)) : TextFeld(t, r + 1));
        }
    } else if (r == K) {
        const bool bedingung = t == 1 ? (K == 32 ? P == 32 : !Gescrollt) : (K != 32 || P == 32);
        if (bedingung) {
            neuP = 15;
            switch (t) {
            case 1: ziel = Edit(fuenf ? TextFeld(2, 1) : PreisFeld(1)); break;
            case 2: ziel = Edit(TextFeld(3, 1)); break;
            case 3: ziel = Edit(TextFeld(4, 1)); break;
            case 4: ziel = Edit(TextFeld(5, 1)); neuH = 1; break;
            default: ziel = Edit(PreisFeld(1)); neuH = 0; break;
            }
        }
    }
    if (!ziel) return nullptr;
    positionVorSchritt = P;
    PositionSetzen(neuP);
    if (neuH >= 0) SpaltenLeiste->setValue(neuH);
    return SichtbaresZiel(ziel);
}

QLineEdit* Editorfenster::KopfNavigation() {
    const int P = ZeilenLeiste->value();
    if (P == 15 || Gescrollt) return nullptr;
    positionVorSchritt = P;
    PositionSetzen(15);
    return SichtbaresZiel(Edit(PreisFeld(1)));
}
