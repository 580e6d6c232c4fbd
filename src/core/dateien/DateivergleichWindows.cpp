/*
 * On Windows, names match after unifying separators and cleaning the path, ignoring case; identity
 * opens the first name and compares it by handle.
 */
#include <QDir>
#include <QFile>
#include "core/dateien/Dateivergleich.h"
#include "core/dateien/WindowsDatei.h"

bool gleicherDateiname(const QString& a, const QString& b) {
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), Qt::CaseInsensitive) == 0;
}

bool dieselbeDatei(const QByteArray& a, const QByteArray& b) {
    // Access 0 with backup semantics also opens folders, without asking for read rights.
    const Dateihandle ha = handleUebernehmen(::CreateFileW(
        breiterName(QFile::decodeName(a)).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return ha && dieselbeDatei(ha.get(), breiterName(QFile::decodeName(b)));
}
