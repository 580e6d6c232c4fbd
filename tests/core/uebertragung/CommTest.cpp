/*
 * Checks the serial component TComm, from its setter rules to live traffic on a pseudo-terminal.
 * The plain tests cover the setters, the device-path lookup and the translation of the line record
 * into termios2, and they need no device. The CommAmPty fixture points COM 2 at a PtyKasse through
 * an environment variable and opens TComm on it. The test then acts as the GUI thread: the receive
 * thread posts notifications into a Postfach, and the test hands each one back through Zustellen,
 * where the character handler runs. The last test swaps the Postfach for CommZustellung and a Qt
 * event loop, and checks that handlers run on the main thread.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include "core/uebertragung/CommZustellung.h"
#include "core/uebertragung/TComm.h"
#include "core/uebertragung/TCommTermios.h"
#include "support/GeraetEinstellungen.h"
#include "support/PtyKasse.h"
#include "support/TestUmgebung.h"

using namespace std::chrono_literals;

namespace {

// Stands in for the GUI thread's queue: the receive thread drops notifications here, the test
// takes them out and dispatches them itself.
class Postfach {
public:
    TZustellung Zusteller() {
        // The lambda keeps a raw pointer to this Postfach, so the Postfach must outlive any TComm
        // that holds it. The lambda is called from the receive thread, which is why it takes the
        // lock.
        return [this](const TCommMeldung& m) {
            std::lock_guard<std::mutex> l(mx);
            q.push_back(m);
            cv.notify_all();
        };
    }
    // Waits at most `grenze` for a notification and removes the oldest one. The predicate form
    // ignores spurious wakeups and returns nullopt on timeout. With a zero or negative `grenze` it
    // returns at once, which ZustellenBis relies on after its deadline has passed.
    std::optional<TCommMeldung> Holen(std::chrono::milliseconds grenze) {
        std::unique_lock<std::mutex> l(mx);
        if (!cv.wait_for(l, grenze, [this] { return !q.empty(); })) return std::nullopt;
        TCommMeldung m = q.front();
        q.pop_front();
        return m;
    }
    size_t Anzahl() {
        std::lock_guard<std::mutex> l(mx);
        return q.size();
    }
private:
    std::mutex mx;
    std::condition_variable cv;
    std::deque<TCommMeldung> q;
};

// Returns the CPU time used by the whole process in milliseconds; for example, 1 s plus 500000 ns
// gives 1000.5. GeraetVerschwindet compares two readings to detect a receive thread that keeps
// spinning.
double ProzessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A register on a pseudo-terminal as COM 2, and a component for it whose notifications go to
// a Postfach.
class CommAmPty : public ::testing::Test {
protected:
    void SetUp() override {
        // Once the variable names the pty, GeraetePfad(2) gives the pty path instead of
        // /dev/ttyS1, so it must be set before anything opens COM 2.
        com2.Setzen(QByteArray::fromStdString(kasse.Pfad()));
        kasse.Antwort({});
        comm.SetPort(2);
    }

    // Dispatches notifications as the GUI thread would, until `bis` holds or none comes.
    template <class Bed>
    bool ZustellenBis(Bed bis, std::chrono::milliseconds grenze = 3000ms) {
        // One deadline covers the whole loop, so several notifications together still take no
        // longer than `grenze`. After the deadline the remaining time is negative and Holen
        // returns at once.
        auto frist = std::chrono::steady_clock::now() + grenze;
        while (!bis()) {
            auto m = post.Holen(std::chrono::duration_cast<std::chrono::milliseconds>(
                frist - std::chrono::steady_clock::now()));
            // No notification came in time, so the condition is checked once more instead of
            // reporting failure outright.
            if (!m) return bis();
            comm.Zustellen(*m);
        }
        return true;
    }

    Umgebungsvariable com2{"BONOMAT_COM2"};
    PtyKasse kasse;
    // Member order matters. post is built before comm and destroyed after it, so the deliverer
    // captured by comm never points to a destroyed Postfach. kasse exists before SetUp reads its
    // path.
    Postfach post;
    TComm comm{post.Zusteller()};
};

}  // namespace

// Without the variable, COM n maps to /dev/ttyS(n-1), so COM 3 gives /dev/ttyS2. A set value
// replaces only that one port, and an empty value counts as unset.
TEST(GeraetePfad, StandardUndUmgebung) {
    Umgebungsvariable com3("BONOMAT_COM3");
    com3.Entfernen();
    EXPECT_EQ(GeraetePfad(1), "/dev/ttyS0");
    EXPECT_EQ(GeraetePfad(3), "/dev/ttyS2");
    com3.Setzen("/dev/ttyUSB0");
    EXPECT_EQ(GeraetePfad(3), "/dev/ttyUSB0");
    EXPECT_EQ(GeraetePfad(4), "/dev/ttyS3");
    com3.Setzen("");
    EXPECT_EQ(GeraetePfad(3), "/dev/ttyS2");
}

TEST(TCommEinstellungen, Anfangszustand) {
    TComm c(nullptr);
    EXPECT_EQ(c.Port(), 1);
    EXPECT_EQ(c.BaudRate(), cbr9600);
    EXPECT_EQ(c.ByteSize(), 8);
    EXPECT_EQ(c.Parity(), cpNONE);
    EXPECT_EQ(c.StopBits(), csbONE);
    EXPECT_EQ(c.FlowControl(), cfcNone);
    // The line record starts with only DCB_BINARY set, which FlowControl reads back as cfcNone.
    EXPECT_EQ(c.Leitung().Flags, DCB_BINARY);
    EXPECT_EQ(c.InBufSize(), 2048u);
    EXPECT_EQ(c.OutBufSize(), 2048u);
    EXPECT_EQ(c.EventMask(), TEventMask{cevRXCHAR});
    EXPECT_FALSE(c.Connected());
}

TEST(TCommEinstellungen, SetterRegeln) {
    TComm c(nullptr);
    // A rejected value keeps the previous port instead of resetting it: 5 and 0 leave 1, and 9
    // after 4 leaves 4. Of the values shown, only 1, 3 and 4 are taken.
    struct { uint8_t wert; uint8_t danach; } ports[] = {{5, 1}, {0, 1}, {3, 3}, {4, 4}, {9, 4}, {1, 1}};
    for (auto f : ports) {
        c.SetPort(f.wert);
        EXPECT_EQ(c.Port(), f.danach) << "Port := " << int(f.wert);
    }
    // The byte size follows the same rule: 2 and 9 leave 8, while 3 and 7 are taken. The termios
    // test shows how 3 is mapped.
    struct { uint8_t wert; uint8_t danach; } groessen[] = {{2, 8}, {9, 8}, {7, 7}, {3, 3}, {8, 8}};
    for (auto f : groessen) {
        c.SetByteSize(f.wert);
        EXPECT_EQ(c.ByteSize(), f.danach) << "ByteSize := " << int(f.wert);
    }
    // The low seven bits select the rate; values beyond the list leave it.
    struct { unsigned wert; TBaudRate danach; uint32_t baud; } raten[] = {
        {cbr115200, cbr115200, 115200}, {0x80 | cbr19200, cbr19200, 19200},
        {15, cbr19200, 19200}, {0x7F, cbr19200, 19200}, {cbr110, cbr110, 110}, {cbr256000, cbr256000, 256000}};
    for (auto f : raten) {
        c.SetBaudRate(TBaudRate(f.wert));
        EXPECT_EQ(c.BaudRate(), f.danach) << "BaudRate := " << f.wert;
        EXPECT_EQ(c.Leitung().BaudRate, f.baud);
    }
    // Zero is refused and keeps the previous size of 2048; every non-zero value shown, even 7, is
    // accepted.
    c.SetInBufSize(0);
    c.SetOutBufSize(0);
    EXPECT_EQ(c.InBufSize(), 2048u);
    EXPECT_EQ(c.OutBufSize(), 2048u);
    c.SetInBufSize(100);
    c.SetOutBufSize(7);
    EXPECT_EQ(c.InBufSize(), 100u);
    EXPECT_EQ(c.OutBufSize(), 7u);
    const TEventMask alle{cevBREAK, cevCTS, cevDSR, cevERR, cevRING, cevRLSD, cevRXCHAR, cevRXFLAG, cevTXEMPTY};
    for (TEventMask m : {TEventMask{}, TEventMask{cevERR, cevTXEMPTY}, alle}) {
        c.SetEventMask(m);
        EXPECT_EQ(c.EventMask(), m);
    }
    // The nine events occupy the nine low bits, and cevRXCHAR alone is 0x0040.
    EXPECT_EQ(alle.Bits(), 0x01FF);
    EXPECT_EQ(TEventMask{cevRXCHAR}.Bits(), 0x0040);
}

TEST(TCommEinstellungen, ParitaetUndStoppbits) {
    TComm c(nullptr);
    // Each parity maps to its own numeric field value, and only parities other than none switch on
    // the DCB_PARITY check flag.
    struct { TParity p; uint8_t feld; bool pruefen; } par[] = {
        {cpODD, 1, true}, {cpEVEN, 2, true}, {cpMARK, 3, true}, {cpSPACE, 4, true}, {cpNONE, 0, false}};
    for (auto f : par) {
        c.SetParity(f.p);
        EXPECT_EQ(c.Parity(), f.p);
        EXPECT_EQ(c.Leitung().Parity, f.feld);
        EXPECT_EQ(bool(c.Leitung().Flags & DCB_PARITY), f.pruefen);
    }
    for (TStopBits s : {csbTWO, csbONE5, csbONE}) {
        c.SetStopBits(s);
        EXPECT_EQ(c.StopBits(), s);
        EXPECT_EQ(c.Leitung().StopBits, uint8_t(s));
    }
    // Values that other code wrote into the record read back by the rules.
    TDcb d = c.Leitung();
    // Parity 7 reads back as cpNONE and stop bits 9 as csbTWO. 250000 baud, which has no enum
    // value, reads back as cbr256000.
    d.Parity = 7;
    d.StopBits = 9;
    d.BaudRate = 250000;
    c.LeitungSetzen(d);
    EXPECT_EQ(c.Parity(), cpNONE);
    EXPECT_EQ(c.StopBits(), csbTWO);
    EXPECT_EQ(c.BaudRate(), cbr256000);
}

TEST(TCommEinstellungen, FlowControlFlagwort) {
    TComm c(nullptr);
    // Each case writes `vorher` straight into the record, applies `wert` and compares the whole
    // flag word, so bits outside flow control are checked as well. For example, from DCB_BINARY,
    // cfcHardware gives 0x2015. Switching 0x2015 to cfcXonXoff gives exactly the 0x0311 that
    // cfcXonXoff gives from DCB_BINARY, so no hardware bit is left behind.
    struct { uint32_t vorher; unsigned wert; uint32_t nachher; TFlowControl gelesen; } faelle[] = {
        {DCB_BINARY, cfcNone, 0x0011, cfcNone},
        {DCB_BINARY, cfcHardware, 0x2015, cfcHardware},
        {DCB_BINARY, cfcXonXoff, 0x0311, cfcXonXoff},
        // Only binary, parity check, continue-after-XOFF, error char, null stripping and
        // abort-on-error survive.
        {0xFFFF, cfcNone, 0x4C93, cfcNone},
        {0xFFFF, cfcXonXoff, 0x4F93, cfcXonXoff},
        {0x2015, cfcXonXoff, 0x0311, cfcXonXoff},
        {0x0311, cfcHardware, 0x2015, cfcHardware},
        // Outside the enumeration: the flow-control bits are only cleared.
        {0x2015, 3, 0x0001, cfcNone},
        {0xFFFF, 200, 0x4C83, cfcNone},
    };
    for (auto f : faelle) {
        TDcb d = c.Leitung();
        d.Flags = f.vorher;
        c.LeitungSetzen(d);
        c.SetFlowControl(TFlowControl(f.wert));
        EXPECT_EQ(c.Leitung().Flags, f.nachher) << std::hex << f.vorher << " " << f.wert;
        EXPECT_EQ(c.FlowControl(), f.gelesen);
    }
    // Read-back: the RTS handshake bit wins, then both XON/XOFF bits; one of them is not enough.
    struct { uint32_t flags; TFlowControl gelesen; } lesen[] = {
        {0x2000, cfcHardware}, {0x2300, cfcHardware}, {0x0300, cfcXonXoff}, {0x0100, cfcNone},
        {0x0200, cfcNone}, {0x1000, cfcNone}, {0x0004, cfcNone}};
    for (auto f : lesen) {
        TDcb d = c.Leitung();
        d.Flags = f.flags;
        c.LeitungSetzen(d);
        EXPECT_EQ(c.FlowControl(), f.gelesen) << std::hex << f.flags;
    }
}

TEST(TCommEinstellungen, TermiosAbbildung) {
    // Each case lists the cflag bits that must be set and those that must be clear after mapping
    // one line record, and the same for iflag.
    struct Fall {
        const char* name;
        TDcb dcb;
        tcflag_t cflagAn, cflagAus, iflagAn, iflagAus;
    };
    // Builds a record with distinct XON and XOFF characters, 0x11 and 0x13, so the XON/XOFF cases
    // pass the check that refuses equal characters.
    auto dcb = [](uint32_t baud, uint8_t bits, uint8_t par, uint8_t stop, uint32_t flags) {
        TDcb d;
        d.BaudRate = baud; d.ByteSize = bits; d.Parity = par; d.StopBits = stop; d.Flags = flags;
        d.XonChar = 0x11; d.XoffChar = 0x13;
        return d;
    };
    const tcflag_t parBits = PARENB | PARODD | CMSPAR;
    Fall faelle[] = {
        {"9600 8N1", dcb(9600, 8, 0, 0, 0x0011), CS8 | CREAD | CLOCAL, parBits | CSTOPB | CRTSCTS, 0, IXON | IXOFF | INPCK},
        {"8N2", dcb(9600, 8, 0, 2, 0x0011), CS8 | CSTOPB, parBits | CRTSCTS, 0, INPCK},
        {"7O1", dcb(9600, 7, 1, 0, 0x0013), CS7 | PARENB | PARODD, CMSPAR | CSTOPB, INPCK, 0},
        {"7E1", dcb(9600, 7, 2, 0, 0x0013), CS7 | PARENB, PARODD | CMSPAR, INPCK, 0},
        {"mark", dcb(9600, 8, 3, 0, 0x0013), CS8 | PARENB | PARODD | CMSPAR, 0, INPCK, 0},
        {"space", dcb(9600, 8, 4, 0, 0x0013), CS8 | PARENB | CMSPAR, PARODD, INPCK, 0},
        {"5 bits 1.5 stop", dcb(9600, 5, 0, 1, 0x0011), CS5 | CSTOPB, parBits, 0, 0},
        {"3 bits as 5", dcb(9600, 3, 0, 0, 0x0011), CS5, parBits, 0, 0},
        {"6 bits", dcb(9600, 6, 0, 0, 0x0011), CS6, parBits, 0, 0},
        {"hardware", dcb(9600, 8, 0, 0, 0x2015), CS8 | CRTSCTS, 0, 0, IXON | IXOFF},
        {"CTS only", dcb(9600, 8, 0, 0, 0x0015), CS8 | CRTSCTS, 0, 0, 0},
        {"xon/xoff", dcb(9600, 8, 0, 0, 0x0311), CS8, CRTSCTS, IXON | IXOFF, 0},
        {"xon out only", dcb(9600, 8, 0, 0, 0x0111), CS8, CRTSCTS, IXON, IXOFF},
    };
    for (const Fall& f : faelle) {
        termios2 t{};
        // Starts from cooked-mode flags, CS7, HUPCL and 38400 baud, so the checks below prove that
        // DcbAufTermios overwrites these settings rather than keeping them.
        t.c_iflag = ICRNL | IXANY | ISTRIP;
        t.c_oflag = OPOST | ONLCR;
        t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
        t.c_cflag = CS7 | HUPCL | B38400;
        ASSERT_TRUE(DcbAufTermios(f.dcb, t)) << f.name;
        // The size field is compared as a whole because CS5 is zero, and a masked test for it
        // would always pass.
        EXPECT_EQ(t.c_cflag & CSIZE, f.cflagAn & CSIZE) << f.name;
        EXPECT_EQ(t.c_cflag & (f.cflagAn & ~CSIZE), f.cflagAn & ~CSIZE) << f.name;
        EXPECT_EQ(t.c_cflag & f.cflagAus, 0u) << f.name;
        EXPECT_EQ(t.c_iflag & f.iflagAn, f.iflagAn) << f.name;
        EXPECT_EQ(t.c_iflag & f.iflagAus, 0u) << f.name;
        // Raw whatever came before.
        EXPECT_EQ(t.c_iflag & (ICRNL | IXANY | ISTRIP), 0u) << f.name;
        EXPECT_EQ(t.c_oflag & OPOST, 0u) << f.name;
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << f.name;
        EXPECT_EQ(t.c_cflag & HUPCL, 0u) << f.name;
        EXPECT_EQ(t.c_ospeed, 9600u);
        EXPECT_EQ(t.c_cflag & CBAUD, tcflag_t(B9600)) << f.name;
        EXPECT_EQ(t.c_cc[VSTART], 0x11);
        EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    }
    // Rates without a standard code go by number; XON/XOFF with equal characters cannot work.
    termios2 t{};
    TDcb d = dcb(14400, 8, 0, 0, 0x0011);
    ASSERT_TRUE(DcbAufTermios(d, t));
    // 14400 has no Bxxx constant, so the rate goes through BOTHER with explicit input and output
    // speeds.
    EXPECT_EQ(t.c_cflag & CBAUD, tcflag_t(BOTHER));
    EXPECT_EQ(t.c_ospeed, 14400u);
    EXPECT_EQ(t.c_ispeed, 14400u);
    d = dcb(9600, 8, 0, 0, 0x0311);
    d.XonChar = d.XoffChar = 0;
    termios2 vorher = t;
    // A refused record returns false, and c_cflag still matches the copy taken beforehand.
    EXPECT_FALSE(DcbAufTermios(d, t));
    EXPECT_EQ(t.c_cflag, vorher.c_cflag);
}

TEST_F(CommAmPty, EinstellungenErreichenDasGeraet) {
    comm.SetStopBits(csbTWO);
    ASSERT_TRUE(comm.Open());
    // GeraetEinstellungen reads the settings back from the pty itself, so these checks see what
    // reached the device, not what TComm stores.
    termios2 t = GeraetEinstellungen(kasse.Pfad());
    EXPECT_EQ(t.c_ospeed, 9600u);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(t.c_lflag & ICANON, 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    // Setters apply at once while the port is open.
    comm.SetBaudRate(cbr115200);
    comm.SetFlowControl(cfcHardware);
    t = GeraetEinstellungen(kasse.Pfad());
    EXPECT_EQ(t.c_ospeed, 115200u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    comm.SetXonChar(0x11);
    comm.SetXoffChar(0x13);
    t = GeraetEinstellungen(kasse.Pfad());
    // Changing only the characters does not touch the open device. They take effect with the next
    // call that applies the record, here SetFlowControl.
    EXPECT_NE(t.c_cc[VSTART], 0x11) << "characters wait for the next application";
    comm.SetFlowControl(cfcXonXoff);
    t = GeraetEinstellungen(kasse.Pfad());
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    // A rate set through the raw record reaches the device exactly as 250000, although BaudRate()
    // reads it back as cbr256000.
    TDcb d = comm.Leitung();
    d.BaudRate = 250000;
    comm.LeitungSetzen(d);
    EXPECT_EQ(GeraetEinstellungen(kasse.Pfad()).c_ospeed, 250000u);
    EXPECT_EQ(comm.BaudRate(), cbr256000);
    // Settings persist across close and open.
    comm.Close();
    comm.SetBaudRate(cbr4800);
    ASSERT_TRUE(comm.Open());
    t = GeraetEinstellungen(kasse.Pfad());
    EXPECT_EQ(t.c_ospeed, 4800u);
    EXPECT_NE(t.c_iflag & IXON, 0u);
}

TEST_F(CommAmPty, OeffnenExklusivUndFehlschlaege) {
    ASSERT_TRUE(comm.Open());
    // Opening a component that is already open fails, but the existing connection stays in place.
    EXPECT_FALSE(comm.Open());
    EXPECT_TRUE(comm.Connected());
    comm.SetPort(3);
    EXPECT_EQ(comm.Port(), 2) << "no port change while connected";
    // A second component (another copy of the program) finds the port busy.
    TComm zweite(nullptr);
    zweite.SetPort(2);
    EXPECT_FALSE(zweite.Open());
    EXPECT_FALSE(zweite.Connected());
    comm.Close();
    EXPECT_FALSE(comm.Connected());
    comm.Close();  // closing a closed component changes nothing
    EXPECT_TRUE(zweite.Open());
    zweite.Close();

    // Busy through another program's lock, missing, and not a terminal at all.
    int fremd = ::open(kasse.Pfad().c_str(), O_RDWR | O_NOCTTY);
    // An exclusive flock held on a separate descriptor makes Open fail, so Open respects a lock
    // held elsewhere.
    ASSERT_EQ(::flock(fremd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(comm.Open());
    ::close(fremd);
    TestUmgebung umgebung;
    com2.Setzen("/dev/gibt-es-nicht");
    EXPECT_FALSE(comm.Open());
    // A regular file is not a terminal, so Open fails, and the file content stays unchanged
    // afterwards.
    DateiSchreiben(umgebung.pfad("datei"), "x");
    com2.Setzen(QFile::encodeName(umgebung.pfad("datei")));
    EXPECT_FALSE(comm.Open());
    EXPECT_FALSE(comm.Connected());
    uint8_t b[4] = {1, 2, 3, 4};
    // After the failed opens, every I/O call on the closed component returns 0 or false.
    EXPECT_EQ(comm.Write(b, 4), 0u);
    EXPECT_EQ(comm.Read(b, 4), 0u);
    EXPECT_FALSE(comm.EingangAbwarten(10ms));
    EXPECT_EQ(DateiLesen(umgebung.pfad("datei")), "x");
}

TEST_F(CommAmPty, LesenUndSchreiben) {
    uint8_t b[8] = {};
    EXPECT_EQ(comm.Read(b, 1), 0u) << "closed";
    EXPECT_EQ(comm.Write(b, 1), 0u) << "closed";
    ASSERT_TRUE(comm.Open());
    QElapsedTimer uhr;
    uhr.start();
    // Read returns what is queued without waiting for the requested count. With nothing queued it
    // returns 0 in well under 900 ms.
    EXPECT_EQ(comm.Read(b, 8), 0u);
    EXPECT_LT(uhr.elapsed(), 900) << "a read with nothing queued does not wait";

    // These are control bytes, including 0x00 and 0xFF, that a terminal in cooked mode could
    // translate or act on.
    const std::vector<uint8_t> daten = {0x00, 0x1B, 0xFF, 0x0A, 0x0D, 0x11, 0x13, 0x03};
    EXPECT_EQ(comm.Write(daten.data(), uint32_t(daten.size())), daten.size());
    ASSERT_TRUE(kasse.Abwarten(daten.size(), 3000ms));
    EXPECT_EQ(kasse.Empfangen(), daten) << "bytes go out unchanged";

    kasse.Senden({10, 20, 30, 40, 50});
    // A second descriptor on the pty path is opened only to poll TIOCINQ, the count of bytes
    // waiting, until all five have arrived, so the reads below see them together.
    int blick = ::open(kasse.Pfad().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    for (int n = 0, i = 0; n < 5 && i < 3000; ++i) {  // all five, which may arrive in pieces
        ::ioctl(blick, TIOCINQ, &n);
        std::this_thread::sleep_for(1ms);
    }
    ::close(blick);
    EXPECT_EQ(comm.Read(b, 1), 1u);
    EXPECT_EQ(b[0], 10);
    // Asking for 8 bytes returns the 4 that are left, and a further read returns 0, so Read never
    // waits to fill a short count.
    EXPECT_EQ(comm.Read(b, 8), 4u);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 4), (std::vector<uint8_t>{20, 30, 40, 50}));
    EXPECT_EQ(comm.Read(b, 8), 0u);
}

TEST_F(CommAmPty, EingangAbwarten) {
    ASSERT_TRUE(comm.Open());
    QElapsedTimer uhr;
    uhr.start();
    // With no input, the wait lasts the full 200 ms and returns false.
    EXPECT_FALSE(comm.EingangAbwarten(200ms));
    EXPECT_GE(uhr.elapsed(), 200);
    // Sends one byte after 100 ms, so the wait below must be woken by arriving data, well within
    // its 5 s limit.
    std::thread spaeter([&] {
        std::this_thread::sleep_for(100ms);
        kasse.Senden({0x1B});
    });
    EXPECT_TRUE(comm.EingangAbwarten(5000ms));
    spaeter.join();
    uint8_t b = 0;
    EXPECT_EQ(comm.Read(&b, 1), 1u);
    EXPECT_EQ(b, 0x1B);
}

TEST_F(CommAmPty, ErsteMeldungUndReihenfolge) {
    std::vector<std::string> protokoll;
    std::vector<uint8_t> gelesen;
    // Both handlers run on the test's own thread, either inside Open or inside Zustellen, so the
    // vectors need no locking.
    comm.OnCommEvent = [&](TComm* s, uint32_t ev, uint32_t st) {
        EXPECT_EQ(s, &comm);
        protokoll.push_back("event " + std::to_string(ev) + " " + std::to_string(st));
    };
    comm.OnCharReceived = [&](TComm* s, uint32_t n) {
        EXPECT_EQ(s, &comm);
        EXPECT_GE(n, 1u);
        protokoll.push_back("chars");
        uint8_t b = 0;
        if (s->Read(&b, 1) == 1) gelesen.push_back(b);
    };
    ASSERT_TRUE(comm.Open());
    // Called once, directly within Open; a pseudo-terminal has no modem lines.
    ASSERT_EQ(protokoll, std::vector<std::string>{"event 4294967295 0"});
    // The open report arrives through no notification, so the Postfach stays empty.
    EXPECT_EQ(post.Anzahl(), 0u);

    kasse.Senden({1, 2, 3, 4, 5});
    // Each handler reads one character; the rest are reported again until all are taken.
    ASSERT_TRUE(ZustellenBis([&] { return gelesen.size() == 5; }));
    EXPECT_EQ(gelesen, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // The six entries are one open event plus five character reports, each of which takes one
    // byte.
    EXPECT_EQ(protokoll.size(), 6u);
    EXPECT_FALSE(post.Holen(100ms)) << "nothing more to report";
}

TEST_F(CommAmPty, HoechstensEineMeldungUnterwegs) {
    uint32_t gemeldet = 0;
    // The handler takes nothing, so the byte stays queued and the test can see how repeated
    // reports are held back.
    comm.OnCharReceived = [&](TComm*, uint32_t n) { gemeldet = n; };  // reads nothing
    ASSERT_TRUE(comm.Open());
    kasse.Senden({1});
    auto m = post.Holen(3000ms);
    ASSERT_TRUE(m);
    // WParam carries the count of queued characters, 1 here.
    EXPECT_EQ(m->Code, MeldungCharReceived);
    EXPECT_EQ(m->WParam, 1u);
    EXPECT_EQ(m->LParam, 0xFFu);
    // Until it is dispatched, new characters are not reported.
    kasse.Senden({2});
    EXPECT_FALSE(post.Holen(200ms));
    comm.Zustellen(*m);
    EXPECT_EQ(gemeldet, 1u);
    // After dispatch, the next report counts 2, because the first byte was never read.
    m = post.Holen(3000ms);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->WParam, 2u);
    comm.Zustellen(*m);
    // Characters that nobody takes are not reported again and again.
    EXPECT_FALSE(post.Holen(200ms));
    // New input does produce a report again, now counting 3 queued bytes.
    kasse.Senden({3});
    m = post.Holen(3000ms);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->WParam, 3u);
}

TEST_F(CommAmPty, CloseWaehrendEineMeldungWartet) {
    int handler = 0;
    comm.OnCharReceived = [&](TComm*, uint32_t) { ++handler; };
    ASSERT_TRUE(comm.Open());
    kasse.Senden({1});
    auto m = post.Holen(3000ms);
    ASSERT_TRUE(m);
    kasse.Senden({2});  // the receive thread now waits for an acknowledgement
    std::this_thread::sleep_for(50ms);
    // Close runs on another thread, so a hang fails the test after 5 s instead of blocking it
    // forever.
    auto schliessen = std::async(std::launch::async, [&] { comm.Close(); });
    ASSERT_EQ(schliessen.wait_for(5s), std::future_status::ready) << "Close hangs";
    EXPECT_FALSE(comm.Connected());
    // A notification of the closed port reaches no handler, nor after a new opening.
    comm.Zustellen(*m);
    ASSERT_TRUE(comm.Open());
    comm.Zustellen(*m);
    EXPECT_EQ(handler, 0);
    // Fresh input after reopening is reported and reaches the handler.
    kasse.Senden({3});
    ASSERT_TRUE(ZustellenBis([&] { return handler == 1; }));
}

TEST_F(CommAmPty, GeraetVerschwindet) {
    int meldungen = 0;
    comm.OnCharReceived = [&](TComm*, uint32_t) { ++meldungen; };
    ASSERT_TRUE(comm.Open());
    kasse.Trennen();
    // The hung-up device keeps reporting itself ready: nothing may spin on it.
    double cpu = ProzessCpuMs();
    std::this_thread::sleep_for(300ms);
    // Less than 100 ms of CPU in 300 ms of wall time, a third of one core, rules out a receive
    // thread that keeps polling the hung-up descriptor.
    EXPECT_LT(ProzessCpuMs() - cpu, 100.0);
    EXPECT_FALSE(post.Holen(10ms));
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_FALSE(comm.EingangAbwarten(2000ms));
    EXPECT_LT(uhr.elapsed(), 1000) << "a hung-up device is not waited for";
    uint8_t b = 7;
    // Reads and writes on the hung-up port return 0, Close still finishes, and the handler is
    // never called.
    EXPECT_EQ(comm.Write(&b, 1), 0u);
    EXPECT_EQ(comm.Read(&b, 1), 0u);
    auto schliessen = std::async(std::launch::async, [&] { comm.Close(); });
    ASSERT_EQ(schliessen.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(meldungen, 0);
}

TEST(CommZustellung, UeberQtEreignisschleife) {
    int argc = 0;
    // The QCoreApplication supplies the event loop that processEvents runs below; argc 0 with a
    // null argv is enough here.
    QCoreApplication app(argc, nullptr);
    PtyKasse kasse2;
    // This test has its own pty on COM 4, so it does not depend on the fixture's COM 2 variable.
    Umgebungsvariable com4("BONOMAT_COM4", QByteArray::fromStdString(kasse2.Pfad()));
    kasse2.Antwort({});
    CommZustellung z;
    TComm& c = z.Comm();
    c.SetPort(4);
    std::vector<uint8_t> gelesen;
    std::vector<std::string> arten;
    // Each handler compares its thread against this id to show that CommZustellung ran it on the
    // main thread, not on the receive thread.
    const auto gui = std::this_thread::get_id();
    c.OnCommEvent = [&](TComm* s, uint32_t ev, uint32_t) {
        EXPECT_EQ(s, &c);
        EXPECT_EQ(std::this_thread::get_id(), gui);
        arten.push_back(ev == 0xFFFFFFFF ? "open" : "event");
    };
    c.OnCharReceived = [&](TComm* s, uint32_t n) {
        EXPECT_EQ(std::this_thread::get_id(), gui);
        EXPECT_GE(n, 1u);
        arten.push_back("chars");
        uint8_t b;
        if (s->Read(&b, 1) == 1) gelesen.push_back(b);
    };
    ASSERT_TRUE(c.Open());
    kasse2.Senden({0x41, 0x42, 0x43});
    QElapsedTimer uhr;
    uhr.start();
    // Runs the event loop in steps of at most 50 ms until all three bytes are read or 3 s have
    // passed.
    while (gelesen.size() < 3 && uhr.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(gelesen, (std::vector<uint8_t>{0x41, 0x42, 0x43}));
    // The open event comes first, then one character report per byte, because each handler reads
    // only one byte.
    EXPECT_EQ(arten, (std::vector<std::string>{"open", "chars", "chars", "chars"}));
}
