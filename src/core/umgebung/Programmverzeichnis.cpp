#include "core/umgebung/Programmverzeichnis.h"
#include <QDir>
#include <QStandardPaths>

QString programmVerzeichnis() {
    const QString eigenes = qEnvironmentVariable("BONOMAT_HOME");
    if (!eigenes.isEmpty()) return QDir::cleanPath(eigenes);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/bonomat";
}
