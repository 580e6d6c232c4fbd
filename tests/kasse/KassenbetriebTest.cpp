/*
 * Qt Test suite that starts register runs through Lauf, configured by Kassenvorgaben. It talks to
 * each run over a pseudo-terminal, either through the project's Uebertragung engine or through
 * Handsender, a sender written by hand. For each run it checks how the run ended (a Kassenende
 * value and a reason text), the blocks handed over, the notices, and the bytes the register sent
 * back. Some runs are configured to publish their device under a symbolic link, and the tests
 * check that the link is created, refused or removed as expected. A run can be halted by writing 1
 * to an eventfd passed to Lauf. Several cases are started side by side and only then waited on,
 * one after the other.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QtTest>
#include <future>
#include <memory>
#include <thread>
#include "core/uebertragung/Sendedaten.h"
#include "core/uebertragung/Uebertragung.h"
#include "kasse/Kassenbetrieb.h"
#include "kasse/Kassenleitung.h"
#include "support/GeraetEinstellungen.h"
#include "support/Kassenlauf.h"
#include "support/Sendefelder.h"
#include "support/TestUmgebung.h"

// Texts shown as they are when a comparison fails.
namespace QTest {
// Lets QCOMPARE print std::string values; QTest frees the buffer that qstrdup returns.
template <>
inline char* toString(const std::string& s) {
    return qstrdup(s.c_str());
}
}  // namespace QTest

using namespace std::chrono_literals;
using Uhr = std::chrono::steady_clock;

namespace {

// Returns where a symbolic link points, or an empty string when the path is empty, missing or not
// a link. readlink does not add a terminator, so its byte count sets the length.
std::string linkZiel(const std::string& pfad) {
    char ziel[4096];
    const ssize_t n = pfad.empty() ? -1 : ::readlink(pfad.c_str(), ziel, sizeof ziel);
    return n < 0 ? std::string() : std::string(ziel, size_t(n));
}

// An empty `link` means the run publishes no link; the tests then talk to its device directly.
Kassenvorgaben kassenvorgaben(int tasten, bool vorgabe, const std::string& link = {}) {
    Kassenvorgaben v;
    v.kasse.tasten = tasten;
    v.kasse.vorgabe = vorgabe;
    v.link = link;
    return v;
}

// A sender made by hand on `fd`: five zeros, the type bytes `vorweg` 100 ms apart, its own type
// byte; after the answer the data block at delay 1 (ticks counted from the first one written,
// so a late write never makes a later one look early), changed by `aendern` and cut after
// `bytes`. Then what the register sends within a second.
struct Handsender {
    // The defaults give the 20-key default-text layout.
    int tasten = 20;
    bool vorgabe = true;
    // Type bytes sent before the sender's own type byte, to check that the register answers only
    // its own.
    std::vector<uint8_t> vorweg;
    // The block is cut to this many bytes; SIZE_MAX leaves it whole.
    size_t bytes = SIZE_MAX;
    std::function<void(std::vector<uint8_t>&)> aendern = [](std::vector<uint8_t>&) {};

    std::vector<uint8_t> senden(int fd) const {
        // The first byte of the assembled data is the type byte. It is sent apart from the block,
        // so it is taken off here.
        auto d = sendedatenZusammenstellen(sendeFelder("HAND"), tasten, vorgabe);
        const uint8_t typ = d.front();
        d.erase(d.begin());
        // A 20-key block gets one 0x00 pad byte so it divides into two-byte ticks: 264 bytes in
        // 132 ticks.
        if (tasten == 20) d.push_back(0x00);
        aendern(d);
        d.resize(std::min(bytes, d.size()));
        const uint8_t nullen[5] = {};
        schreiben(fd, nullen, 5);
        for (uint8_t b : vorweg) {
            schreiben(fd, &b, 1);
            std::this_thread::sleep_for(100ms);
        }
        schreiben(fd, &typ, 1);
        // Anything other than exactly 0x1B within 3 s means no answer, and nothing more is sent.
        if (lesen(fd, 3s) != std::vector<uint8_t>{0x1B}) return {};
        // Waiting 331 ms keeps the first tick from coming sooner than 330 ms after the answer.
        std::this_thread::sleep_for(331ms);
        const size_t jeTakt = tasten == 20 ? 2 : 1;
        Uhr::time_point erster{};
        for (size_t i = 0; i < d.size(); i += jeTakt) {
            // Tick k is due at the first tick's time plus 30 ms × k plus 1 ms of margin. For 20
            // keys, i = 10 is tick 5, due 151 ms after the first.
            if (i > 0) std::this_thread::sleep_until(erster + 30ms * int64_t(i / jeTakt) + 1ms);
            for (size_t j = i; j < std::min(d.size(), i + jeTakt); ++j) schreiben(fd, &d[j], 1);
            // The schedule is anchored to when the first tick was actually written, not to when it
            // was planned.
            if (i == 0) erster = Uhr::now();
        }
        // Collects the register's reply, such as the 0x06 confirmation, or nothing after a bad
        // block.
        return lesen(fd, 1s);
    }

    // A failed write shows in what the register reports.
    static void schreiben(int fd, const uint8_t* b, size_t n) { (void)!::write(fd, b, n); }
    // What arrives until nothing more comes for `still`.
    static std::vector<uint8_t> lesen(int fd, std::chrono::milliseconds still) {
        // Waits up to `still` for the first bytes, then only 200 ms after each chunk. It stops on
        // a quiet period, a poll error, or a read that returns 0 or fails.
        std::vector<uint8_t> r;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, int(still.count())) > 0 && (p.revents & POLLIN)) {
            uint8_t b[64];
            const ssize_t n = ::read(fd, b, sizeof b);
            if (n <= 0) break;
            r.insert(r.end(), b, b + n);
            still = 200ms;
        }
        return r;
    }
};

// Opens the device read-write and non-blocking so lesen's poll loop controls the waiting. O_NOCTTY
// keeps the terminal from becoming the test's controlling terminal.
int geraetOeffnen(const std::string& pfad) { return ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }

}  // namespace

class KassenbetriebTest : public QObject {
    Q_OBJECT

private slots:
    // The project's engine sends to the register, the 20-key default-text layout through the
    // register's link and the longest, 32 keys in the normal layout, side by side: each block
    // taken as sent, and the confirmation reaches the engine before the register closes.
    void mitDerUebertragung() {
        QTemporaryDir ordner;
        struct Fall {
            int tasten;
            bool vorgabe;
            std::string link;
        };
        // Case 0 publishes its device as a link in the temporary folder and case 1 uses the device
        // itself. Both runs start before either is waited on, so they run side by side.
        const Fall faelle[] = {{20, true, ordner.filePath("kasse20").toStdString()}, {32, false, ""}};
        std::vector<std::unique_ptr<Lauf>> laeufe;
        std::vector<std::unique_ptr<Umgebungsvariable>> ports;
        std::vector<std::unique_ptr<Uebertragung>> kerne;
        std::vector<int> bestaetigt(2, 0);
        for (size_t i = 0; i < 2; ++i) {
            const Fall& f = faelle[i];
            laeufe.push_back(std::make_unique<Lauf>(kassenvorgaben(f.tasten, f.vorgabe, f.link)));
            const std::string geraet = laeufe[i]->geraet();
            QVERIFY(geraet.rfind("/dev/pts/", 0) == 0);
            QCOMPARE(laeufe[i]->bereitZeile, "Kasse bereit: " + geraet);
            // With a link, it must point at the run's pseudo-terminal; without one, linkZiel gives
            // an empty string.
            QCOMPARE(linkZiel(f.link), f.link.empty() ? std::string() : geraet);
            const std::string port = f.link.empty() ? geraet : f.link;  // the engine opens the link
            // The engine reads its port from a numbered environment variable (1 for case 0, 2 for
            // case 1). The variable stays set until `ports` goes out of scope.
            ports.push_back(std::make_unique<Umgebungsvariable>("BONOMAT_COM" + QByteArray::number(int(i) + 1),
                                                                QByteArray::fromStdString(port)));
            kerne.push_back(std::make_unique<Uebertragung>());
            // Counts confirmations per case; i is captured by value, so each lambda keeps its own
            // index.
            QObject::connect(kerne[i].get(), &Uebertragung::kasseBestaetigt, [&bestaetigt, i] { ++bestaetigt[i]; });
            kerne[i]->aktivieren(f.tasten, f.vorgabe, {int(i) + 1, 1});
            kerne[i]->versuchen(sendeFelder("KASSE " + std::to_string(f.tasten)));
        }
        for (size_t i = 0; i < 2; ++i) {
            const Fall& f = faelle[i];
            // Runs are awaited in order; waiting on the first does not hold up the second, which
            // is already running.
            QVERIFY(laeufe[i]->beendet(120000));
            const Kassenlauf ende = laeufe[i]->ende();
            QCOMPARE(ende.grund, std::string());
            QCOMPARE(int(ende.ende), int(Kassenende::Programmiert));
            QCOMPARE(laeufe[i]->bloecke.size(), size_t(1));
            const Kassenempfang::Block& b = laeufe[i]->bloecke[0];
            QVERIFY(b.ok());
            QCOMPARE(b.felder, empfangen("KASSE " + std::to_string(f.tasten), f.tasten, f.vorgabe));
            QCOMPARE(laeufe[i]->hinweise(), std::vector<std::string>());
            // Exactly one confirmation must reach the engine, polled with the event loop running
            // for up to 3 s.
            QTRY_COMPARE_WITH_TIMEOUT(bestaetigt[i], 1, 3000);
            if (!f.link.empty()) {
                struct stat st {};
                QCOMPARE(::lstat(f.link.c_str(), &st), -1);  // removed on the way out
            }
        }
    }

    // The halt descriptor ends the register at once, waiting for a type byte or inside a block,
    // and takes its link with it.
    void anhalten() {
        QTemporaryDir ordner;
        // One pass halts a register that is still waiting for a type byte. The other halts it
        // after it has answered type byte 0x07 and received one data byte, so it is inside a
        // block.
        for (const bool imBlock : {false, true}) {
            const int halt = ::eventfd(0, EFD_CLOEXEC);
            const std::string link = ordner.filePath("halt").toStdString();
            Lauf lauf(kassenvorgaben(32, true, link), halt);
            const std::string geraet = lauf.geraet();
            QVERIFY(!geraet.empty());
            const int fd = geraetOeffnen(geraet);
            if (imBlock) {
                Handsender::schreiben(fd, std::vector<uint8_t>{0x07, 0x41}.data(), 2);
                QCOMPARE(Handsender::lesen(fd, 3s), std::vector<uint8_t>{0x1B});
            }
            // Still running after 100 ms shows that the end which follows comes from the halt
            // descriptor.
            QVERIFY(!lauf.beendet(100));
            const uint64_t eins = 1;
            // An eventfd write must be an 8-byte counter value; adding 1 makes it readable.
            QCOMPARE(::write(halt, &eins, sizeof eins), ssize_t(sizeof eins));
            QVERIFY(lauf.beendet(3000));
            const Kassenlauf ende = lauf.ende();
            QCOMPARE(int(ende.ende), int(Kassenende::Angehalten));
            // A block cut short by the halt is not handed over.
            QCOMPARE(lauf.bloecke.size(), size_t(0));
            QCOMPARE(linkZiel(link), std::string());
            ::close(fd);
            ::close(halt);
        }
    }

    // The link goes where nothing is or a symbolic link is (left by an earlier run); anything
    // else at its path is refused and left as it was.
    void linkNurWoErDarf() {
        QTemporaryDir ordner;
        const std::string datei = ordner.filePath("datei").toStdString();
        const std::string verzeichnis = ordner.filePath("verzeichnis").toStdString();
        const std::string alt = ordner.filePath("alt").toStdString();
        // A path inside a folder that does not exist, so the link cannot be created.
        const std::string fehlt = ordner.filePath("fehlt/kasse").toStdString();
        dateiSchreiben(QString::fromStdString(datei), "bleibt");
        QVERIFY(QDir().mkdir(QString::fromStdString(verzeichnis)));
        // A stale symbolic link to a device path, standing for one left behind by an earlier run.
        QCOMPARE(::symlink("/dev/pts/9999", alt.c_str()), 0);
        struct Fall {
            std::string link;
            Kassenende ende;
            std::string grund;
        };
        const Fall faelle[] = {
            {alt, Kassenende::Angehalten, "Angehalten."},
            {datei, Kassenende::Dateifehler,
             datei + " ist schon vorhanden und kein symbolischer Link; es bleibt unverändert."},
            {verzeichnis, Kassenende::Dateifehler,
             verzeichnis + " ist schon vorhanden und kein symbolischer Link; es bleibt unverändert."},
            {fehlt, Kassenende::Dateifehler, "Link " + fehlt + " kann nicht angelegt werden: der Ordner fehlt."},
        };
        for (const Fall& f : faelle) {
            const int halt = ::eventfd(0, EFD_CLOEXEC);
            Lauf lauf(kassenvorgaben(20, false, f.link), halt);
            const std::string geraet = lauf.geraet();
            // Only the stale-link case gets a device; the other three end at once with Dateifehler
            // and no device.
            QCOMPARE(!geraet.empty(), f.ende == Kassenende::Angehalten);
            if (!geraet.empty()) {
                QCOMPARE(linkZiel(f.link), geraet);
                const uint64_t eins = 1;
                // The stale-link run keeps waiting until halted, which gives the reason
                // "Angehalten.".
                QCOMPARE(::write(halt, &eins, sizeof eins), ssize_t(sizeof eins));
            }
            QVERIFY(lauf.beendet(3000));
            const Kassenlauf ende = lauf.ende();
            QCOMPARE(int(ende.ende), int(f.ende));
            QCOMPARE(ende.grund, f.grund);
            ::close(halt);
        }
        // The refused file keeps its content and the directory is still a directory.
        QCOMPARE(dateiLesen(QString::fromStdString(datei)), std::string("bleibt"));
        QVERIFY(QFileInfo(QString::fromStdString(verzeichnis)).isDir());
        struct stat st {};
        QCOMPARE(::lstat(alt.c_str(), &st), -1);  // replaced, then removed as its own
    }

    // Senders made by hand, side by side: on a given device (set to the register's line), on
    // the register's own pseudo-terminal with a bad checksum, after another register's type
    // byte, and falling silent in the block.
    void handgemachteSender() {
        struct Fall {
            const char* name;
            // Such a case gets a pseudo-terminal line of its own, and the register is told to use
            // it as its port.
            bool geraet;  // on a device of its own instead of the register's pseudo-terminal
            Handsender sender;
            Kassenende ende;
            std::string grund;
            std::vector<std::string> hinweise;
            size_t bloecke;  // complete blocks handed over
            std::vector<uint8_t> bestaetigung;
        };
        Handsender pruefsumme;
        pruefsumme.aendern = [](std::vector<uint8_t>& d) { d[261] = 0x00; };  // the checksum
        Handsender fremderTyp;
        fremderTyp.vorweg = {0x08, 0x00};
        Handsender verstummt;
        // The sender goes quiet after 50 of the 264 block bytes. The register then gives up after
        // 3 s of silence, hands over no block and sends no confirmation.
        verstummt.bytes = 50;
        // Index 262 of the full data is index 261 of the block once the type byte is taken off,
        // the byte that pruefsumme overwrites with 0x00.
        const auto summe = sendedatenZusammenstellen(sendeFelder("HAND"), 20, true)[262];
        char pruefsummeGrund[80];
        std::snprintf(pruefsummeGrund, sizeof pruefsummeGrund, "Prüfsumme falsch: 0x00 empfangen, 0x%02X erwartet.",
                      summe);
        const Fall faelle[] = {
            {"Geraet", true, Handsender{}, Kassenende::Programmiert, "", {}, 1, {0x06}},
            {"Pruefsumme", false, pruefsumme, Kassenende::Fehlerhaft, pruefsummeGrund, {}, 1, {}},
            {"FremderTyp",
             false,
             fremderTyp,
             Kassenende::Programmiert,
             "",
             {"Typbyte 0x08 (32 Tasten) nicht beantwortet: diese Kasse erwartet 0x05 (20 Tasten, Vorgabetexte)."},
             1,
             {0x06}},
            {"Verstummt",
             false,
             verstummt,
             Kassenende::Fehlerhaft,
             "Datenblock unvollständig: 50 von 264 Bytes, dann 3 s Stille.",
             {},
             0,
             {}},
        };
        std::vector<std::optional<Kassenleitung>> leitungen;
        std::vector<std::unique_ptr<Lauf>> laeufe;
        std::vector<std::future<std::vector<uint8_t>>> sender;
        for (const Fall& f : faelle) {
            Kassenvorgaben v = kassenvorgaben(20, true);
            std::string fehler;
            // A line is made only for the device case; the others get nullopt and use the
            // register's own pseudo-terminal.
            leitungen.push_back(f.geraet ? Kassenleitung::pseudoTerminal(fehler) : std::nullopt);
            if (f.geraet) v.anschluss = leitungen.back()->pfad();
            laeufe.push_back(std::make_unique<Lauf>(v));
            const std::string geraet = laeufe.back()->geraet();
            QVERIFY2(f.geraet ? geraet == v.anschluss : geraet.rfind("/dev/pts/", 0) == 0, f.name);
            if (f.geraet) {
                // The register must set the line to 9600 baud, 8 data bits, two stop bits, no
                // parity and no RTS/CTS flow control.
                const termios2 t = geraetEinstellungen(geraet);
                QCOMPARE(t.c_ospeed, 9600u);
                QCOMPARE(t.c_cflag & (CSIZE | CSTOPB | PARENB | CRTSCTS), tcflag_t(CS8 | CSTOPB));
            }
            const int fd = f.geraet ? leitungen.back()->fd() : geraetOeffnen(geraet);
            // Each sender runs on its own thread so all four cases run at once. It closes only a
            // descriptor it opened itself. `f` is a reference into `faelle`, which outlives every
            // future.
            sender.push_back(std::async(std::launch::async, [&f, fd] {
                auto r = f.sender.senden(fd);
                if (!f.geraet) ::close(fd);
                return r;
            }));
        }
        for (size_t i = 0; i < std::size(faelle); ++i) {
            const Fall& f = faelle[i];
            QVERIFY2(laeufe[i]->beendet(20000), f.name);
            const Kassenlauf ende = laeufe[i]->ende();
            QVERIFY2(ende.ende == f.ende, (f.name + (": " + ende.grund)).c_str());
            QCOMPARE(ende.grund, f.grund);
            QCOMPARE(laeufe[i]->hinweise(), f.hinweise);
            QCOMPARE(laeufe[i]->bloecke.size(), f.bloecke);
            // qWaitFor keeps the event loop running while the sender's thread finishes reading the
            // reply.
            QVERIFY(QTest::qWaitFor([&] { return sender[i].wait_for(0s) == std::future_status::ready; }, 10000));
            QCOMPARE(sender[i].get(), f.bestaetigung);
        }
    }

    // Lines that cannot be had, and one lost under the register.
    void leitungsfehler() {
        QTemporaryDir ordner;
        const std::string datei = ordner.filePath("COM").toStdString();
        dateiSchreiben(QString::fromStdString(datei), "");
        struct Fall {
            std::string geraet;
            std::string grund;
        };
        // A path that does not exist and a regular file both fail before any device is published,
        // each with its own reason.
        const Fall faelle[] = {
            {"/dev/ttyGibtEsNicht", "Anschluss /dev/ttyGibtEsNicht nicht gefunden."},
            {datei, datei + " ist kein serieller Anschluss."},
        };
        for (const Fall& f : faelle) {
            Kassenvorgaben v = kassenvorgaben(32, false);
            v.anschluss = f.geraet;
            Lauf lauf(v);
            QCOMPARE(lauf.geraet(), std::string());
            const Kassenlauf ende = lauf.ende();
            QCOMPARE(int(ende.ende), int(Kassenende::Anschlussfehler));
            QCOMPARE(ende.grund, f.grund);
        }

        std::string fehler;
        // A pseudo-terminal the test controls, so it can close the line while the register is
        // using it.
        auto leitung = Kassenleitung::pseudoTerminal(fehler);
        QVERIFY(leitung);
        Kassenvorgaben v = kassenvorgaben(32, false);
        v.anschluss = leitung->pfad();
        Lauf lauf(v);
        QCOMPARE(lauf.geraet(), leitung->pfad());
        // Closing the test's end makes the register end with Anschlussfehler, naming the port it
        // was given.
        leitung->schliessen();  // the far end unplugged
        QVERIFY(lauf.beendet(3000));
        const Kassenlauf ende = lauf.ende();
        QCOMPARE(int(ende.ende), int(Kassenende::Anschlussfehler));
        QCOMPARE(ende.grund, "Verbindung über " + v.anschluss + " verloren.");
    }
};

// Runs the suite with a QCoreApplication, so there is an event loop for signals and QTRY waits but
// no widgets.
QTEST_GUILESS_MAIN(KassenbetriebTest)
#include "KassenbetriebTest.moc"
