/*
 * Implements TComm over Linux termios2, poll, ioctl and an eventfd. The setters change the line
 * settings record dcb; while the port is open, EinstellungenAnwenden turns the record into
 * termios2 through DcbAufTermios and drives RTS and DTR. Open starts Empfangsschleife, which
 * derives events from the modem lines, the output queue, the error counters and the input queue,
 * and passes each notification to the delivery function. The thread then waits until the owner's
 * thread passes the notification to Zustellen and a Notify* method calls Quittieren. Close wakes
 * the thread through the eventfd, joins it, and only then releases the device.
 */
#include "core/uebertragung/TComm.h"
#include "core/uebertragung/TCommTermios.h"
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Indexed by TBaudRate. BaudRate() searches for dcb.BaudRate and reports cbr256000 for a rate not
// listed. SetBaudRate masks the value with 0x7F and ignores indices from 15 upwards, but still
// applies the settings.
constexpr uint32_t Baudraten[] = {110,   300,   600,    1200,   2400,   4800,   9600,  14400,
                                  19200, 38400, 56000,  57600,  115200, 128000, 256000};
constexpr uint32_t FlowControlBehalten = 0x4C83;  // binary, parity check, continue, error char, null, abort
// Indexed by TFlowControl (none, hardware, XonXoff). SetFlowControl first keeps only the
// FlowControlBehalten bits, so a value outside the table leaves no flow-control bits at all.
constexpr uint32_t FlowControlBits[] = {0x0011, 0x2015, 0x0311};
// The port event bit of each TCommEventArt.
constexpr uint32_t MaskenBits[] = {EV_BREAK, EV_CTS,    EV_DSR,    EV_ERR,    EV_RING,
                                   EV_RLSD,  EV_RXCHAR, EV_RXFLAG, EV_TXEMPTY};
// Both limits become steady_clock deadlines, so they bound the whole call, however many poll
// rounds it takes.
constexpr auto SchreibGrenze = std::chrono::milliseconds(1000);
constexpr auto LeseGrenze = std::chrono::milliseconds(1000);
// How often the receive thread looks at lines it cannot wait on (modem lines, error counters,
// output queue) and at characters that nobody has taken yet.
constexpr int AbfrageMs = 20;

// Poll cannot wait on these events. If any of them is in the mask, the receive thread polls with
// an AbfrageMs time-out instead of waiting without end.
constexpr uint32_t ModemEreignisse = EV_CTS | EV_DSR | EV_RING | EV_RLSD;
constexpr uint32_t AbfrageEreignisse = ModemEreignisse | EV_ERR | EV_BREAK | EV_TXEMPTY;

// Retries poll on EINTR with the same ms, so an interrupted wait starts its time-out again. The
// result is -1 on any other error, 0 on time-out, and otherwise the number of ready descriptors.
int Warten(pollfd* fds, nfds_t n, int ms) {
    for (;;) {
        int r = ::poll(fds, n, ms);
        if (r >= 0 || errno != EINTR) return r;
    }
}

// Rounds up, so a deadline 0.3 ms away gives 1 rather than 0. A deadline already passed gives 0,
// and poll then returns at once.
int RestMs(std::chrono::steady_clock::time_point frist) {
    auto rest = std::chrono::ceil<std::chrono::milliseconds>(frist - std::chrono::steady_clock::now());
    return int(std::max<int64_t>(0, rest.count()));
}

// A failing ioctl or a negative count reads as 0, so a device that has gone looks like an empty
// queue.
uint32_t Warteschlange(int fd) {
    int n = 0;
    return ::ioctl(fd, TIOCINQ, &n) == 0 && n > 0 ? uint32_t(n) : 0;
}

uint32_t Ausgangsschlange(int fd) {
    int n = 0;
    return ::ioctl(fd, TIOCOUTQ, &n) == 0 && n > 0 ? uint32_t(n) : 0;
}

// Modem lines; a device without them (a pseudo-terminal) reports none.
uint32_t ModemLesen(int fd) {
    int st = 0;
    if (::ioctl(fd, TIOCMGET, &st) != 0) return 0;
    // Maps the kernel's line bits to MS_* bits. For example, CTS and carrier on give MS_CTS_ON |
    // MS_RLSD_ON = 0x0090.
    return (st & TIOCM_CTS ? MS_CTS_ON : 0) | (st & TIOCM_DSR ? MS_DSR_ON : 0) |
           (st & TIOCM_RNG ? MS_RING_ON : 0) | (st & TIOCM_CAR ? MS_RLSD_ON : 0);
}

void Leitungssignal(int fd, int signal, bool an) {
    ::ioctl(fd, an ? TIOCMBIS : TIOCMBIC, &signal);  // fails harmlessly without modem lines
}

// Rates without a termios constant (14400, 56000, 128000, 256000) give BOTHER. With BOTHER, the
// kernel takes the exact rate from c_ispeed and c_ospeed, which DcbAufTermios sets.
speed_t Geschwindigkeitscode(uint32_t baud) {
    switch (baud) {
        case 110: return B110;
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return BOTHER;
    }
}

}  // namespace

// Refuses, leaving t untouched, when software flow control is requested with equal Xon and Xoff
// characters. Otherwise it clears every processing, echo, size, parity and speed bit before
// setting the fields from dcb, so nothing from the previous settings survives.
bool DcbAufTermios(const TDcb& dcb, termios2& t) {
    if ((dcb.Flags & (DCB_OUTX | DCB_INX)) && dcb.XonChar == dcb.XoffChar) return false;
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                           IXOFF | IXANY | INPCK | IGNPAR | IUCLC | IMAXBEL);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR |
                           CSTOPB | CRTSCTS | HUPCL);
    t.c_cflag |= CREAD | CLOCAL;
    // With both zero, read returns at once with whatever is queued. Read and EingangAbwarten do
    // their waiting with poll.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    t.c_cflag |= Geschwindigkeitscode(dcb.BaudRate);  // input speed follows the output speed
    t.c_ispeed = t.c_ospeed = dcb.BaudRate;

    static constexpr tcflag_t Groessen[] = {CS5, CS5, CS5, CS5, CS5, CS5, CS6, CS7, CS8};
    // ByteSize 0 to 5 gives CS5, 6 gives CS6, 7 gives CS7, and 8 or more gives CS8. SetByteSize
    // lets only 3 to 8 through, so 4 becomes CS5.
    t.c_cflag |= dcb.ByteSize >= 8 ? CS8 : Groessen[dcb.ByteSize];
    // Mark parity is PARODD with CMSPAR, and space parity is CMSPAR without PARODD.
    switch (dcb.Parity) {
        case 1: t.c_cflag |= PARENB | PARODD; break;
        case 2: t.c_cflag |= PARENB; break;
        case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
        case 4: t.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    // Input parity checking follows DCB_PARITY, which SetParity sets for every value but cpNONE.
    if (dcb.Flags & DCB_PARITY) t.c_iflag |= INPCK;
    // The line makes 1.5 stop bits of the two-stop-bit setting for 5-bit characters.
    if (dcb.StopBits != 0) t.c_cflag |= CSTOPB;

    // One switch covers both directions of hardware flow control here.
    if ((dcb.Flags & DCB_OUTX_CTS) || (dcb.Flags & DCB_RTS_MASKE) == DCB_RTS_HANDSHAKE)
        t.c_cflag |= CRTSCTS;
    if (dcb.Flags & DCB_OUTX) t.c_iflag |= IXON;
    if (dcb.Flags & DCB_INX) t.c_iflag |= IXOFF;
    // Written whatever the flow-control setting, so the characters are ready when software flow
    // control is switched on.
    t.c_cc[VSTART] = cc_t(dcb.XonChar);
    t.c_cc[VSTOP] = cc_t(dcb.XoffChar);
    return true;
}

// If eventfd fails, weckFd stays negative and Open refuses every time.
TComm::TComm(TZustellung z) : zustellung(std::move(z)) {
    // No stored default configuration exists here: "baud=9600 parity=N data=8 stop=1",
    // binary mode, no flow control.
    dcb.BaudRate = 9600;
    dcb.Flags = DCB_BINARY;
    dcb.ByteSize = 8;
    dcb.Parity = 0;
    dcb.StopBits = 0;
    weckFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

// Close runs first because it writes to weckFd to wake the receive thread.
TComm::~TComm() {
    Close();
    if (weckFd >= 0) ::close(weckFd);
}

// Ignored while connected and outside 1 to 4.
void TComm::SetPort(uint8_t wert) {
    if (!connected && wert >= 1 && wert <= 4 && wert != port) port = wert;
}

TBaudRate TComm::BaudRate() const {
    for (size_t i = 0; i < std::size(Baudraten); ++i)
        if (Baudraten[i] == dcb.BaudRate) return TBaudRate(i);
    return cbr256000;
}

void TComm::SetBaudRate(TBaudRate wert) {
    unsigned i = unsigned(wert) & 0x7F;
    if (i < std::size(Baudraten)) dcb.BaudRate = Baudraten[i];
    EinstellungenAnwenden();
}

void TComm::SetByteSize(uint8_t wert) {
    // Values outside 3 to 8 and the current size are ignored without applying the settings again.
    if (wert < 3 || wert > 8 || wert == dcb.ByteSize) return;
    dcb.ByteSize = wert;
    EinstellungenAnwenden();
}

// A Parity outside 1 to 4, as LeitungSetzen can store, reads as cpNONE.
TParity TComm::Parity() const {
    return dcb.Parity >= 1 && dcb.Parity <= 4 ? TParity(dcb.Parity) : cpNONE;
}

void TComm::SetParity(TParity wert) {
    dcb.Parity = uint8_t(wert);
    if (wert == cpNONE)
        dcb.Flags &= ~DCB_PARITY;
    else
        dcb.Flags |= DCB_PARITY;
    EinstellungenAnwenden();
}

// 0 reads as one stop bit, 1 as one and a half, and any other value as two.
TStopBits TComm::StopBits() const {
    return dcb.StopBits == 0 ? csbONE : dcb.StopBits == 1 ? csbONE5 : csbTWO;
}

void TComm::SetStopBits(TStopBits wert) {
    dcb.StopBits = uint8_t(wert);
    EinstellungenAnwenden();
}

// The RTS handshake bit is checked first, so a record with both hardware and Xon/Xoff flow control
// reads as cfcHardware. Xon/Xoff needs both DCB_OUTX and DCB_INX.
TFlowControl TComm::FlowControl() const {
    if (dcb.Flags & DCB_RTS_HANDSHAKE) return cfcHardware;
    if ((dcb.Flags & (DCB_OUTX | DCB_INX)) == (DCB_OUTX | DCB_INX)) return cfcXonXoff;
    return cfcNone;
}

void TComm::SetFlowControl(TFlowControl wert) {
    dcb.Flags &= FlowControlBehalten;
    if (unsigned(wert) < std::size(FlowControlBits)) dcb.Flags |= FlowControlBits[wert];
    EinstellungenAnwenden();
}

void TComm::SetInBufSize(uint32_t n) {
    if (n == 0) return;
    inBufSize = n;
    EinstellungenAnwenden();
}

void TComm::SetOutBufSize(uint32_t n) {
    if (n == 0) return;
    outBufSize = n;
    EinstellungenAnwenden();
}

// Bit i of the set stands for MaskenBits[i]. For example, a mask of EV_RXCHAR alone gives
// cevRXCHAR, bit 6, which is 0x40.
TEventMask TComm::EventMask() const {
    uint32_t maske = ereignisMaske.load();
    uint16_t menge = 0;
    for (size_t i = 0; i < std::size(MaskenBits); ++i)
        if (maske & MaskenBits[i]) menge |= uint16_t(1u << i);
    return TEventMask::AusBits(menge);
}

// The receive thread reads the mask at the start of each round. The eventfd write wakes a thread
// that may be blocked in poll without a time-out.
void TComm::SetEventMask(TEventMask menge) {
    uint32_t maske = 0;
    for (size_t i = 0; i < std::size(MaskenBits); ++i)
        if (menge.Bits() & (1u << i)) maske |= MaskenBits[i];
    ereignisMaske.store(maske);
    if (connected) {
        uint64_t eins = 1;
        (void)!::write(weckFd, &eins, sizeof eins);  // the thread picks the new mask up
    }
}

// The only check is DcbAufTermios's Xon/Xoff test, and only while connected.
void TComm::LeitungSetzen(const TDcb& neu) {
    dcb = neu;
    EinstellungenAnwenden();
}

// Queue sizes are the kernel's own here; InBufSize and OutBufSize are kept for the caller.
void TComm::EinstellungenAnwenden() {
    // While closed, the record waits for Open. If TCGETS2 fails or DcbAufTermios refuses, neither
    // the line settings nor RTS and DTR are touched.
    if (!connected) return;
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0 || !DcbAufTermios(dcb, t)) return;
    ::ioctl(fd, TCSETS2, &t);
    // In handshake mode the kernel drives RTS from here on.
    Leitungssignal(fd, TIOCM_RTS, (dcb.Flags & DCB_RTS_MASKE) != 0);
    // DTR goes low when no DTR bit is set and high for DTR_ENABLE; the DTR handshake value leaves
    // it as it is.
    if ((dcb.Flags & DCB_DTR_MASKE) == 0) Leitungssignal(fd, TIOCM_DTR, false);
    if ((dcb.Flags & DCB_DTR_MASKE) == DCB_DTR_ENABLE) Leitungssignal(fd, TIOCM_DTR, true);
}

// The acknowledgement is reset before the thread starts, so the first report is not held up. The
// eventfd is drained and DTR raised, and then the owner receives an event with every bit set and
// the current modem status, on the caller's thread.
bool TComm::Open() {
    if (connected || weckFd < 0) return false;
    // A device chosen through SetGeraet is opened instead of the device of COM n.
    geraet = geraetVorgabe.empty() ? GeraetePfad(port) : geraetVorgabe;
    const int f = GeraetOeffnen(geraet, oeffnungsfehler);
    if (f < 0) return false;
    fd = f;
    connected = true;
    ++sitzung;
    {
        std::lock_guard<std::mutex> l(quittungMutex);
        quittiert = true;
        schliessen = false;
    }
    {
        std::lock_guard<std::mutex> l(fehlerMutex);
        fehlerBasis = {};
    }
    uint32_t ungenutzt = 0;
    // Sets the error baseline to the counters as they are now, so the first error report reflects
    // only errors after the opening.
    FehlerHolen(&ungenutzt);  // errors from before the opening do not count
    uint64_t alt = 0;
    // Without draining, the wake-up that Close wrote would start the new thread's first round at
    // once.
    while (::read(weckFd, &alt, sizeof alt) > 0) {}
    EinstellungenAnwenden();
    empfang = std::thread(&TComm::Empfangsschleife, this, sitzung);
    Leitungssignal(fd, TIOCM_DTR, true);
    NotifyCommEvent(0xFFFFFFFF, ModemStatus());
    return true;
}

// connected is cleared first, so Zustellen drops late notifications. The join comes before DTR,
// flush and close, so the thread never polls a closed descriptor.
void TComm::Close() {
    if (!connected) return;
    connected = false;
    {
        // Ends the thread's wait for an acknowledgement that only this thread could give.
        std::lock_guard<std::mutex> l(quittungMutex);
        schliessen = true;
    }
    quittungCv.notify_all();
    uint64_t eins = 1;
    (void)!::write(weckFd, &eins, sizeof eins);
    if (empfang.joinable()) empfang.join();
    Leitungssignal(fd, TIOCM_DTR, false);
    ::ioctl(fd, TCFLSH, TCIOFLUSH);
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);  // releases the lock
    fd = -1;
}

// Reports one CE_* bit for each counter that changed since the previous call, then moves the
// baseline. For example, a frame count going from 3 to 5 gives CE_FRAME once, and the next call at
// 5 gives nothing. Both threads call this, hence the mutex. Error changes seen by a Read are taken
// into the baseline there.
uint32_t TComm::FehlerHolen(uint32_t* inQue) {
    *inQue = Warteschlange(fd);
    serial_icounter_struct ic{};
    if (::ioctl(fd, TIOCGICOUNT, &ic) != 0) return 0;  // no error counters on this device
    std::lock_guard<std::mutex> l(fehlerMutex);
    Zaehler& b = fehlerBasis;
    uint32_t bits = (ic.frame != b.frame ? CE_FRAME : 0) | (ic.overrun != b.overrun ? CE_OVERRUN : 0) |
                    (ic.parity != b.parity ? CE_RXPARITY : 0) | (ic.brk != b.brk ? CE_BREAK : 0) |
                    (ic.buf_overrun != b.bufOverrun ? CE_RXOVER : 0);
    b = {ic.frame, ic.overrun, ic.parity, ic.brk, ic.buf_overrun};
    return bits;
}

// Asks for at most the queued count, so the call never waits for characters that have not arrived.
// On EAGAIN it polls until the deadline; end of file and other errors give 0. gelesen tells the
// receive thread that characters were taken.
uint32_t TComm::Read(void* puffer, uint32_t count) {
    if (!connected) return 0;
    uint32_t queued = 0;
    FehlerHolen(&queued);
    size_t n = std::min(count, queued);
    if (n == 0) return 0;
    auto frist = std::chrono::steady_clock::now() + LeseGrenze;
    for (;;) {
        ssize_t r = ::read(fd, puffer, n);
        if (r > 0) {
            gelesen += uint64_t(r);
            return uint32_t(r);
        }
        if (r == 0 || (errno != EINTR && errno != EAGAIN)) return 0;
        if (errno == EAGAIN) {
            pollfd p{fd, POLLIN, 0};
            if (Warten(&p, 1, RestMs(frist)) <= 0 || !(p.revents & POLLIN)) return 0;
        }
    }
}

// Continues after partial writes and waits for POLLOUT on EAGAIN. Unless all count bytes go before
// the deadline, the result is 0, even after a partial write.
uint32_t TComm::Write(const void* puffer, uint32_t count) {
    if (!connected) return 0;
    auto frist = std::chrono::steady_clock::now() + SchreibGrenze;
    const char* p = static_cast<const char*>(puffer);
    uint32_t geschrieben = 0;
    while (geschrieben < count) {
        ssize_t r = ::write(fd, p + geschrieben, count - geschrieben);
        if (r > 0) {
            geschrieben += uint32_t(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && errno != EAGAIN) return 0;
        pollfd pf{fd, POLLOUT, 0};
        if (Warten(&pf, 1, RestMs(frist)) <= 0 || !(pf.revents & POLLOUT)) return 0;
    }
    return geschrieben;
}

bool TComm::EingangAbwarten(std::chrono::milliseconds grenze) {
    if (!connected) return false;
    auto frist = std::chrono::steady_clock::now() + grenze;
    for (;;) {
        if (Warteschlange(fd) > 0) return true;
        pollfd p{fd, POLLIN, 0};
        int r = Warten(&p, 1, RestMs(frist));
        // Time-out, or a device that has hung up (it reports so at once and for ever).
        if (r <= 0 || !(p.revents & POLLIN)) return Warteschlange(fd) > 0;
        // Reached only after POLLIN. A readable descriptor with nothing queued is taken as the
        // line's end.
        if (Warteschlange(fd) == 0) return false;  // readable yet empty: the line has ended
    }
}

uint32_t TComm::ModemStatus() const { return connected ? ModemLesen(fd) : 0; }

bool TComm::QuittungAbwarten() {
    std::unique_lock<std::mutex> l(quittungMutex);
    quittungCv.wait(l, [this] { return quittiert || schliessen; });
    return !schliessen;
}

void TComm::Quittieren() {
    {
        std::lock_guard<std::mutex> l(quittungMutex);
        quittiert = true;
    }
    quittungCv.notify_all();
}

// quittiert is cleared before delivery, so the next QuittungAbwarten blocks until a Notify* method
// acknowledges.
void TComm::Melden(uint64_t meineSitzung, uint32_t code, uint32_t w, uint32_t l) {
    {
        std::lock_guard<std::mutex> g(quittungMutex);
        quittiert = false;
    }
    if (zustellung) zustellung(TCommMeldung{code, w, l, meineSitzung});
}

// Each round first waits until the previous notification has been handled, so the state it
// looks at is the one the handler left. Queued characters are reported again as long as
// someone takes some of them or new ones arrive; characters that stay untouched are looked at
// only every AbfrageMs, so a handler that reads nothing keeps neither thread busy.
void TComm::Empfangsschleife(uint64_t meineSitzung) {
    uint32_t gemeldet = 0;            // queue length of the last characters-received notification
    uint64_t gelesenBeiMeldung = 0;   // Read's count at that notification
    bool geraetWeg = false;
    auto unberuehrt = [&](uint32_t queued) {
        return queued > 0 && queued == gemeldet && gelesen.load() == gelesenBeiMeldung;
    };
    // These snapshots make the first round report only changes made after the thread started.
    uint32_t modem = ModemLesen(fd);
    uint32_t ausgang = Ausgangsschlange(fd);
    while (QuittungAbwarten()) {
        const uint32_t maske = ereignisMaske.load();
        // This is true when nothing arrived or was read since the last character report. In that
        // case, the port is left out of the poll (fd -1) and the thread looks again every
        // AbfrageMs. For example, 10 characters are reported and none are read: 10 stays quiet,
        // but a queue of 12 is reported.
        const bool liegenLassen = unberuehrt(Warteschlange(fd));
        const bool aufZeichen = (maske & EV_RXCHAR) && !geraetWeg && !liegenLassen;
        const bool abfragen =
            !geraetWeg && ((maske & AbfrageEreignisse) || ((maske & EV_RXCHAR) && liegenLassen));
        pollfd p[2] = {{weckFd, POLLIN, 0}, {aufZeichen ? fd : -1, POLLIN, 0}};
        // Once the device is gone, both flags are false and the thread sleeps on the eventfd alone
        // until Close wakes it.
        if (Warten(p, 2, abfragen ? AbfrageMs : -1) < 0) geraetWeg = true;
        if (p[0].revents & POLLIN) {
            uint64_t n;
            while (::read(weckFd, &n, sizeof n) > 0) {}
        }
        // A device that has gone reports so at once and for ever: stop waiting on it.
        if (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) geraetWeg = true;
        if (geraetWeg) continue;

        uint32_t ereignisse = 0;
        if (maske & ModemEreignisse) {
            // RING counts only when the line comes on; the other lines count on either change.
            const uint32_t neu = ModemLesen(fd), wechsel = neu ^ modem;
            modem = neu;
            ereignisse |= (wechsel & MS_CTS_ON ? EV_CTS : 0) | (wechsel & MS_DSR_ON ? EV_DSR : 0) |
                          (wechsel & MS_RLSD_ON ? EV_RLSD : 0) |
                          (wechsel & neu & MS_RING_ON ? EV_RING : 0);
        }
        if (maske & EV_TXEMPTY) {
            const uint32_t neu = Ausgangsschlange(fd);
            // Reported when the output queue goes from non-empty to empty between two rounds.
            if (ausgang > 0 && neu == 0) ereignisse |= EV_TXEMPTY;
            ausgang = neu;
        }
        uint32_t queued = 0;
        const uint32_t fehler = FehlerHolen(&queued);
        if (fehler & ~CE_BREAK) ereignisse |= EV_ERR;
        if (fehler & CE_BREAK) ereignisse |= EV_BREAK;
        if (queued > 0 && !unberuehrt(queued)) ereignisse |= EV_RXCHAR;
        // Masking comes last, so the error baseline moves even when EV_ERR is not in the mask.
        ereignisse &= maske;

        // The error report goes first and is waited on. Its handler may read, so the character
        // report is decided again afterwards.
        if (ereignisse & EV_ERR) {
            Melden(meineSitzung, MeldungCommError, fehler, 0xFF);
            if (!QuittungAbwarten()) break;
            queued = Warteschlange(fd);  // the handler may have read
            if (queued == 0 || unberuehrt(queued)) ereignisse &= ~EV_RXCHAR;
        }
        if (ereignisse & EV_RXCHAR) {
            gemeldet = queued;
            gelesenBeiMeldung = gelesen.load();
            Melden(meineSitzung, MeldungCharReceived, queued, 0xFF);
        }
        // Modem, break and output-queue events go out only in rounds without an error or character
        // report. In such rounds their changes are not sent separately.
        if (ereignisse && !(ereignisse & (EV_ERR | EV_RXCHAR)))
            Melden(meineSitzung, MeldungCommEvent, ereignisse, ModemLesen(fd));
    }
}

// Anything after Close or from an earlier opening is dropped. So are character and error
// notifications whose LParam is not 0xFF, and unknown codes.
void TComm::Zustellen(const TCommMeldung& m) {
    if (!connected || m.Sitzung != sitzung) return;
    switch (m.Code) {
        case MeldungCommEvent: NotifyCommEvent(m.WParam, m.LParam); break;
        case MeldungCharReceived:
            if (m.LParam == 0xFF) NotifyCharReceived(m.WParam);
            break;
        case MeldungCommError:
            if (m.LParam == 0xFF) NotifyCommError(m.WParam);
            break;
        default: break;
    }
}

// Quittieren is private, so an override that does not call this base leaves the receive thread
// waiting for good.
void TComm::NotifyCommEvent(uint32_t Events, uint32_t State) {
    if (OnCommEvent) OnCommEvent(this, Events, State);
    Quittieren();
}

void TComm::NotifyCharReceived(uint32_t cbInQue) {
    if (OnCharReceived) OnCharReceived(this, cbInQue);
    Quittieren();
}

void TComm::NotifyCommError(uint32_t ErrorCode) {
    if (OnCommError) OnCommError(this, ErrorCode);
    Quittieren();
}
