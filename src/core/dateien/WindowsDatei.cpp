/*
 * Provides the Windows helpers the file layer shares: turning GetLastError codes into the errno
 * the German table words and into the system's text, owning handles through Dateihandle, and
 * checking what a handle refers to. windowsFehler combines both translations, so a failed write
 * carries the system text and, where the table knows the cause, an errno.
 */
#include "core/dateien/WindowsDatei.h"
#include <QDir>
#include <cerrno>
#include <utility>

namespace {

// Codes that name the same cause as an errno of the German table.
constexpr std::pair<DWORD, int> gleicheUrsache[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    // A file another program holds: no errno names that, ETXTBSY ("in use") stands in for it.
    {ERROR_SHARING_VIOLATION, ETXTBSY},
    {ERROR_LOCK_VIOLATION, ETXTBSY},
    {ERROR_BUSY, EBUSY},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_READ_FAULT, EIO},
    {ERROR_WRITE_FAULT, EIO},
    {ERROR_CRC, EIO},
    {ERROR_DEV_NOT_EXIST, ENODEV},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
};

}  // namespace

// A linear search of the pair table; several codes may give one errno, and an unlisted code yields
// 0, which systemfehlerText treats as no error.
int errnoAusWindows(DWORD code) {
    for (const auto& [windows, nummer] : gleicheUrsache)
        if (windows == code) return nummer;
    return 0;
}

QString windowsFehlertext(DWORD code) { return qt_error_string(int(code)); }

std::wstring breiterName(const QString& pfad) { return QDir::toNativeSeparators(pfad).toStdWString(); }

// INVALID_HANDLE_VALUE is not null, so it becomes an empty Dateihandle; a failed open then tests
// false and no CloseHandle runs for it.
Dateihandle handleUebernehmen(HANDLE h) { return Dateihandle(h == INVALID_HANDLE_VALUE ? nullptr : h); }

bool istNormaleDatei(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    // The type must be disk and the information call must succeed; a folder's handle can report
    // the disk type too, hence the attribute check.
    return ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

SchreibErgebnis windowsFehler(SchreibErgebnis::Status status, DWORD code) {
    return {status, windowsFehlertext(code), errnoAusWindows(code)};
}

SchreibErgebnis keineNormaleDateiErgebnis(const QString& pfad, bool ordner) {
    // Only a folder gets an errno (EISDIR); other kinds get 0, leaving keineNormaleDatei's text as
    // their only description.
    return {SchreibErgebnis::NichtErstellt, keineNormaleDatei(pfad), ordner ? EISDIR : 0};
}

bool dieselbeDatei(HANDLE a, const std::wstring& andere) {
    const Dateihandle b =
        handleUebernehmen(::CreateFileW(andere.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    // A failed open gives false; otherwise the same volume serial and both halves of the file
    // index mean one file.
    return b && ::GetFileInformationByHandle(a, &ia) && ::GetFileInformationByHandle(b.get(), &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}
