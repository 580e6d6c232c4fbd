#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
class LeitungstreiberWindows;
#endif

// The register's end of the serial line: a new pseudo-terminal pair, on whose master side the
// register sits while the program opens the slave device; or a given serial device, set raw at
// 9600 baud 8N2 without flow control. On a pseudo-terminal the register keeps the slave side
// open itself, like a cable that stays plugged in while the program closes and reopens its
// port (without it the master would see a hang-up each time). Windows has no pseudo-terminals:
// there the line is always a COM port, through the Windows serial driver, and there is no halt
// descriptor (Ctrl+C ends the process: cli/Abbruchsignal.h), so `haltFd` is -1.
class Kassenleitung {
public:
    using Uhr = std::chrono::steady_clock;
    // What a wait on the line ended with.
    enum class Lage : uint8_t { Zeichen, Ruhe, Halt, Verloren };
    // What became of bytes written, in abgeholt().
    enum class Abholung : uint8_t { Abgeholt, Liegengeblieben, Angehalten };

#ifndef _WIN32
    // The pair, or nothing with the reason in German in `fehler`.
    static std::optional<Kassenleitung> pseudoTerminal(std::string& fehler);
#endif
    // The device opened as the transfer opens it (exclusively), or nothing with the reason.
    static std::optional<Kassenleitung> geraet(const std::string& pfad, std::string& fehler);
    // The device `anschluss`; where it is empty, a new pseudo-terminal (Windows: none).
    static std::optional<Kassenleitung> oeffnen(const std::string& anschluss, std::string& fehler);

    Kassenleitung(Kassenleitung&& andere) noexcept;
    Kassenleitung& operator=(Kassenleitung&& andere) noexcept;
    Kassenleitung(const Kassenleitung&) = delete;
    Kassenleitung& operator=(const Kassenleitung&) = delete;
    ~Kassenleitung();

#ifndef _WIN32
    int fd() const { return m_register; }    // the register reads and writes here (non-blocking)
    int slaveFd() const { return m_slave; }  // -1 for a device
    bool istPseudoTerminal() const { return m_slave >= 0; }
#endif
    const std::string& pfad() const { return m_geraet; }  // what the program opens

    // Until characters arrive, `frist` passes (none: no limit), `haltFd` (if >= 0) becomes
    // readable or the line is lost (with the errno in `fehler`, 0 when there is none).
    Lage abwarten(std::optional<Uhr::time_point> frist, int haltFd, int& fehler);
    // What has arrived, up to `anzahl`; 0 for nothing, -1 when the line is lost (as abwarten()).
    int64_t lesen(uint8_t* puffer, size_t anzahl, int& fehler);
    // Writes all of it, waiting up to a second for room; false when the line took it not.
    bool schreiben(const std::vector<uint8_t>& bytes);
    // Waits until the far side has what was written: on a pseudo-terminal until the program has
    // read it, on a device until it has left the output queue. Up to `grenze`; ends early
    // when `haltFd` (if >= 0) becomes readable.
    Abholung abgeholt(std::chrono::milliseconds grenze, int haltFd) const;
    void schliessen();

private:
#ifdef _WIN32
    Kassenleitung(std::unique_ptr<LeitungstreiberWindows> treiber, std::string pfad);

    std::unique_ptr<LeitungstreiberWindows> m_treiber;
#else
    Kassenleitung(int fd, int slave, std::string pfad);

    int m_register = -1;
    int m_slave = -1;
#endif
    std::string m_geraet;
};
