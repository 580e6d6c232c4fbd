#include <fcntl.h>
#include <io.h>
#include "core/dateien/NormaleDatei.h"
#include "core/dateien/WindowsDatei.h"

namespace {

Oeffnung nichtGeoeffnet(DWORD code, int* fehlernummer, QString* fehlertext) {
    const int nummer = errnoAusWindows(code);
    if (fehlernummer) *fehlernummer = nummer;
    if (fehlertext) *fehlertext = windowsFehlertext(code);
    return nummer == ENOENT ? Oeffnung::NichtDa : Oeffnung::Verweigert;
}

}  // namespace

Oeffnung normaleDateiOeffnen(QFile& datei, const QString& pfad, int* fehlernummer, QString* fehlertext) {
    const std::wstring name = breiterName(pfad);
    // A folder cannot be opened as a file at all: look first, so that it counts as what it is.
    const DWORD attribute = ::GetFileAttributesW(name.c_str());
    if (attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_DIRECTORY))
        return Oeffnung::KeineNormaleDatei;
    Dateihandle h = handleUebernehmen(::CreateFileW(name.c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return nichtGeoeffnet(::GetLastError(), fehlernummer, fehlertext);
    // A device name (NUL, COM1, \\.\...) opens as well, or the name was replaced meanwhile.
    if (!istNormaleDatei(h.get())) return Oeffnung::KeineNormaleDatei;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h.get()), _O_RDONLY | _O_BINARY);
    if (fd < 0) return nichtGeoeffnet(ERROR_TOO_MANY_OPEN_FILES, fehlernummer, fehlertext);
    h.release();  // the descriptor owns it now
    if (!datei.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return nichtGeoeffnet(ERROR_READ_FAULT, fehlernummer, fehlertext);
    }
    return Oeffnung::Offen;
}

Oeffnung normaleDateiOeffnen(QFile& datei, const QByteArray& pfad, int* fehlernummer, QString* fehlertext) {
    return normaleDateiOeffnen(datei, QFile::decodeName(pfad), fehlernummer, fehlertext);
}
