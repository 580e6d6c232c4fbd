#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The register's end of the serial line: a new pseudo-terminal pair, on whose master side the
// register sits while the program opens the slave device; or a given serial device, set raw at
// 9600 baud 8N2 without flow control. On a pseudo-terminal the register keeps the slave side
// open itself, like a cable that stays plugged in while the program closes and reopens its
// port (without it the master would see a hang-up each time).
class Kassenleitung {
public:
    // The pair, or nothing with the reason in German in `fehler`.
    static std::optional<Kassenleitung> pseudoTerminal(std::string& fehler);
    // The device opened as the transfer opens it (exclusively), or nothing with the reason.
    static std::optional<Kassenleitung> geraet(const std::string& pfad, std::string& fehler);

    Kassenleitung(Kassenleitung&& andere) noexcept;
    Kassenleitung& operator=(Kassenleitung&& andere) noexcept;
    Kassenleitung(const Kassenleitung&) = delete;
    Kassenleitung& operator=(const Kassenleitung&) = delete;
    ~Kassenleitung();

    int fd() const { return m_register; }                 // the register reads and writes here (non-blocking)
    int slaveFd() const { return m_slave; }               // -1 for a device
    const std::string& pfad() const { return m_geraet; }  // what the program opens
    bool istPseudoTerminal() const { return m_slave >= 0; }

    // Writes all of it, waiting up to a second for room; false when the line took it not.
    bool schreiben(const std::vector<uint8_t>& bytes);
    // Waits until the far side has what was written: on a pseudo-terminal until the program has
    // read it, on a device until it has left the output queue. Up to `grenze`; returns early
    // when `haltFd` (if >= 0) becomes readable. True when it was taken in time.
    bool abgeholt(std::chrono::milliseconds grenze, int haltFd) const;
    void schliessen();

private:
    Kassenleitung(int fd, int slave, std::string pfad);

    int m_register = -1;
    int m_slave = -1;
    std::string m_geraet;
};
