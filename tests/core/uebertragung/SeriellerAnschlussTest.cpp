/*
 * Exercises the serial port layer against a register on a pseudo-terminal (PtyKasse). It covers
 * device paths from BONOMAT_COM<n>, port-number rules, the mapping of line settings onto termios2,
 * and settings reaching an open or closed device. It also covers exclusive opening and its failure
 * kinds, raw reading and writing, the driver's bounded wait, and receive notifications. The
 * receive thread drops each notification into a Postfach. The test thread takes it out and passes
 * it to zustellen, as a GUI thread would, and that runs the handler set with beiZeichenEmpfang.
 * The last test runs the same path through a real Qt event loop with Anschlusszustellung.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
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
#include "core/uebertragung/Anschlusszustellung.h"
#include "core/uebertragung/LeitungstreiberPosix.h"
#include "core/uebertragung/SeriellerAnschluss.h"
#include "support/GeraetEinstellungen.h"
#include "support/PtyKasse.h"
#include "support/TestUmgebung.h"

using namespace std::chrono_literals;

namespace {

// Stands in for the GUI thread's queue: the receive thread drops notifications here, the test
// takes them out and dispatches them itself.
class Postfach {
public:
    // The returned callable holds this, so the Postfach must outlive any port it is given to.
    Zustellung zusteller() {
        return [this](const Empfangsmeldung& m) {
            std::lock_guard<std::mutex> l(m_mx);
            m_q.push_back(m);
            // Wakes a holen that is waiting on the condition variable.
            m_cv.notify_all();
        };
    }
    std::optional<Empfangsmeldung> holen(std::chrono::milliseconds grenze) {
        std::unique_lock<std::mutex> l(m_mx);
        // The predicate form survives spurious wakeups; if nothing is queued before grenze runs
        // out, the result is nullopt.
        if (!m_cv.wait_for(l, grenze, [this] { return !m_q.empty(); })) return std::nullopt;
        Empfangsmeldung m = m_q.front();
        m_q.pop_front();
        return m;
    }
    size_t anzahl() {
        std::lock_guard<std::mutex> l(m_mx);
        return m_q.size();
    }

private:
    std::mutex m_mx;
    std::condition_variable m_cv;
    std::deque<Empfangsmeldung> m_q;
};

// CPU time of the whole process, all threads, in milliseconds; used to detect a receive thread
// that spins.
double prozessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A register on a pseudo-terminal as COM 2, and a port for it whose reports go to a Postfach.
class AnschlussAmPty : public ::testing::Test {
protected:
    void SetUp() override {
        // Points COM 2 at the pseudo-terminal, so that portSetzen(2) makes the port open the
        // register's device.
        com2.setzen(QByteArray::fromStdString(kasse.pfad()));
        kasse.antwort({});
        anschluss.portSetzen(2);
    }

    // Dispatches notifications as the GUI thread would, until `bis` holds or none comes.
    template <class Bed>
    bool zustellenBis(Bed bis, std::chrono::milliseconds grenze = 3000ms) {
        // The deadline is fixed once, so grenze bounds the whole loop however many notifications
        // arrive.
        auto frist = std::chrono::steady_clock::now() + grenze;
        while (!bis()) {
            auto m = post.holen(
                std::chrono::duration_cast<std::chrono::milliseconds>(frist - std::chrono::steady_clock::now()));
            // When nothing comes in time, the condition is checked one last time; a notification
            // dispatched just before may have satisfied it.
            if (!m) return bis();
            // Dispatching happens on the test thread, so handlers run here and not on the receive
            // thread.
            anschluss.zustellen(*m);
        }
        return true;
    }

    Umgebungsvariable com2{"BONOMAT_COM2"};
    PtyKasse kasse;
    Postfach post;
    // Declared after post, so the port is destroyed first and never reports into a destroyed
    // Postfach.
    SeriellerAnschluss anschluss{post.zusteller()};
};

}  // namespace

TEST(GeraetePfad, StandardUndUmgebung) {
    Umgebungsvariable com3("BONOMAT_COM3");
    com3.entfernen();
    // Without a variable, COM n maps to /dev/ttyS(n-1).
    EXPECT_EQ(geraetePfad(1, {}), "/dev/ttyS0");
    EXPECT_EQ(geraetePfad(3, {}), "/dev/ttyS2");
    com3.setzen("/dev/ttyUSB0");
    EXPECT_EQ(geraetePfad(3, {}), "/dev/ttyUSB0");
    // A variable for COM 3 does not affect COM 4.
    EXPECT_EQ(geraetePfad(4, {}), "/dev/ttyS3");
    com3.setzen("");
    // An empty variable counts as unset.
    EXPECT_EQ(geraetePfad(3, {}), "/dev/ttyS2");
}

TEST(SeriellerAnschluss, AnfangszustandUndPortRegeln) {
    SeriellerAnschluss a(nullptr);
    // A new port is closed, on port 1, at 9600 baud with one stop bit and no flow control.
    EXPECT_EQ(a.einstellung(), (Leitungseinstellung{9600, 1, Flusskontrolle::Keine}));
    EXPECT_FALSE(a.offen());
    EXPECT_EQ(a.port(), 1);
    struct {
        uint8_t wert;
        uint8_t danach;
    } ports[] = {{5, 1}, {0, 1}, {3, 3}, {4, 4}, {9, 4}, {1, 1}};
    for (auto f : ports) {
        a.portSetzen(f.wert);
        EXPECT_EQ(a.port(), f.danach) << "Port := " << int(f.wert);
    }
}

TEST(LeitungstreiberPosix, TermiosAbbildung) {
    struct Fall {
        const char* name;
        Leitungseinstellung einstellung;
        tcflag_t cflagAn, cflagAus;
    };
    // All three parity bits must end up cleared, meaning no parity.
    const tcflag_t parBits = PARENB | PARODD | CMSPAR;
    Fall faelle[] = {
        {"9600 8N1", {9600, 1, Flusskontrolle::Keine}, CS8 | CREAD | CLOCAL, parBits | CSTOPB | CRTSCTS},
        {"8N2", {9600, 2, Flusskontrolle::Keine}, CS8 | CSTOPB, parBits | CRTSCTS},
        {"hardware", {9600, 1, Flusskontrolle::Hardware}, CS8 | CRTSCTS, parBits | CSTOPB},
        {"the register's", leitungZurKasse(Flusskontrolle::Hardware), CS8 | CSTOPB | CRTSCTS, parBits},
    };
    for (const Fall& f : faelle) {
        termios2 t{};
        // The fields are preset with cooked-mode flags to show that termiosSetzen clears them
        // rather than relying on a zeroed struct.
        t.c_iflag = ICRNL | IXANY | ISTRIP | IXON | IXOFF | INPCK;
        t.c_oflag = OPOST | ONLCR;
        t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
        t.c_cflag = CS7 | HUPCL | B38400 | PARENB;
        LeitungstreiberPosix::termiosSetzen(f.einstellung, t);
        // CSIZE is a multi-bit field, so it is compared as a whole; the other required bits are
        // checked by mask.
        EXPECT_EQ(t.c_cflag & CSIZE, f.cflagAn & CSIZE) << f.name;
        EXPECT_EQ(t.c_cflag & (f.cflagAn & ~CSIZE), f.cflagAn & ~CSIZE) << f.name;
        EXPECT_EQ(t.c_cflag & f.cflagAus, 0u) << f.name;
        // Raw whatever came before.
        EXPECT_EQ(t.c_iflag & (ICRNL | IXANY | ISTRIP | IXON | IXOFF | INPCK), 0u) << f.name;
        EXPECT_EQ(t.c_oflag & OPOST, 0u) << f.name;
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << f.name;
        EXPECT_EQ(t.c_cflag & HUPCL, 0u) << f.name;
        EXPECT_EQ(t.c_ospeed, 9600u);
        // A standard rate is set both as a CBAUD code and in c_ospeed.
        EXPECT_EQ(t.c_cflag & CBAUD, tcflag_t(B9600)) << f.name;
    }
    // Rates without a standard code go by number.
    termios2 t{};
    LeitungstreiberPosix::termiosSetzen({14400, 1, Flusskontrolle::Keine}, t);
    // 14400 has no Bxxx code, so CBAUD holds BOTHER and both speed fields carry the number.
    EXPECT_EQ(t.c_cflag & CBAUD, tcflag_t(BOTHER));
    EXPECT_EQ(t.c_ospeed, 14400u);
    EXPECT_EQ(t.c_ispeed, 14400u);
}

TEST_F(AnschlussAmPty, EinstellungenErreichenDasGeraet) {
    anschluss.einstellen(leitungZurKasse(Flusskontrolle::Keine));
    ASSERT_TRUE(anschluss.oeffnen());
    // Read back from the device itself, so this checks what the kernel holds and not only the
    // port's own copy.
    termios2 t = geraetEinstellungen(kasse.pfad());
    EXPECT_EQ(t.c_ospeed, 9600u);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_lflag & ICANON, 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    // Settings apply at once while the port is open, any rate included.
    anschluss.einstellen({115200, 1, Flusskontrolle::Hardware});
    t = geraetEinstellungen(kasse.pfad());
    EXPECT_EQ(t.c_ospeed, 115200u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
    anschluss.einstellen({250000, 2, Flusskontrolle::Keine});
    t = geraetEinstellungen(kasse.pfad());
    EXPECT_EQ(t.c_ospeed, 250000u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    // Closed, they wait for the next opening, and persist across close and open.
    anschluss.schliessen();
    anschluss.einstellen({4800, 2, Flusskontrolle::Hardware});
    // While closed, the device keeps the last applied rate of 250000.
    EXPECT_EQ(geraetEinstellungen(kasse.pfad()).c_ospeed, 250000u);
    ASSERT_TRUE(anschluss.oeffnen());
    t = geraetEinstellungen(kasse.pfad());
    EXPECT_EQ(t.c_ospeed, 4800u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(anschluss.einstellung(), (Leitungseinstellung{4800, 2, Flusskontrolle::Hardware}));
}

TEST_F(AnschlussAmPty, OeffnenExklusivUndFehlschlaege) {
    ASSERT_TRUE(anschluss.oeffnen());
    // A second oeffnen on an open port fails but leaves it open.
    EXPECT_FALSE(anschluss.oeffnen());
    EXPECT_TRUE(anschluss.offen());
    anschluss.portSetzen(3);
    EXPECT_EQ(anschluss.port(), 2) << "no port change while open";
    // A second port object (another copy of the program) finds the port busy.
    SeriellerAnschluss zweiter(nullptr);
    zweiter.portSetzen(2);
    // The first object still holds the device, so the second reports Gesperrt.
    EXPECT_FALSE(zweiter.oeffnen());
    EXPECT_FALSE(zweiter.offen());
    EXPECT_EQ(zweiter.oeffnungsfehler().stufe, Oeffnungsfehler::Gesperrt);
    anschluss.schliessen();
    EXPECT_FALSE(anschluss.offen());
    anschluss.schliessen();  // closing a closed port changes nothing
    // Closing releases the device, and the second object can now open it.
    EXPECT_TRUE(zweiter.oeffnen());
    EXPECT_EQ(zweiter.oeffnungsfehler().stufe, Oeffnungsfehler::Keiner);
    zweiter.schliessen();

    // Busy through another program's lock, missing, and not a terminal at all.
    int fremd = ::open(kasse.pfad().c_str(), O_RDWR | O_NOCTTY);
    // An exclusive flock taken through a separate descriptor makes opening fail with Gesperrt.
    ASSERT_EQ(::flock(fremd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(anschluss.oeffnen());
    EXPECT_EQ(anschluss.oeffnungsfehler().stufe, Oeffnungsfehler::Gesperrt);
    ::close(fremd);
    TestUmgebung umgebung;
    com2.setzen("/dev/gibt-es-nicht");
    EXPECT_FALSE(anschluss.oeffnen());
    // A missing device reports ENOENT, and geraet() names the path that was tried.
    EXPECT_EQ(anschluss.oeffnungsfehler().fehler, ENOENT);
    EXPECT_EQ(anschluss.geraet(), "/dev/gibt-es-nicht");
    dateiSchreiben(umgebung.pfad("datei"), "x");
    com2.setzen(QFile::encodeName(umgebung.pfad("datei")));
    EXPECT_FALSE(anschluss.oeffnen());
    // A regular file is rejected as KeinTerminal, and its contents stay untouched.
    EXPECT_EQ(anschluss.oeffnungsfehler().stufe, Oeffnungsfehler::KeinTerminal);
    EXPECT_FALSE(anschluss.offen());
    uint8_t b[4] = {1, 2, 3, 4};
    // A port left closed by a failed opening reads and writes nothing.
    EXPECT_EQ(anschluss.schreiben(b, 4), 0u);
    EXPECT_EQ(anschluss.lesen(b, 4), 0u);
    EXPECT_EQ(dateiLesen(umgebung.pfad("datei")), "x");
}

TEST_F(AnschlussAmPty, LesenUndSchreiben) {
    uint8_t b[8] = {};
    EXPECT_EQ(anschluss.lesen(b, 1), 0u) << "closed";
    EXPECT_EQ(anschluss.schreiben(b, 1), 0u) << "closed";
    ASSERT_TRUE(anschluss.oeffnen());
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_EQ(anschluss.lesen(b, 8), 0u);
    // With nothing queued, lesen returns 0 without blocking.
    EXPECT_LT(uhr.elapsed(), 900) << "a read with nothing queued does not wait";

    // The bytes include ESC, LF, CR, XON, XOFF and 0x03; the raw mode must pass them without
    // translation or flow interpretation.
    const std::vector<uint8_t> daten = {0x00, 0x1B, 0xFF, 0x0A, 0x0D, 0x11, 0x13, 0x03};
    EXPECT_EQ(anschluss.schreiben(daten.data(), uint32_t(daten.size())), daten.size());
    ASSERT_TRUE(kasse.abwarten(daten.size(), 3000ms));
    EXPECT_EQ(kasse.empfangen(), daten) << "bytes go out unchanged";

    kasse.senden({10, 20, 30, 40, 50});
    // A second read-only descriptor peeks at the input queue with TIOCINQ until all five bytes are
    // there, for at most about three seconds.
    int blick = ::open(kasse.pfad().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    for (int n = 0, i = 0; n < 5 && i < 3000; ++i) {  // all five, which may arrive in pieces
        ::ioctl(blick, TIOCINQ, &n);
        std::this_thread::sleep_for(1ms);
    }
    ::close(blick);
    // lesen returns no more than requested; the rest stays queued for the next call.
    EXPECT_EQ(anschluss.lesen(b, 1), 1u);
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(anschluss.lesen(b, 8), 4u);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 4), (std::vector<uint8_t>{20, 30, 40, 50}));
    EXPECT_EQ(anschluss.lesen(b, 8), 0u);
}

// The driver's wait: bounded, ended by characters, by wecken() and at once by a device that
// has gone.
TEST(LeitungstreiberPosix, EingangAbwarten) {
    PtyKasse kasse;
    kasse.antwort({});
    LeitungstreiberPosix treiber;
    Oeffnungsfehler fehler;
    ASSERT_TRUE(treiber.oeffnen(kasse.pfad(), fehler));
    QElapsedTimer uhr;
    uhr.start();
    // With no input, the wait lasts its full bound and reports Ruhe.
    EXPECT_EQ(treiber.eingangAbwarten(200ms), Eingangslage::Ruhe);
    EXPECT_GE(uhr.elapsed(), 200);
    std::thread spaeter([&] {
        std::this_thread::sleep_for(100ms);
        kasse.senden({0x1B});
    });
    // A byte sent 100 ms later ends the wait early with Zeichen.
    EXPECT_EQ(treiber.eingangAbwarten(5000ms), Eingangslage::Zeichen);
    spaeter.join();
    // wartend counts the bytes queued but not yet read.
    EXPECT_EQ(treiber.wartend(), 1u);
    uint8_t b = 0;
    EXPECT_EQ(treiber.lesen(&b, 1, 1000ms), 1u);
    EXPECT_EQ(b, 0x1B);

    // The 60-second wait runs on another thread so that wecken can be called while it blocks.
    auto warten = std::async(std::launch::async, [&] { return treiber.eingangAbwarten(60s); });
    std::this_thread::sleep_for(50ms);
    treiber.wecken();
    ASSERT_EQ(warten.wait_for(5s), std::future_status::ready) << "wecken() does not end the wait";
    EXPECT_EQ(warten.get(), Eingangslage::Ruhe);

    kasse.trennen();
    uhr.restart();
    // After a hang-up, the wait returns Getrennt at once instead of running its bound, and writing
    // fails.
    EXPECT_EQ(treiber.eingangAbwarten(2000ms), Eingangslage::Getrennt);
    EXPECT_LT(uhr.elapsed(), 1000) << "a hung-up device is not waited for";
    EXPECT_FALSE(treiber.schreiben(&b, 1, 1000ms));
}

TEST_F(AnschlussAmPty, MeldungenBisAllesGelesen) {
    int meldungen = 0;
    std::vector<uint8_t> gelesen;
    // Each notification carries the count of waiting bytes; this handler takes only one byte per
    // call.
    anschluss.beiZeichenEmpfang([&](uint32_t n) {
        EXPECT_GE(n, 1u);
        ++meldungen;
        uint8_t b = 0;
        if (anschluss.lesen(&b, 1) == 1) gelesen.push_back(b);
    });
    ASSERT_TRUE(anschluss.oeffnen());
    // Opening by itself queues no notification.
    EXPECT_EQ(post.anzahl(), 0u);

    kasse.senden({1, 2, 3, 4, 5});
    // Each handler reads one character; the rest are reported again until all are taken.
    ASSERT_TRUE(zustellenBis([&] { return gelesen.size() == 5; }));
    EXPECT_EQ(gelesen, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // Five bytes read one per handler call need exactly five notifications.
    EXPECT_EQ(meldungen, 5);
    EXPECT_FALSE(post.holen(100ms)) << "nothing more to report";
}

TEST_F(AnschlussAmPty, HoechstensEineMeldungUnterwegs) {
    uint32_t gemeldet = 0;
    // The handler records the reported count but leaves the bytes queued.
    anschluss.beiZeichenEmpfang([&](uint32_t n) { gemeldet = n; });  // reads nothing
    ASSERT_TRUE(anschluss.oeffnen());
    kasse.senden({1});
    auto m = post.holen(3000ms);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->wartend, 1u);
    // Until it is dispatched, new characters are not reported.
    kasse.senden({2});
    // While the first notification is undispatched, the second byte does not produce another one.
    EXPECT_FALSE(post.holen(200ms));
    anschluss.zustellen(*m);
    EXPECT_EQ(gemeldet, 1u);
    m = post.holen(3000ms);
    ASSERT_TRUE(m);
    // After dispatch, the next notification counts both queued bytes.
    EXPECT_EQ(m->wartend, 2u);
    anschluss.zustellen(*m);
    // Characters that nobody takes are not reported again and again.
    EXPECT_FALSE(post.holen(200ms));
    kasse.senden({3});
    m = post.holen(3000ms);
    ASSERT_TRUE(m);
    // A new byte brings a report again, now counting all three.
    EXPECT_EQ(m->wartend, 3u);
}

TEST_F(AnschlussAmPty, SchliessenWaehrendEineMeldungWartet) {
    int handler = 0;
    anschluss.beiZeichenEmpfang([&](uint32_t) { ++handler; });
    ASSERT_TRUE(anschluss.oeffnen());
    kasse.senden({1});
    auto m = post.holen(3000ms);
    ASSERT_TRUE(m);
    kasse.senden({2});  // the receive thread now waits for an acknowledgement
    std::this_thread::sleep_for(50ms);
    // Closing runs on another thread so a hang shows as a timeout instead of blocking the test.
    auto schliessen = std::async(std::launch::async, [&] { anschluss.schliessen(); });
    ASSERT_EQ(schliessen.wait_for(5s), std::future_status::ready) << "schliessen hangs";
    EXPECT_FALSE(anschluss.offen());
    // A report of the closed port reaches no handler, nor after a new opening.
    anschluss.zustellen(*m);
    ASSERT_TRUE(anschluss.oeffnen());
    anschluss.zustellen(*m);
    EXPECT_EQ(handler, 0);
    kasse.senden({3});
    // A fresh byte after reopening still reaches the handler.
    ASSERT_TRUE(zustellenBis([&] { return handler == 1; }));
}

TEST_F(AnschlussAmPty, GeraetVerschwindet) {
    int meldungen = 0;
    anschluss.beiZeichenEmpfang([&](uint32_t) { ++meldungen; });
    ASSERT_TRUE(anschluss.oeffnen());
    kasse.trennen();
    // The hung-up device keeps reporting itself ready: nothing may spin on it.
    double cpu = prozessCpuMs();
    std::this_thread::sleep_for(300ms);
    // Over 300 ms of wall time the process may use less than 100 ms of CPU.
    EXPECT_LT(prozessCpuMs() - cpu, 100.0);
    EXPECT_FALSE(post.holen(10ms));
    uint8_t b = 7;
    // A hung-up device neither takes writes nor yields reads.
    EXPECT_EQ(anschluss.schreiben(&b, 1), 0u);
    EXPECT_EQ(anschluss.lesen(&b, 1), 0u);
    auto schliessen = std::async(std::launch::async, [&] { anschluss.schliessen(); });
    ASSERT_EQ(schliessen.wait_for(5s), std::future_status::ready);
    // The hung-up device never reached the handler.
    EXPECT_EQ(meldungen, 0);
}

TEST(Anschlusszustellung, UeberQtEreignisschleife) {
    int argc = 0;
    // The QCoreApplication provides the event loop that Anschlusszustellung posts into.
    QCoreApplication app(argc, nullptr);
    PtyKasse kasse2;
    // A second pseudo-terminal serves as COM 4 through its own variable.
    Umgebungsvariable com4("BONOMAT_COM4", QByteArray::fromStdString(kasse2.pfad()));
    kasse2.antwort({});
    Anschlusszustellung z;
    SeriellerAnschluss& a = z.anschluss();
    a.portSetzen(4);
    std::vector<uint8_t> gelesen;
    int meldungen = 0;
    const auto gui = std::this_thread::get_id();
    a.beiZeichenEmpfang([&](uint32_t n) {
        // The handler must run on the thread that owns the application, not on the receive thread.
        EXPECT_EQ(std::this_thread::get_id(), gui);
        EXPECT_GE(n, 1u);
        ++meldungen;
        uint8_t b;
        if (a.lesen(&b, 1) == 1) gelesen.push_back(b);
    });
    ASSERT_TRUE(a.oeffnen());
    kasse2.senden({0x41, 0x42, 0x43});
    QElapsedTimer uhr;
    uhr.start();
    // Events are processed until all three bytes are read or three seconds pass.
    while (gelesen.size() < 3 && uhr.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(gelesen, (std::vector<uint8_t>{0x41, 0x42, 0x43}));
    EXPECT_EQ(meldungen, 3);
}
