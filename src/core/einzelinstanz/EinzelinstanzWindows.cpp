#include <windows.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include "core/einzelinstanz/Einzelinstanz.h"

namespace Einzelinstanz {

QString mutexName(const QString& verzeichnis) {
    // File names compare without case on Windows: C:\Bonomat and c:\bonomat are one directory.
    const QString normal =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(verzeichnis).absoluteFilePath())).toCaseFolded();
    const QByteArray hash = QCryptographicHash::hash(normal.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("Local\\Bonomat-") + QString::fromLatin1(hash);
}

Ergebnis sperren(const QString& verzeichnis) {
    static HANDLE eigenes = nullptr;
    if (eigenes) return Ergebnis::Gesperrt;
    QDir().mkpath(verzeichnis);
    // The installer looks for this one to see a running copy; it never refuses.
    static const HANDLE fuerInstallation = ::CreateMutexW(nullptr, FALSE, L"Local\\Bonomat");
    (void)fuerInstallation;
    const HANDLE h = ::CreateMutexW(nullptr, TRUE, reinterpret_cast<const wchar_t*>(mutexName(verzeichnis).utf16()));
    if (!h) return Ergebnis::Fehler;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(h);
        return Ergebnis::Belegt;
    }
    eigenes = h;  // held for the life of the process; the system drops it when the process ends
    return Ergebnis::Gesperrt;
}

}  // namespace Einzelinstanz
