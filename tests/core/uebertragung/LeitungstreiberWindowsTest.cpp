#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/LeitungstreiberWindows.h"
#include "core/uebertragung/SeriellerAnschluss.h"

namespace {

using namespace std::chrono_literals;

// CreateFileW refusing with the error of the running test.
DWORD verweigerung = ERROR_SUCCESS;
HANDLE verweigern(const wchar_t*) {
    ::SetLastError(verweigerung);
    return INVALID_HANDLE_VALUE;
}

// The two ends of a null-modem line, named by BONOMAT_TESTLEITUNG="COM5 COM6" (wine: both
// dosdevices links to the ends of one socat pty pair); empty when not set.
std::pair<std::string, std::string> testleitung() {
    const char* namen = std::getenv("BONOMAT_TESTLEITUNG");
    std::istringstream w(namen ? namen : "");
    std::pair<std::string, std::string> enden;
    w >> enden.first >> enden.second;
    return enden;
}

// The receive thread's last report, taken on the test's thread as the owner's event loop would.
class Meldungen {
public:
    Zustellung zusteller() {
        return [this](const Empfangsmeldung& m) {
            const std::lock_guard<std::mutex> l(m_mutex);
            m_meldung = m;
            m_cv.notify_all();
        };
    }
    std::optional<Empfangsmeldung> holen() {
        std::unique_lock<std::mutex> l(m_mutex);
        if (!m_cv.wait_for(l, std::chrono::seconds(5), [this] { return m_meldung.has_value(); })) return std::nullopt;
        return std::exchange(m_meldung, std::nullopt);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::optional<Empfangsmeldung> m_meldung;
};

}  // namespace

// What the user reads for each error CreateFileW can give; the system's message without its
// full stop and line break for all others.
TEST(LeitungstreiberWindows, Ursachen) {
    struct Fall {
        Oeffnungsfehler fehler;
        std::string erwartet;
    } faelle[] = {
        {{Oeffnungsfehler::Keiner, 0}, ""},
        {{Oeffnungsfehler::Oeffnen, ERROR_FILE_NOT_FOUND}, "Anschluss COM5 nicht gefunden."},
        {{Oeffnungsfehler::Oeffnen, ERROR_PATH_NOT_FOUND}, "Anschluss COM5 nicht gefunden."},
        {{Oeffnungsfehler::Oeffnen, ERROR_ACCESS_DENIED}, "Anschluss COM5 wird von einem anderen Programm benutzt."},
        {{Oeffnungsfehler::Oeffnen, ERROR_SHARING_VIOLATION},
         "Anschluss COM5 wird von einem anderen Programm benutzt."},
        {{Oeffnungsfehler::KeinTerminal, ERROR_INVALID_FUNCTION}, "COM5 ist kein serieller Anschluss."},
    };
    for (const Fall& f : faelle) EXPECT_EQ(ursachentext("COM5", f.fehler), f.erwartet) << f.fehler.fehler;

    const std::string sonst = ursachentext("COM5", {Oeffnungsfehler::Oeffnen, ERROR_GEN_FAILURE});
    const std::string anfang = "Anschluss COM5 kann nicht geöffnet werden (";
    ASSERT_EQ(sonst.rfind(anfang, 0), 0u) << sonst;
    ASSERT_GT(sonst.size(), anfang.size() + 2);
    EXPECT_EQ(sonst.substr(sonst.size() - 2), ").");
    const char vorKlammer = sonst[sonst.size() - 3];
    EXPECT_TRUE(vorKlammer != '.' && vorKlammer != '\n' && vorKlammer != '\r' && vorKlammer != ' ') << sonst;
}

TEST(LeitungstreiberWindows, Systemnamen) {
    EXPECT_EQ(LeitungstreiberWindows::systemname("COM5"), L"\\\\.\\COM5");
    EXPECT_EQ(LeitungstreiberWindows::systemname("COM12"), L"\\\\.\\COM12");
    EXPECT_EQ(LeitungstreiberWindows::systemname("\\\\.\\COM3"), L"\\\\.\\COM3");
    EXPECT_EQ(standardGeraet(1), "COM1");
    EXPECT_EQ(standardGeraet(4), "COM4");
    EXPECT_EQ(geraetePfad(2, {}), "COM2");
}

// A port with no device behind it: what wine and Windows give for it is named as missing.
TEST(LeitungstreiberWindows, FehlenderAnschluss) {
    LeitungstreiberWindows treiber;
    Oeffnungsfehler fehler;
    EXPECT_FALSE(treiber.oeffnen("COM9", fehler));
    EXPECT_EQ(ursachentext("COM9", fehler), "Anschluss COM9 nicht gefunden.") << fehler.fehler;
    EXPECT_EQ(anschlussPruefen("COM9"), "Anschluss COM9 nicht gefunden.");
}

// Windows refuses a port that another program holds; wine never does, so the refusal is the
// system's error handed to the driver. Nothing is held after a refusal.
TEST(LeitungstreiberWindows, VonAnderemProgrammBenutzt) {
    verweigerung = ERROR_ACCESS_DENIED;
    LeitungstreiberWindows treiber(&verweigern);
    Oeffnungsfehler fehler;
    EXPECT_FALSE(treiber.oeffnen("COM5", fehler));
    EXPECT_EQ(fehler.stufe, Oeffnungsfehler::Oeffnen);
    EXPECT_EQ(ursachentext("COM5", fehler), "Anschluss COM5 wird von einem anderen Programm benutzt.");
    EXPECT_FALSE(LeitungstreiberWindows::gehalten("COM5"));
    treiber.schliessen();  // harmless without an opening
    EXPECT_EQ(LeitungstreiberWindows::pruefen("COM5", &verweigern),
              "Anschluss COM5 wird von einem anderen Programm benutzt.");
}

// Bytes cross the line both ways through overlapped reads and writes, a wait for input ends
// with the first character and is woken without one; the line takes the register's format.
TEST(LeitungstreiberWindows, EchteLeitung) {
    const auto [einEnde, anderesEnde] = testleitung();
    if (einEnde.empty()) GTEST_SKIP() << "BONOMAT_TESTLEITUNG names no line";
    LeitungstreiberWindows a, b;
    Oeffnungsfehler fehler;
    ASSERT_TRUE(a.oeffnen(einEnde, fehler)) << ursachentext(einEnde, fehler);
    ASSERT_TRUE(b.oeffnen(anderesEnde, fehler)) << ursachentext(anderesEnde, fehler);
    a.einstellen(leitungZurKasse(Flusskontrolle::Keine));
    a.dtrSetzen(true);
    b.einstellen(leitungZurKasse(Flusskontrolle::Keine));
    const DCB dcb = a.leitungszustand();
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    EXPECT_TRUE(LeitungstreiberWindows::gehalten(einEnde));
    EXPECT_EQ(anschlussPruefen(einEnde), "Anschluss bereit.");
    verweigerung = ERROR_ACCESS_DENIED;  // as Windows refuses this program's own port
    EXPECT_EQ(LeitungstreiberWindows::pruefen(einEnde, &verweigern), "Anschluss bereit.");

    // Nothing queued: the wait ends on its own, and wecken() ends it early.
    EXPECT_EQ(b.eingangAbwarten(50ms), Eingangslage::Ruhe);
    std::thread wecker([&] {
        std::this_thread::sleep_for(100ms);
        b.wecken();
    });
    EXPECT_EQ(b.eingangAbwarten(10s), Eingangslage::Ruhe);
    wecker.join();

    const uint8_t hin[] = {0x02, 0x00, 0xFF, 0x41, 0x0D, 0x0A};
    ASSERT_TRUE(a.schreiben(hin, sizeof hin, 1s));
    EXPECT_EQ(b.eingangAbwarten(5s), Eingangslage::Zeichen);
    uint8_t puffer[16] = {};
    uint32_t n = 0;
    for (int runde = 0; n < sizeof hin && runde < 50; ++runde) n += b.lesen(puffer + n, sizeof puffer - n, 100ms);
    ASSERT_EQ(n, sizeof hin);
    EXPECT_EQ(std::string(puffer, puffer + n), std::string(hin, hin + sizeof hin));
    EXPECT_EQ(b.wartend(), 0u);
    EXPECT_EQ(b.lesen(puffer, 1, 50ms), 0u) << "nothing arrived";

    const uint8_t zurueck[] = {0x06};
    ASSERT_TRUE(b.schreiben(zurueck, 1, 1s));
    EXPECT_EQ(a.eingangAbwarten(5s), Eingangslage::Zeichen);
    EXPECT_EQ(a.eingangAbwarten(10ms), Eingangslage::Zeichen) << "still queued";
    EXPECT_EQ(a.wartend(), 1u);
    ASSERT_EQ(a.lesen(puffer, sizeof puffer, 1s), 1u);
    EXPECT_EQ(puffer[0], 0x06);

    a.schliessen();
    EXPECT_FALSE(LeitungstreiberWindows::gehalten(einEnde));
    EXPECT_EQ(LeitungstreiberWindows::pruefen(einEnde, &verweigern),
              "Anschluss " + einEnde + " wird von einem anderen Programm benutzt.");
}

// The serial component on this driver: the receive thread reports what arrives, the owner reads
// it, and closing ends the thread although no report is awaited.
TEST(LeitungstreiberWindows, SeriellerAnschlussAufEchterLeitung) {
    const auto [einEnde, anderesEnde] = testleitung();
    if (einEnde.empty()) GTEST_SKIP() << "BONOMAT_TESTLEITUNG names no line";
    Meldungen meldungen;
    SeriellerAnschluss sender(nullptr), empfaenger(meldungen.zusteller());
    sender.geraetSetzen(einEnde);
    empfaenger.geraetSetzen(anderesEnde);
    ASSERT_TRUE(sender.oeffnen());
    ASSERT_TRUE(empfaenger.oeffnen());
    std::string empfangen;
    empfaenger.beiZeichenEmpfang([&](uint32_t wartend) {
        std::string teil(wartend, '\0');
        teil.resize(empfaenger.lesen(teil.data(), wartend));
        empfangen += teil;
    });
    const std::string text = "PLU 0001 Kaffee\r\n";
    ASSERT_EQ(sender.schreiben(text.data(), uint32_t(text.size())), text.size());
    while (empfangen.size() < text.size()) {
        const auto meldung = meldungen.holen();
        ASSERT_TRUE(meldung) << "received so far: " << empfangen;
        empfaenger.zustellen(*meldung);
    }
    EXPECT_EQ(empfangen, text);
    empfaenger.schliessen();
    sender.schliessen();
    EXPECT_FALSE(LeitungstreiberWindows::gehalten(einEnde));
}
