#include "gui/Editorfenster.h"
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
#include "gui/Bilder.h"
#include "gui/Dialoge.h"
#include "core/daten/Cp1252.h"
#include "gui/Drucken.h"
#include "gui/Typauswahl.h"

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

}  // namespace

Editorfenster::Editorfenster(Dialoge& dialoge, Kassendokument& dokument, const TEinstellungen& einstellungen)
    : dialoge(dialoge), dokument(dokument), einstellungen(einstellungen) {
    Aufbauen();
}

void Editorfenster::Aufbauen() {
    setWindowTitle(QStringLiteral("TARVIK"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(612, 596);

    Logo = new QLabel(this);
    Logo->setGeometry(8, 8, 200, 64);
    Logo->setPixmap(LogoBild(200, 64));
    Typbild = new QLabel(this);
    Typbild->setGeometry(216, 4, 100, 84);

    VorgabeAnzeige = new QLabel(QStringLiteral("Vorgabe"), this);
    VorgabeAnzeige->setGeometry(322, 28, 136, 36);
    QFont gross = VorgabeAnzeige->font();
    gross.setPixelSize(28);
    gross.setBold(true);
    VorgabeAnzeige->setFont(gross);
    VorgabeAnzeige->setStyleSheet(QStringLiteral("color: red"));
    VorgabeAnzeige->hide();

    KopfBeschriftung = new QLabel(QStringLiteral("Kopf :"), this);
    KopfBeschriftung->setGeometry(8, 102, 44, 20);

    const QFont fest = FesteSchrift();
    auto* validator = new Cp1252Validator(this);
    edits[0] = nullptr;
    for (int n = 1; n <= 225; ++n) {
        auto* e = new QLineEdit();
        e->setObjectName(QStringLiteral("Edit%1").arg(n));
        e->setFont(fest);
        e->setMaxLength(n == 1 ? 20 : IstPreisFeld(n) ? 8 : 12);
        e->setValidator(validator);
        e->setContextMenuPolicy(Qt::DefaultContextMenu);
        e->installEventFilter(this);
        edits[size_t(n)] = e;
        // Every edit goes through to the data; the field shows what the data hold.
        connect(e, &QLineEdit::textChanged, this, [this, n](const QString& text) { dokument.FeldSetzen(n, TextZuCp1252(text)); });
    }
    connect(&dokument, &Kassendokument::feldGeaendert, this, [this](int n) {
        const QString text = Cp1252ZuText(dokument.Feld(n));
        if (Edit(n)->text() != text) Edit(n)->setText(text);
    });
    Edit(1)->setParent(this);
    Edit(1)->setGeometry(56, 98, 190, 24);
    Edit(1)->setToolTip(QStringLiteral("Kopfzeile"));
    Edit(2)->setToolTip(QStringLiteral("Normalpreis 1. Taste"));

    struct Knopf {
        QPushButton** ziel;
        const char* name;
        const char* text;
        const char* hinweis;
        void (Editorfenster::*klick)();
    };
    const Knopf knoepfe[] = {
        {&LadenKnopf, "Button1", "Laden", "Datei laden", &Editorfenster::Laden},
        {&SpeichernKnopf, "Button5", "Speichern", "Datei speichern", &Editorfenster::SpeichernBefehl},
        {&SendenKnopf, "Button3", "Senden", "Daten an Kasse senden", &Editorfenster::Senden},
        {&TextLoeschenKnopf, "Button8", "Text löschen", nullptr, &Editorfenster::TexteLoeschen},
        {&DruckenKnopf, "Button10", "Drucken", nullptr, &Editorfenster::Drucken},
        {&HinweisKnopf, "Button9", "Hinweis", nullptr, &Editorfenster::HinweisZeigen},
        {&InfoKnopf, "Button6", "Info", "TARVIK Bonomat Rel.: 3.00", &Editorfenster::InfoZeigen},
        {&EinstellungKnopf, "Button7", "Einstellung", "Programmeinstellungen", &Editorfenster::EinstellungenZeigen},
        {&EndeKnopf, "Button2", "Ende", "Programm beenden", &Editorfenster::Beenden},
        {&VorgabeKnopf, "Button4", "Vorgabetext setzen", nullptr, &Editorfenster::VorgabetexteEinsetzen},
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
        connect(b, &QPushButton::clicked, this, [this, klick = k.klick] { (this->*klick)(); });
        *k.ziel = b;
    }
    DruckenKnopf->setFocusPolicy(Qt::StrongFocus);
    QFont winzig = TextLoeschenKnopf->font();
    winzig.setPixelSize(4);
    TextLoeschenKnopf->setFont(winzig);
    VorgabeKnopf->hide();


    // The group "Tasten" with the column headers, the 32 rows and the two scroll bars.
    TastenGruppe = new QGroupBox(QStringLiteral("Tasten"), this);
    TastenGruppe->setGeometry(8, 136, 445, 452);

    PreisKopf = KopfPanel(TastenGruppe, QRect(32, 20, 97, 40));
    KopfText(PreisKopf, "      Preis     ", QRect(2, 2, 93, 36), fest);
    BedPreisKopf = KopfPanel(TastenGruppe, QRect(136, 20, 81, 40));
    KopfText(BedPreisKopf, " Bed. Preis ", QRect(2, 2, 77, 18), font());
    RabattAnzeige = KopfText(BedPreisKopf, "xx% Rabatt", QRect(2, 20, 77, 18), font());
    RabattAnzeige->setAlignment(Qt::AlignCenter);
    Text1Kopf = KopfPanel(TastenGruppe, QRect(232, 20, 115, 40));
    Text1KopfText = KopfText(Text1Kopf, "          Text", QRect(2, 2, 111, 36), fest);
    Text2Kopf = KopfText(TastenGruppe, "       2. Text", QRect(360, 20, 115, 40), fest);
    Text3Kopf = KopfPanel(TastenGruppe, QRect(480, 20, 123, 40));
    KopfText(Text3Kopf, "      3. Text", QRect(2, 2, 119, 36), fest);
    Text4Kopf = KopfText(TastenGruppe, "       4. Text", QRect(616, 20, 115, 40), fest);
    Text5Kopf = KopfPanel(TastenGruppe, QRect(736, 20, 48, 40));
    KopfText(Text5Kopf, "      5. Text", QRect(2, 2, 119, 36), fest);
    for (QWidget* w : {static_cast<QWidget*>(Text2Kopf), static_cast<QWidget*>(Text3Kopf),
                       static_cast<QWidget*>(Text4Kopf), static_cast<QWidget*>(Text5Kopf)})
        w->hide();

    labels.fill(nullptr);
    for (int k = 1; k <= 32; ++k) {
        auto* l = new QLabel(QString::number(k), TastenGruppe);
        l->setObjectName(QStringLiteral("Label%1").arg(k + 2));
        l->resize(22, 20);
        l->hide();
        labels[size_t(k + 2)] = l;
        for (int n : {PreisFeld(k), BedPreisFeld(k), TextFeld(1, k), TextFeld(2, k), TextFeld(3, k),
                      TextFeld(4, k), TextFeld(5, k)}) {
            Edit(n)->setParent(TastenGruppe);
            Edit(n)->resize(n <= 65 ? 81 : 115, 24);
            Edit(n)->hide();
        }
    }

    ZeilenLeiste = new QScrollBar(Qt::Vertical, TastenGruppe);
    ZeilenLeiste->setGeometry(355, 64, 17, 360);
    ZeilenLeiste->setRange(15, 32);
    ZeilenLeiste->setSingleStep(1);
    ZeilenLeiste->setPageStep(1);
    ZeilenLeiste->setValue(15);
    ZeilenLeiste->setFocusPolicy(Qt::NoFocus);
    connect(ZeilenLeiste, &QScrollBar::valueChanged, this, [this] { ZeilenGerollt(); });

    SpaltenLeiste = new QScrollBar(Qt::Horizontal, TastenGruppe);
    SpaltenLeiste->setGeometry(360, 428, 424, 17);
    SpaltenLeiste->setRange(0, 1);
    SpaltenLeiste->setSingleStep(1);
    SpaltenLeiste->setPageStep(1);
    SpaltenLeiste->setFocusPolicy(Qt::NoFocus);
    SpaltenLeiste->hide();
    connect(SpaltenLeiste, &QScrollBar::valueChanged, this, [this] { SpaltenGerollt(); });

    // Tab order: header, then per key price, Bed. price and first text, then the text columns
    // 2 to 5 key by key; "Drucken" last.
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
    kette(DruckenKnopf);

    BlinkTimer = new QTimer(this);
    BlinkTimer->setInterval(1000);
    connect(BlinkTimer, &QTimer::timeout, this, [this] { Blinkschritt(); });

    // Keys in bands of four, white and silver alternating.
    for (int k = 1; k <= 32; ++k) ZeileFaerben(k, ((k - 1) / 4) % 2 == 1);
    EinTextAnsicht();
}

void Editorfenster::ZeileFaerben(int k, bool silber) {
    for (int n : {PreisFeld(k), BedPreisFeld(k), TextFeld(1, k), TextFeld(2, k), TextFeld(3, k),
                  TextFeld(4, k), TextFeld(5, k)}) {
        QPalette pal = Edit(n)->palette();
        pal.setColor(QPalette::Base, silber ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
        Edit(n)->setPalette(pal);
    }
}

bool Editorfenster::ZeileSilber(int k) const {
    return Edit(PreisFeld(k))->palette().color(QPalette::Base) == QColor(0xC0, 0xC0, 0xC0);
}

void Editorfenster::ZeilenFaerben20() {
    for (int k : {5, 6, 7, 8}) ZeileFaerben(k, false);
    for (int k : {11, 12, 17, 18, 19, 20}) ZeileFaerben(k, true);
}

// ---- Field texts ----

std::string Editorfenster::FeldText(int n) const { return dokument.Feld(n); }

void Editorfenster::FeldSetzen(int n, const std::string& cp1252) { dokument.FeldSetzen(n, cp1252); }

void Editorfenster::DatenLeeren() {
    PreiseNullen();  // the percentage rule of the prices
    dokument.Leeren();
}

FeldTexte Editorfenster::FelderLesen() const { return dokument.Felder(); }

void Editorfenster::FelderSetzen(const FeldTexte& texte) { dokument.FelderSetzen(texte); }

int Editorfenster::FeldNummer(const QObject* o) const {
    if (!o) return 0;
    for (int n = 1; n <= 225; ++n)
        if (edits[size_t(n)] == o) return n;
    return 0;
}

// ---- Commands ----

bool Editorfenster::AenderungenKlaeren() {
    if (dokument.DatenGeaendert && AenderungenAbfragen && AenderungenAbfragen() == Aenderungsabfrage::Antwort::DatenLoeschen)
        dokument.DatenGeaendert = false;
    return !dokument.DatenGeaendert;
}

void Editorfenster::Beenden() {
    if (!AenderungenKlaeren()) return;
    done(QDialog::Accepted);
}

void Editorfenster::Senden() { emit sendenGewuenscht(); }
void Editorfenster::InfoZeigen() { emit infoGewuenscht(); }
void Editorfenster::EinstellungenZeigen() { emit einstellungenGewuenscht(); }
void Editorfenster::HinweisZeigen() { emit hinweisGewuenscht(); }

void Editorfenster::Drucken() {
    DatenDrucken(dialoge, this, FelderLesen(), dokument.KeyCount, einstellungen.FuenfTexte, Typauswahl::Titel());
}

void Editorfenster::TexteLoeschen() {
    if (AenderungenKlaeren()) DatenLeeren();
}

void Editorfenster::Blinkschritt() {
    static const char* const farben[] = {"red", "blue", "yellow"};
    if (BlinkStufe < 1 || BlinkStufe > 3) return;
    BlinkStufe = uint8_t(BlinkStufe % 3 + 1);
    VorgabeAnzeige->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(farben[BlinkStufe - 1])));
}

// ---- Window events ----

void Editorfenster::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) emit aktiviert();
}

void Editorfenster::closeEvent(QCloseEvent* e) {
    // The close box goes through the changed-data prompt like "Ende", and like a click on it
    // first leaves the field being edited, so that a change typed there counts.
    EndeKnopf->setFocus(Qt::MouseFocusReason);
    if (AenderungenKlaeren()) {
        done(QDialog::Rejected);
        e->accept();
    } else {
        e->ignore();
    }
}

// Escape must not close the editor; only "Ende" and the close box do.
void Editorfenster::reject() {}
