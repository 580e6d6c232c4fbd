#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <cstdint>
#include <string>
#include "core/uebertragung/Leitungstreiber.h"

// The serial device over the Windows communications calls: an exclusive overlapped handle,
// SetCommState, WaitCommEvent, ClearCommError, PurgeComm. An event wakes a waiting thread.
// While a port is open the system timer runs at 1 ms, so that the transfer's pacing ticks
// are not rounded up to 15.6 ms.
class LeitungstreiberWindows final : public Leitungstreiber {
public:
    // CreateFileW's part of opening, replaceable for the refusals wine never gives (a port in
    // use): the handle, or INVALID_HANDLE_VALUE with GetLastError() set.
    using Oeffner = HANDLE (*)(const wchar_t* name);
    static HANDLE systemOeffner(const wchar_t* name);

    explicit LeitungstreiberWindows(Oeffner oeffner = &systemOeffner) : m_oeffner(oeffner) {}
    ~LeitungstreiberWindows() override;
    LeitungstreiberWindows(const LeitungstreiberWindows&) = delete;
    LeitungstreiberWindows& operator=(const LeitungstreiberWindows&) = delete;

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

    // The device name CreateFileW takes: "COM5" becomes "\\.\COM5"; a name already in that
    // form stays.
    static std::wstring systemname(const std::string& geraet);
    // Whether a driver of this process holds `geraet` open: Windows refuses a second opening
    // as it refuses another program's.
    static bool gehalten(const std::string& geraet);

    // anschlussPruefen() with `oeffner` in CreateFileW's place.
    static std::string pruefen(const std::string& geraet, Oeffner oeffner = &systemOeffner);

    // Bytes written but not yet sent (the output queue); 0 when the system cannot tell.
    uint32_t ausgehend();

    // The device's line settings as the system reports them, for tests.
    DCB leitungszustand() const;

private:
    bool leitungAufnehmen(Oeffnungsfehler& fehler);
    void freigeben();  // the handle and the events, whatever opening got
    enum class Ende : uint8_t { Erfolg, Fehler, Abgebrochen };
    Ende vollenden(BOOL gestartet, OVERLAPPED& ueberlappung, std::chrono::milliseconds grenze, DWORD& uebertragen,
                   HANDLE weckEreignis = nullptr);
    // Until characters are queued, the device has gone, wecken() or `frist`.
    void abfragen(std::chrono::steady_clock::time_point frist);

    Oeffner m_oeffner;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    HANDLE m_weckEreignis = nullptr;
    OVERLAPPED m_warten{};
    OVERLAPPED m_lesen{};
    OVERLAPPED m_schreiben{};
    std::wstring m_name;
    DCB m_grund{};  // the port's default configuration, under every setting of ours
    bool m_dtr = false;
    bool m_getrennt = false;
    bool m_abfragen = false;  // WaitCommEvent does not work on this port
};
