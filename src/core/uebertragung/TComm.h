#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include "core/uebertragung/Anschluss.h"

// TComm: one serial port with its line settings, bounded reads and writes, and a receive
// thread whose notifications are handed to a delivery function; the owner brings them back
// to its own thread and passes them to Zustellen(). No operation throws: results report
// failure. Built over termios, poll and ioctl; COM n is the device GeraetePfad(n).

enum TBaudRate : uint8_t {
    cbr110, cbr300, cbr600, cbr1200, cbr2400, cbr4800, cbr9600, cbr14400, cbr19200, cbr38400,
    cbr56000, cbr57600, cbr115200, cbr128000, cbr256000
};
enum TParity : uint8_t { cpNONE, cpODD, cpEVEN, cpMARK, cpSPACE };
enum TStopBits : uint8_t { csbONE, csbONE5, csbTWO };
enum TFlowControl : uint8_t { cfcNone, cfcHardware, cfcXonXoff };
enum TCommEventArt : uint8_t {
    cevBREAK, cevCTS, cevDSR, cevERR, cevRING, cevRLSD, cevRXCHAR, cevRXFLAG, cevTXEMPTY
};

// A set of TCommEventArt, bit i for the i-th element.
class TEventMask {
public:
    constexpr TEventMask() = default;
    constexpr TEventMask(std::initializer_list<TCommEventArt> arten) {
        for (TCommEventArt a : arten) bits |= uint16_t(1u << a);
    }
    static constexpr TEventMask AusBits(uint16_t b) { TEventMask m; m.bits = b; return m; }
    constexpr bool Enthaelt(TCommEventArt a) const { return bits & (1u << a); }
    constexpr uint16_t Bits() const { return bits; }
    constexpr bool operator==(const TEventMask&) const = default;
private:
    uint16_t bits = 0;
};

// Port event bits, as OnCommEvent reports them.
inline constexpr uint32_t EV_RXCHAR = 0x0001, EV_RXFLAG = 0x0002, EV_TXEMPTY = 0x0004,
                          EV_CTS = 0x0008, EV_DSR = 0x0010, EV_RLSD = 0x0020, EV_BREAK = 0x0040,
                          EV_ERR = 0x0080, EV_RING = 0x0100;
// Modem status bits (State of OnCommEvent).
inline constexpr uint32_t MS_CTS_ON = 0x0010, MS_DSR_ON = 0x0020, MS_RING_ON = 0x0040,
                          MS_RLSD_ON = 0x0080;
// Line error bits (ErrorCode of OnCommError).
inline constexpr uint32_t CE_RXOVER = 0x0001, CE_OVERRUN = 0x0002, CE_RXPARITY = 0x0004,
                          CE_FRAME = 0x0008, CE_BREAK = 0x0010;

// The line settings record. Flags is a bit word (DCB_* below); BaudRate is in baud; Parity
// 0..4 = none, odd, even, mark, space; StopBits 0, 1, 2 = 1, 1.5, 2 stop bits.
struct TDcb {
    uint32_t BaudRate = 0;
    uint32_t Flags = 0;
    uint16_t XonLim = 0;
    uint16_t XoffLim = 0;
    uint8_t ByteSize = 0;
    uint8_t Parity = 0;
    uint8_t StopBits = 0;
    char XonChar = 0;
    char XoffChar = 0;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    bool operator==(const TDcb&) const = default;
};
inline constexpr uint32_t DCB_BINARY = 0x0001, DCB_PARITY = 0x0002, DCB_OUTX_CTS = 0x0004,
                          DCB_OUTX_DSR = 0x0008, DCB_DTR_ENABLE = 0x0010,
                          DCB_DTR_HANDSHAKE = 0x0020, DCB_DTR_MASKE = 0x0030,
                          DCB_DSR_SENSITIVITY = 0x0040, DCB_TX_CONTINUE_ON_XOFF = 0x0080,
                          DCB_OUTX = 0x0100, DCB_INX = 0x0200, DCB_ERROR_CHAR = 0x0400,
                          DCB_NULL = 0x0800, DCB_RTS_ENABLE = 0x1000,
                          DCB_RTS_HANDSHAKE = 0x2000, DCB_RTS_MASKE = 0x3000,
                          DCB_ABORT_ON_ERROR = 0x4000;

// Notification codes handed from the receive thread to the owner's thread.
inline constexpr uint32_t MeldungCommEvent = 0x1400;      // WParam events, LParam modem status
inline constexpr uint32_t MeldungCharReceived = 0x1401;   // WParam queued count, LParam 0xFF
inline constexpr uint32_t MeldungCommError = 0x1402;      // WParam error bits, LParam 0xFF

struct TCommMeldung {
    uint32_t Code = 0;
    uint32_t WParam = 0;
    uint32_t LParam = 0;
    uint64_t Sitzung = 0;  // which opening of the port the notification belongs to
};
// Called on the receive thread; must only queue the notification for the owner's thread.
using TZustellung = std::function<void(const TCommMeldung&)>;

class TComm;
using TOnCommEvent = std::function<void(TComm* Sender, uint32_t Events, uint32_t State)>;
using TOnCharReceived = std::function<void(TComm* Sender, uint32_t cbInQue)>;
using TOnCommError = std::function<void(TComm* Sender, uint32_t ErrorCode)>;


class TComm {
public:
    explicit TComm(TZustellung zustellung);
    virtual ~TComm();
    TComm(const TComm&) = delete;
    TComm& operator=(const TComm&) = delete;

    uint8_t Port() const { return port; }
    void SetPort(uint8_t wert);
    // A device named directly (a script's or the command line's choice) instead of the device
    // of COM n; empty goes back to COM n. Takes effect at the next Open.
    void SetGeraet(const std::string& pfad) { geraetVorgabe = pfad; }
    TBaudRate BaudRate() const;
    void SetBaudRate(TBaudRate wert);
    uint8_t ByteSize() const { return dcb.ByteSize; }
    void SetByteSize(uint8_t wert);
    TParity Parity() const;
    void SetParity(TParity wert);
    TStopBits StopBits() const;
    void SetStopBits(TStopBits wert);
    TFlowControl FlowControl() const;
    void SetFlowControl(TFlowControl wert);
    // These five and the two limits go into the line settings only; they reach the port at
    // the next open or the next setter that applies the settings.
    char XonChar() const { return dcb.XonChar; }
    void SetXonChar(char c) { dcb.XonChar = c; }
    char XoffChar() const { return dcb.XoffChar; }
    void SetXoffChar(char c) { dcb.XoffChar = c; }
    char ErrorChar() const { return dcb.ErrorChar; }
    void SetErrorChar(char c) { dcb.ErrorChar = c; }
    char EofChar() const { return dcb.EofChar; }
    void SetEofChar(char c) { dcb.EofChar = c; }
    char EvtChar() const { return dcb.EvtChar; }
    void SetEvtChar(char c) { dcb.EvtChar = c; }
    uint16_t XOnLimit() const { return dcb.XonLim; }
    void SetXOnLimit(uint16_t n) { dcb.XonLim = n; }
    uint16_t XOffLimit() const { return dcb.XoffLim; }
    void SetXOffLimit(uint16_t n) { dcb.XoffLim = n; }
    bool Connected() const { return connected; }
    uint32_t InBufSize() const { return inBufSize; }
    void SetInBufSize(uint32_t n);
    uint32_t OutBufSize() const { return outBufSize; }
    void SetOutBufSize(uint32_t n);
    TEventMask EventMask() const;
    void SetEventMask(TEventMask maske);

    TOnCommEvent OnCommEvent;
    TOnCharReceived OnCharReceived;
    TOnCommError OnCommError;

    bool Open();
    void Close();
    // The device of the last Open, and where that Open failed (Keiner when it succeeded).
    const std::string& Geraet() const { return geraet; }
    const Oeffnungsfehler& LetzterOeffnungsfehler() const { return oeffnungsfehler; }
    // Reads up to count of the characters already queued; 0 when none are.
    uint32_t Read(void* puffer, uint32_t count);
    // Waits at most 1000 ms for the bytes to be taken; 0 on time-out or failure.
    uint32_t Write(const void* puffer, uint32_t count);

    // Blocks until input is queued (true) or the limit has passed, the port is closed or its
    // device has gone (false). Reads nothing.
    bool EingangAbwarten(std::chrono::milliseconds grenze);
    // Modem status bits (MS_*); 0 where the device has no modem lines.
    uint32_t ModemStatus() const;
    // The line settings record as a whole, e.g. for a rate outside TBaudRate.
    const TDcb& Leitung() const { return dcb; }
    void LeitungSetzen(const TDcb& neu);

    // On the owner's thread: dispatches a notification that the delivery function queued.
    // Notifications from an earlier opening of the port are dropped.
    void Zustellen(const TCommMeldung& m);

protected:
    // Each calls its handler, if assigned, and then allows the next notification.
    virtual void NotifyCommEvent(uint32_t Events, uint32_t State);
    virtual void NotifyCharReceived(uint32_t cbInQue);
    virtual void NotifyCommError(uint32_t ErrorCode);

private:
    void EinstellungenAnwenden();
    void Empfangsschleife(uint64_t meineSitzung);
    bool QuittungAbwarten();  // false when the port is closing
    void Quittieren();
    void Melden(uint64_t meineSitzung, uint32_t code, uint32_t w, uint32_t l);
    uint32_t FehlerHolen(uint32_t* inQue);

    TZustellung zustellung;
    bool connected = false;
    uint32_t inBufSize = 2048;
    uint32_t outBufSize = 2048;
    std::atomic<uint32_t> ereignisMaske{EV_RXCHAR};
    std::atomic<uint64_t> gelesen{0};  // bytes taken by Read, for the receive thread
    uint8_t port = 1;
    int fd = -1;
    int weckFd = -1;  // eventfd: wakes the receive thread for Close and mask changes
    std::thread empfang;
    std::mutex quittungMutex;
    std::condition_variable quittungCv;
    bool quittiert = true;
    bool schliessen = false;
    uint64_t sitzung = 0;
    std::mutex fehlerMutex;  // the error counters are fetched by both threads
    struct Zaehler { int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0; } fehlerBasis;
    TDcb dcb;
    std::string geraet;
    std::string geraetVorgabe;
    Oeffnungsfehler oeffnungsfehler;
};
