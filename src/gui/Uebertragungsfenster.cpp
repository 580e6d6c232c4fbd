#include "gui/Uebertragungsfenster.h"
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <thread>
#include "gui/Dialoge.h"
#include "core/uebertragung/CommZustellung.h"
#include "core/uebertragung/Sendedaten.h"

namespace {

using Uhr = std::chrono::steady_clock;

constexpr int ErsterVersuchMs = 1500;  // composing, first attempt after the activation
constexpr int WiederholungMs = 10;     // composing on a retry (the same bytes go again)
constexpr int VerbindungMs = 1500;     // before the handshake
constexpr int ErsterTickMs = 330;      // first data tick after the answer
constexpr auto Feinschritt = std::chrono::milliseconds(1);

QLabel* Zeile(QWidget* eltern, int y, int pixel) {
    auto* l = new QLabel(eltern);
    l->setGeometry(16, y, 448, pixel + 10);
    QFont f = l->font();
    f.setPixelSize(pixel);
    l->setFont(f);
    return l;
}

QTimer* EinmalTimer(QObject* eltern) {
    auto* t = new QTimer(eltern);
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);  // coarse timers may fire up to 5 % early
    return t;
}

}  // namespace

Uebertragungsfenster::Uebertragungsfenster(QWidget* parent, Dialoge& dialoge) : QDialog(parent), dialoge(dialoge) {
    setWindowTitle(QStringLiteral("Datenübertragung"));
    // No close box or system menu: "Abbrechen"/"Beenden" closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(480, 250);

    Label1 = Zeile(this, 16, 16);
    Label2 = Zeile(this, 44, 16);
    Label4 = Zeile(this, 72, 16);
    Label4->setText(QStringLiteral("Summentaste drücken."));
    Label5 = Zeile(this, 100, 16);
    Label5->setText(QStringLiteral("Im Display steht: -empfangsbereit-"));
    Label3 = Zeile(this, 132, 13);
    Label3->setStyleSheet(QStringLiteral("color: red"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(16, 160, 448, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Button1 = new QPushButton(this);
    Button1->setGeometry(136, 200, 100, 28);
    Button2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Button2->setGeometry(248, 200, 100, 28);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    Timer1 = EinmalTimer(this);
    Timer2 = EinmalTimer(this);
    Timer3 = EinmalTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });

    zustellung = new CommZustellung(this);
    Comm1 = &zustellung->Comm();
    Comm1->SetPort(1);
    Comm1->SetBaudRate(cbr9600);
    Comm1->SetByteSize(8);
    Comm1->SetParity(cpNONE);
    Comm1->SetStopBits(csbONE);
    Comm1->SetFlowControl(cfcNone);
    Comm1->SetXonChar(0);
    Comm1->SetXoffChar(0);
    Comm1->SetErrorChar(0);
    Comm1->SetEofChar(0);
    Comm1->SetEvtChar(0);
    Comm1->SetXOnLimit(0);
    Comm1->SetXOffLimit(0);
    Comm1->SetInBufSize(2048);
    Comm1->SetOutBufSize(2048);
    Comm1->SetEventMask({cevRXCHAR});
    Comm1->OnCharReceived = [this](TComm* s, uint32_t n) { Comm1CharReceived(s, n); };
}

Uebertragungsfenster::~Uebertragungsfenster() = default;  // the component closes its port with its owner

void Uebertragungsfenster::ModalZeigen(const Sendeauftrag& neu) {
    auftrag = neu;
    FormActivate();
    exec();
}

void Uebertragungsfenster::KabelHinweis() {
    Label1->setText(QStringLiteral("Verbindungskabel an Kasse und COM %1 anschließen.")
                        .arg(auftrag.comNummer));
}

void Uebertragungsfenster::PositionSetzen(int p) { ProgressBar1->setValue(std::min(p, ProgressBar1->maximum())); }

void Uebertragungsfenster::PortEinstellen(TFlowControl flowControl) {
    Comm1->Close();
    Comm1->SetPort(uint8_t(auftrag.comNummer));
    Comm1->SetBaudRate(cbr9600);
    Comm1->SetParity(cpNONE);
    Comm1->SetByteSize(8);
    Comm1->SetStopBits(csbTWO);
    Comm1->SetFlowControl(flowControl);
    Comm1->Open();
}

void Uebertragungsfenster::FormActivate() {
    KabelHinweis();
    Label2->setText(QStringLiteral("Kasse auf Datenübertragung stellen und grüne"));
    Label2->show();
    Label4->show();
    Label5->show();
    Label3->hide();
    Button1->setText(QStringLiteral("Senden"));
    Button1->setEnabled(true);
    Button1->show();
    Button1->setFocus();
    Button2->setText(QStringLiteral("Abbrechen"));
    PositionSetzen(0);
    // Ends whatever an earlier showing left running.
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    PortEinstellen(cfcNone);
    const uint8_t nullen[5] = {};
    Comm1->Write(nullen, 5);
    versuche = 0;
}

void Uebertragungsfenster::Button1Click() {
    Button1->setEnabled(false);
    Label1->setText(QStringLiteral("Datensatz zusammenstellen"));
    Label2->hide();
    Label4->hide();
    Label5->hide();
    Label3->hide();
    Timer1->start(versuche == 0 ? ErsterVersuchMs : WiederholungMs);
}

void Uebertragungsfenster::Button2Click() { reject(); }

void Uebertragungsfenster::Timer1Timer() {
    Timer1->stop();
    if (versuche == 0) {
        // Retries send the same bytes again; a new showing composes anew.
        const std::vector<uint8_t> d =
            SendedatenZusammenstellen(auftrag.felder, auftrag.keyCount, auftrag.vorgabeModus);
        sendepuffer.fill(0);  // the 20-key register's pad after the terminator is this zero
        std::copy(d.begin(), d.end(), sendepuffer.begin());
        ProgressBar1->setMaximum(int(d.size()) + 1);  // terminator index + 2
    }
    ++versuche;
    PositionSetzen(2);
    Timer3->stop();
    Label1->setText(QStringLiteral("Verbindung zur Kasse aufnehmen"));
    Timer2->start(VerbindungMs);
}

// Waits on the device itself, not on the event loop: the answer byte belongs to the handshake
// and must not reach Comm1CharReceived first.
bool Uebertragungsfenster::AntwortAbwarten() {
    const auto frist = Uhr::now() + AntwortGrenze;
    uint8_t antwort = 0;  // a read that finds nothing leaves it as it was
    for (;;) {
        Comm1->Read(&antwort, 1);
        if (IstKassenAntwort(antwort, auftrag.keyCount)) return true;
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(frist - Uhr::now());
        if (rest.count() <= 0 || !Comm1->EingangAbwarten(rest)) return false;
    }
}

// Timers wake up to a millisecond late; aiming that much before the tick and sleeping the
// rest keeps the gaps at the nominal value instead of above it.
void Uebertragungsfenster::TickPlanen(Uhr::duration bis) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(bis - Feinschritt);
    Timer3->start(int(std::max<int64_t>(0, ms.count())));
}

void Uebertragungsfenster::Timer2Timer() {
    Timer2->stop();
    // The 20-key register is tried with and without hardware flow control in turn.
    PortEinstellen(auftrag.keyCount == 20 && versuche % 2 == 1 ? cfcHardware : cfcNone);
    PositionSetzen(2);
    Comm1->Write(&sendepuffer[0], 1);
    if (AntwortAbwarten()) {
        naechsterTick = Uhr::now() + std::chrono::milliseconds(ErsterTickMs);
        TickPlanen(std::chrono::milliseconds(ErsterTickMs));
        Label1->setText(QStringLiteral("Daten werden übertragen"));
        return;
    }
    KabelHinweis();
    Label2->show();
    Label4->show();
    Label5->show();
    Label3->setText(QStringLiteral("Kasse hat nicht geantwortet"));
    Label3->show();
    Button1->setText(QStringLiteral("Wiederholen"));
    Button1->setEnabled(true);
    Button2->setFocus();
    dialoge.Piep();
}

void Uebertragungsfenster::Timer3Timer() {
    Timer3->stop();
    const auto rest = naechsterTick - Uhr::now();
    if (rest > 2 * Feinschritt) {  // a timer that fired early
        TickPlanen(rest);
        return;
    }
    std::this_thread::sleep_until(naechsterTick);  // the last fraction of a millisecond
    // One byte a tick, two for the 20-key register (its last tick carries the pad byte).
    const int bytes = auftrag.keyCount == 20 ? 2 : 1;
    int p = ProgressBar1->value();
    for (int i = 0; i < bytes; ++i, ++p) Comm1->Write(&sendepuffer[size_t(p - 1)], 1);
    PositionSetzen(p);
    // Counted from the end of the tick's work: the gap holds at whatever point of its tick
    // one times it.
    const auto geschrieben = Uhr::now();
    if (ProgressBar1->value() < ProgressBar1->maximum()) {
        const auto abstand = std::chrono::milliseconds(auftrag.verzoegerung * 10 + 20);
        naechsterTick = geschrieben + abstand;
        TickPlanen(naechsterTick - Uhr::now());
        return;
    }
    Button1->hide();
    Button2->setText(QStringLiteral("Beenden"));
    Button2->setFocus();
    Label1->setText(QStringLiteral("Daten übertragen und"));
    Label2->setText(QStringLiteral("Kasse programmiert !"));
    Label2->show();
    Label3->hide();
}

void Uebertragungsfenster::Comm1CharReceived(TComm* Sender, uint32_t) {
    uint8_t zeichen = 0;
    Sender->Read(&zeichen, 1);  // what the register sends after the block is not examined
    if (ProgressBar1->value() == ProgressBar1->maximum()) {
        Label3->setText(QStringLiteral("Kasse programmiert !!!"));
        Label3->show();
        Button1->show();
    }
}

void Uebertragungsfenster::EinstellungenSetzen(int comNummer, int verzoegerung) {
    auftrag.comNummer = comNummer;
    auftrag.verzoegerung = verzoegerung;
}
