#pragma once
#include <QDialog>
#include <array>
#include <chrono>
#include <cstdint>
#include "core/daten/FeldTexte.h"
#include "core/uebertragung/TComm.h"

class Dialoge;
class QLabel;

// What a transfer sends, and the settings it uses.
struct Sendeauftrag {
    FeldTexte felder;
    int keyCount = 32;
    bool vorgabeModus = false;
    int comNummer = 1;
    int verzoegerung = 1;
};
class QProgressBar;
class QPushButton;
class QTimer;
class CommZustellung;

// The transfer window "Datenübertragung". It composes the transmission from the editor's
// fields, wakes the register with the type byte, waits for its answer and sends the data block
// at the pace of the settings, one timer tick at a time. Closing the window does not stop a
// transfer; showing it again through ModalZeigen resets it.
class Uebertragungsfenster : public QDialog {
public:
    Uebertragungsfenster(QWidget* parent, Dialoge& dialoge);
    ~Uebertragungsfenster() override;

    // Shows the window modally (the editor's "Senden"); this showing is its activation.
    void ModalZeigen(const Sendeauftrag& auftrag);
    // The port and delay when the settings change; a transfer that goes on uses them.
    void EinstellungenSetzen(int comNummer, int verzoegerung);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QProgressBar* ProgressBar1;  // its position is the send cursor: next byte = position - 1
    QPushButton *Button1, *Button2;
    TComm* Comm1;
    QTimer *Timer1, *Timer2, *Timer3;  // one-shot: compose, handshake, data ticks

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Comm1CharReceived(TComm* Sender, uint32_t cbInQue);

    uint16_t Versuche() const { return versuche; }  // attempts since the activation

    // How long the handshake waits for the register's answer to the type byte.
    static constexpr std::chrono::milliseconds AntwortGrenze{2000};

private:
    void PortEinstellen(TFlowControl flowControl);  // closes, sets the line, opens
    void KabelHinweis();
    bool AntwortAbwarten();
    void PositionSetzen(int p);  // never beyond the maximum
    void TickPlanen(std::chrono::steady_clock::duration bis);

    Dialoge& dialoge;
    Sendeauftrag auftrag;
    CommZustellung* zustellung;
    std::array<uint8_t, 4096> sendepuffer{};
    uint16_t versuche = 0;
    // No data tick goes out before this: the register needs the whole gap, and a timer may
    // fire early.
    std::chrono::steady_clock::time_point naechsterTick;
};
