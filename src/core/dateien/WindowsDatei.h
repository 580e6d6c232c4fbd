#pragma once
// Windows only: what the file layer's Windows implementations share.
#include <windows.h>
#include <QString>
#include <memory>
#include <string>
#include "core/dateien/SicheresSchreiben.h"

// The errno of the same cause as a GetLastError code, so that the one German table
// (Systemfehler.h) words Windows errors too; 0 for a code with no such cause.
int errnoAusWindows(DWORD code);
// The system's own text for a GetLastError code.
QString windowsFehlertext(DWORD code);
// A name for the wide-character calls, in the system's separators.
std::wstring breiterName(const QString& pfad);

struct HandleSchliessen {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
// Closes the handle when it goes; empty for INVALID_HANDLE_VALUE.
using Dateihandle = std::unique_ptr<void, HandleSchliessen>;
Dateihandle handleUebernehmen(HANDLE h);
// A handle opened on a regular file, the only kind the file layer reads or writes.
bool istNormaleDatei(HANDLE h);
// A failed write with the cause of a GetLastError code.
SchreibErgebnis windowsFehler(SchreibErgebnis::Status status, DWORD code);
// The refusal of a name that is no regular file, for a folder with its errno.
SchreibErgebnis keineNormaleDateiErgebnis(const QString& pfad, bool ordner);
// Case, short names and links aside: whether `andere` is the file open as `a`, judged by volume
// and file index.
bool dieselbeDatei(HANDLE a, const std::wstring& andere);
