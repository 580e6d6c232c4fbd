#include "core/dateien/Anhaengen.h"
#include "core/dateien/WindowsDatei.h"

namespace {

// Appends only: the system puts every write at the end, so that lines of two copies of the
// program never interleave. A folder or a device is not even opened.
Dateihandle zumAnhaengenOeffnen(const std::wstring& name, SchreibErgebnis& r, const QString& pfad) {
    const DWORD attribute = ::GetFileAttributesW(name.c_str());
    if (attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_DIRECTORY)) {
        r = keineNormaleDateiErgebnis(pfad, true);
        return {};
    }
    Dateihandle h = handleUebernehmen(::CreateFileW(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h)
        r = windowsFehler(SchreibErgebnis::NichtErstellt, ::GetLastError());
    else if (!istNormaleDatei(h.get()))
        r = keineNormaleDateiErgebnis(pfad, false);
    return r.status == SchreibErgebnis::Ok ? std::move(h) : Dateihandle{};
}

// Cuts off the part of a failed write, so that the file holds no torn line for the next one to
// run into. An append-only handle cannot shorten the file: a second one does.
void zuruecknehmen(HANDLE anhaengen, const std::wstring& name, DWORD geschrieben) {
    LARGE_INTEGER groesse{};
    if (geschrieben == 0 || !::GetFileSizeEx(anhaengen, &groesse) || groesse.QuadPart < geschrieben) return;
    const Dateihandle h = handleUebernehmen(::CreateFileW(name.c_str(), GENERIC_WRITE,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER ende{};
    ende.QuadPart = groesse.QuadPart - geschrieben;
    if (h && ::SetFilePointerEx(h.get(), ende, nullptr, FILE_BEGIN)) ::SetEndOfFile(h.get());
}

}  // namespace

SchreibErgebnis dateiAnhaengen(const QString& pfad, const QByteArray& stueck) {
    const std::wstring name = breiterName(pfad);
    SchreibErgebnis r;
    const Dateihandle h = zumAnhaengenOeffnen(name, r, pfad);
    if (!h) return r;
    DWORD geschrieben = 0;
    const bool ok = ::WriteFile(h.get(), stueck.constData(), DWORD(stueck.size()), &geschrieben, nullptr);
    if (ok && geschrieben == DWORD(stueck.size())) return {};
    // A write that took only a part stopped at a full disk.
    const DWORD code = ok ? ERROR_HANDLE_DISK_FULL : ::GetLastError();
    zuruecknehmen(h.get(), name, geschrieben);
    return windowsFehler(SchreibErgebnis::SchreibFehler, code);
}
