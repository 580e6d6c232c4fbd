#pragma once
// Not to be included together with <termios.h>: both declare struct termios.
#include <asm/termbits.h>
#include "core/uebertragung/Leitungstreiber.h"

// The serial device over termios, poll and ioctl. An eventfd wakes a waiting thread.
class LeitungstreiberPosix final : public Leitungstreiber {
public:
    LeitungstreiberPosix() = default;
    ~LeitungstreiberPosix() override;
    LeitungstreiberPosix(const LeitungstreiberPosix&) = delete;
    LeitungstreiberPosix& operator=(const LeitungstreiberPosix&) = delete;

    bool oeffnen(const std::string& geraet, Oeffnungsfehler& fehler) override;
    void einstellen(const Leitungseinstellung& einstellung) override;
    void dtrSetzen(bool an) override;
    bool schreiben(const uint8_t* daten, uint32_t anzahl, std::chrono::milliseconds grenze) override;
    uint32_t wartend() override;
    uint32_t lesen(uint8_t* puffer, uint32_t anzahl, std::chrono::milliseconds grenze) override;
    Eingangslage eingangAbwarten(std::chrono::milliseconds grenze) override;
    void wecken() override;
    void verwerfen() override;
    void schliessen() override;

    // Puts `t` into raw mode with the settings' rate (the kernel's termios2 takes any rate),
    // format and flow control.
    static void termiosSetzen(const Leitungseinstellung& einstellung, termios2& t);
    // Writes all of `daten` to a descriptor, waiting while it takes no more, within `grenze`.
    static bool allesSchreiben(int fd, const uint8_t* daten, size_t anzahl, std::chrono::milliseconds grenze);

private:
    int m_fd = -1;
    int m_weckFd = -1;
};
