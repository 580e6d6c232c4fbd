#include "core/uebertragung/LeitungstreiberWindows.h"
#include <timeapi.h>
#include <QFile>
#include <algorithm>
#include <mutex>
#include <set>

namespace {

using std::chrono::milliseconds;

constexpr DWORD warteschlange = 4096;
constexpr milliseconds abfrageTakt{5};

// The names held open by drivers of this process, upper-case; once per opening, since wine
// lets a port be opened twice.
std::mutex haltenMutex;
std::multiset<std::wstring> gehalteneNamen;

std::wstring grossgeschrieben(std::wstring name) {
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t z) { return wchar_t(::towupper(z)); });
    return name;
}

void haltenMerken(const std::wstring& name, bool gehalten) {
    const std::lock_guard<std::mutex> l(haltenMutex);
    if (gehalten)
        gehalteneNamen.insert(grossgeschrieben(name));
    else if (const auto it = gehalteneNamen.find(grossgeschrieben(name)); it != gehalteneNamen.end())
        gehalteneNamen.erase(it);
}

DWORD begrenzt(milliseconds grenze) { return DWORD(std::clamp<int64_t>(grenze.count(), 0, INFINITE - 1)); }

// A device that has gone answers every call with one of these.
bool verschwunden(DWORD fehler) {
    return fehler == ERROR_BAD_COMMAND || fehler == ERROR_OPERATION_ABORTED || fehler == ERROR_ACCESS_DENIED ||
           fehler == ERROR_DEVICE_REMOVED;
}

// A read ends after `grenze` in all; writes have no time-out of the system's, only ours.
void leseFristSetzen(HANDLE h, milliseconds grenze) {
    COMMTIMEOUTS fristen{0, 0, std::max<DWORD>(1, begrenzt(grenze)), 0, 0};
    ::SetCommTimeouts(h, &fristen);
}

HANDLE ereignis(bool vonHand) { return ::CreateEventW(nullptr, vonHand, FALSE, nullptr); }

void schliessenWennDa(HANDLE& h) {
    if (h) ::CloseHandle(h);
    h = nullptr;
}

// The port's default configuration where the system keeps one, else its present state.
DCB grundeinstellung(HANDLE h, const std::wstring& name) {
    COMMCONFIG konfiguration{};
    konfiguration.dwSize = sizeof konfiguration;
    DWORD groesse = sizeof konfiguration;
    const std::wstring kurz = name.rfind(L"\\\\.\\", 0) == 0 ? name.substr(4) : name;
    if (::GetDefaultCommConfigW(kurz.c_str(), &konfiguration, &groesse)) return konfiguration.dcb;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ::GetCommState(h, &dcb);
    return dcb;
}

}  // namespace

std::unique_ptr<Leitungstreiber> systemLeitungstreiber() { return std::make_unique<LeitungstreiberWindows>(); }

HANDLE LeitungstreiberWindows::systemOeffner(const wchar_t* name) {
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

std::wstring LeitungstreiberWindows::systemname(const std::string& geraet) {
    const std::wstring name = QFile::decodeName(QByteArray::fromStdString(geraet)).toStdWString();
    return name.rfind(L"\\\\", 0) == 0 ? name : L"\\\\.\\" + name;
}

bool LeitungstreiberWindows::gehalten(const std::string& geraet) {
    const std::lock_guard<std::mutex> l(haltenMutex);
    return gehalteneNamen.count(grossgeschrieben(systemname(geraet))) > 0;
}

std::string LeitungstreiberWindows::pruefen(const std::string& geraet, Oeffner oeffner) {
    LeitungstreiberWindows treiber(oeffner);
    Oeffnungsfehler fehler;
    if (treiber.oeffnen(geraet, fehler)) return "Anschluss bereit.";
    // The transfer engine keeps its port after a transfer, for the register's confirmation,
    // and gives it up before its next opening: held by this program, it is ready for it.
    if (fehler.fehler == ERROR_ACCESS_DENIED && gehalten(geraet)) return "Anschluss bereit.";
    return ursachentext(geraet, fehler);
}

LeitungstreiberWindows::~LeitungstreiberWindows() { schliessen(); }

bool LeitungstreiberWindows::oeffnen(const std::string& geraet, Oeffnungsfehler& fehler) {
    schliessen();
    fehler = {};
    m_name = systemname(geraet);
    m_handle = m_oeffner(m_name.c_str());
    if (m_handle == INVALID_HANDLE_VALUE) {
        fehler = {Oeffnungsfehler::Oeffnen, int(::GetLastError())};
        return false;
    }
    if (!leitungAufnehmen(fehler)) {
        freigeben();
        return false;
    }
    haltenMerken(m_name, true);
    ::timeBeginPeriod(1);
    return true;
}

// Everything after CreateFileW; a handle that takes no line settings is no serial port.
bool LeitungstreiberWindows::leitungAufnehmen(Oeffnungsfehler& fehler) {
    DCB zustand{};
    zustand.DCBlength = sizeof zustand;
    if (!::GetCommState(m_handle, &zustand)) {
        fehler = {Oeffnungsfehler::KeinTerminal, int(::GetLastError())};
        return false;
    }
    ::SetupComm(m_handle, warteschlange, warteschlange);
    leseFristSetzen(m_handle, milliseconds(1));  // whatever the last program left there
    m_grund = grundeinstellung(m_handle, m_name);
    m_weckEreignis = ereignis(false);
    m_warten.hEvent = ereignis(true);
    m_lesen.hEvent = ereignis(true);
    m_schreiben.hEvent = ereignis(true);
    if (!m_weckEreignis || !m_warten.hEvent || !m_lesen.hEvent || !m_schreiben.hEvent ||
        !::SetCommMask(m_handle, EV_RXCHAR | EV_ERR)) {
        fehler = {Oeffnungsfehler::Oeffnen, int(::GetLastError())};
        return false;
    }
    m_getrennt = false;
    m_abfragen = false;
    m_dtr = false;
    return true;
}

void LeitungstreiberWindows::einstellen(const Leitungseinstellung& e) {
    DCB dcb = m_grund;
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = e.baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = e.stoppbits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    const bool hardware = e.flusskontrolle == Flusskontrolle::Hardware;
    dcb.fOutxCtsFlow = hardware;
    dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = m_dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    dcb.fOutX = dcb.fInX = FALSE;
    dcb.fErrorChar = dcb.fNull = FALSE;
    // Otherwise one framing error stops every read and write until ClearCommError.
    dcb.fAbortOnError = FALSE;
    ::SetCommState(m_handle, &dcb);
}

// Fails on some adapters and on wine's pty-backed ports; the line works without it.
void LeitungstreiberWindows::dtrSetzen(bool an) {
    m_dtr = an;
    ::EscapeCommFunction(m_handle, an ? SETDTR : CLRDTR);
}

DCB LeitungstreiberWindows::leitungszustand() const {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ::GetCommState(m_handle, &dcb);
    return dcb;
}

// Waits for an overlapped call, at most `grenze`, or until `weckEreignis` fires. A call that
// did not finish is cancelled, and its end awaited, so that the OVERLAPPED is free again in any
// case. `gestartet` is the call's own result. Completed and successful, even just before its
// cancellation (what it moved counts), or failed on its own, or not completed.
LeitungstreiberWindows::Ende LeitungstreiberWindows::vollenden(BOOL gestartet, OVERLAPPED& ov, milliseconds grenze,
                                                               DWORD& uebertragen, HANDLE weckEreignis) {
    if (gestartet) return Ende::Erfolg;
    if (::GetLastError() != ERROR_IO_PENDING) return Ende::Fehler;
    const HANDLE ereignisse[2] = {ov.hEvent, weckEreignis};
    const DWORD r = ::WaitForMultipleObjects(weckEreignis ? 2 : 1, ereignisse, FALSE, begrenzt(grenze));
    if (r != WAIT_OBJECT_0) ::CancelIoEx(m_handle, &ov);
    if (::GetOverlappedResult(m_handle, &ov, &uebertragen, TRUE)) return Ende::Erfolg;
    return r == WAIT_OBJECT_0 ? Ende::Fehler : Ende::Abgebrochen;
}

bool LeitungstreiberWindows::schreiben(const uint8_t* daten, uint32_t anzahl, milliseconds grenze) {
    DWORD geschrieben = 0;
    ::ResetEvent(m_schreiben.hEvent);
    const BOOL r = ::WriteFile(m_handle, daten, anzahl, &geschrieben, &m_schreiben);
    return vollenden(r, m_schreiben, grenze, geschrieben) == Ende::Erfolg && geschrieben == anzahl;
}

uint32_t LeitungstreiberWindows::wartend() {
    DWORD fehler = 0;
    COMSTAT stand{};
    if (::ClearCommError(m_handle, &fehler, &stand)) return stand.cbInQue;
    if (verschwunden(::GetLastError())) m_getrennt = true;
    return 0;
}

uint32_t LeitungstreiberWindows::ausgehend() {
    DWORD fehler = 0;
    COMSTAT stand{};
    return ::ClearCommError(m_handle, &fehler, &stand) ? stand.cbOutQue : 0;
}

// Asks for no more than is queued, or for one byte when nothing is: a read then ends as soon as
// it has them, under a total time-out alone (wine knows no "return what has arrived" setting).
uint32_t LeitungstreiberWindows::lesen(uint8_t* puffer, uint32_t anzahl, milliseconds grenze) {
    if (anzahl == 0) return 0;
    const uint32_t n = std::clamp<uint32_t>(wartend(), 1, anzahl);
    leseFristSetzen(m_handle, grenze);
    DWORD gelesen = 0;
    ::ResetEvent(m_lesen.hEvent);
    const BOOL r = ::ReadFile(m_handle, puffer, n, &gelesen, &m_lesen);
    return vollenden(r, m_lesen, grenze + milliseconds(100), gelesen) == Ende::Erfolg ? gelesen : 0;
}

// EV_RXCHAR reports arrivals, not a queue: characters already queued end the wait at once, as
// poll() does on Linux. A port whose WaitCommEvent fails on its own while the device is still
// there (wine's pty-backed ports) is asked for its queue every abfrageTakt instead.
Eingangslage LeitungstreiberWindows::eingangAbwarten(milliseconds grenze) {
    const auto frist = std::chrono::steady_clock::now() + grenze;
    if (wartend() == 0 && !m_getrennt && !m_abfragen) {
        DWORD ereignisse = 0;
        DWORD uebertragen = 0;
        ::ResetEvent(m_warten.hEvent);
        const BOOL r = ::WaitCommEvent(m_handle, &ereignisse, &m_warten);
        m_abfragen = vollenden(r, m_warten, grenze, uebertragen, m_weckEreignis) == Ende::Fehler;
    }
    if (m_abfragen) abfragen(frist);
    const uint32_t n = wartend();
    ::WaitForSingleObject(m_weckEreignis, 0);  // a wake-up for this wait is spent
    if (m_getrennt) return Eingangslage::Getrennt;
    return n > 0 ? Eingangslage::Zeichen : Eingangslage::Ruhe;
}

void LeitungstreiberWindows::abfragen(std::chrono::steady_clock::time_point frist) {
    while (wartend() == 0 && !m_getrennt) {
        const auto rest = std::chrono::ceil<milliseconds>(frist - std::chrono::steady_clock::now());
        if (rest <= milliseconds(0)) return;
        if (::WaitForSingleObject(m_weckEreignis, begrenzt(std::min(rest, abfrageTakt))) == WAIT_OBJECT_0) {
            ::SetEvent(m_weckEreignis);  // spent by eingangAbwarten
            return;
        }
    }
}

void LeitungstreiberWindows::wecken() {
    if (m_weckEreignis) ::SetEvent(m_weckEreignis);
}

void LeitungstreiberWindows::verwerfen() {
    ::PurgeComm(m_handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void LeitungstreiberWindows::schliessen() {
    if (m_handle == INVALID_HANDLE_VALUE) return;
    ::timeEndPeriod(1);
    haltenMerken(m_name, false);
    freigeben();
}

void LeitungstreiberWindows::freigeben() {
    ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    schliessenWennDa(m_weckEreignis);
    schliessenWennDa(m_warten.hEvent);
    schliessenWennDa(m_lesen.hEvent);
    schliessenWennDa(m_schreiben.hEvent);
}
