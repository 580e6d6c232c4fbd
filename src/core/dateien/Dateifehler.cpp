#include "core/dateien/Dateifehler.h"
#include <QFileInfo>
#include <cerrno>
#include <cstring>

QString DateifehlerGrund(int fehlernummer) {
    switch (fehlernummer) {
    case ENOENT: return QStringLiteral("Datei oder Ordner nicht gefunden.");
    case EACCES:
    case EPERM: return QStringLiteral("Keine Berechtigung.");
    case EROFS: return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("Der Datenträger ist voll.");
    case EFBIG: return QStringLiteral("Die Datei ist zu groß.");
    case EISDIR: return QStringLiteral("Das ist ein Ordner.");
    case EIO: return QStringLiteral("Ein-/Ausgabefehler des Datenträgers.");
    case ENOTDIR: return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
    case ELOOP: return QStringLiteral("Zu viele Ebenen von symbolischen Links.");
    case 0: return {};
    default: return QString::fromLocal8Bit(std::strerror(fehlernummer));
    }
}

QString DateifehlerZeile(const QString& datei, const QString& grund) {
    const QString voll = QFileInfo(datei).absoluteFilePath();
    return grund.isEmpty() ? voll : QStringLiteral("%1: %2").arg(voll, grund);
}
