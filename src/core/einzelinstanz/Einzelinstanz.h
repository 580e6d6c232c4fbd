#pragma once
#include <QString>

// One running copy per program directory: an exclusive lock on a file there (on Windows a named
// mutex whose name comes from the directory). Copies that share the directory (and so its
// settings file) exclude each other; copies with their own directories never block each other.
// The system drops the lock when the process ends, however it ends, so a crashed copy never
// blocks the next start.
namespace Einzelinstanz {
enum class Ergebnis {
    Gesperrt,  // this process holds the lock (until it ends)
    Belegt,    // another process holds it
    Fehler     // the lock could not be taken for another reason: no sign of another copy
};
// `verzeichnis`: the program's directory, created when missing.
Ergebnis sperren(const QString& verzeichnis);
#ifdef _WIN32
// `Local\Bonomat-` and a hash of the directory, the same for every spelling of it.
QString mutexName(const QString& verzeichnis);
#else
QString sperrDatei(const QString& verzeichnis);
#endif
}  // namespace Einzelinstanz
