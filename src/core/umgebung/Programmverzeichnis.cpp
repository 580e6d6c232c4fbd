/*
 * Chooses the program's directory: BONOMAT_HOME when set, otherwise a per-platform default.
 * Writability is probed by making and removing a randomly named file. On Windows the probe can be
 * passed in, so that both branches can be tried.
 */
#include "core/umgebung/Programmverzeichnis.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// cleanPath normalises separators and drops a trailing slash; it is only reached when the variable
// is non-empty.
QString eigenesVerzeichnis() { return QDir::cleanPath(qEnvironmentVariable("BONOMAT_HOME")); }

}  // namespace

bool verzeichnisBeschreibbar(const QString& ordner) {
    QFile probe(
        QDir(ordner).filePath(QStringLiteral(".bonomat-probe-%1").arg(QRandomGenerator::global()->generate(), 0, 36)));
    // NewOnly fails when the name already exists, so an existing file is never overwritten.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    probe.close();
    // A folder that lets a file be created but not removed counts as not writable.
    return probe.remove();
}

#ifdef _WIN32

QString programmVerzeichnis(const std::function<bool(const QString&)>& beschreibbar) {
    if (!qEnvironmentVariableIsEmpty("BONOMAT_HOME")) return eigenesVerzeichnis();
    const QString programmOrdner = QCoreApplication::applicationDirPath();
    if (beschreibbar(programmOrdner)) return programmOrdner;
    return QDir::cleanPath(qEnvironmentVariable("APPDATA") + QStringLiteral("/Bonomat"));
}

QString programmVerzeichnis() { return programmVerzeichnis(verzeichnisBeschreibbar); }

#else

QString programmVerzeichnis() {
    if (!qEnvironmentVariableIsEmpty("BONOMAT_HOME")) return eigenesVerzeichnis();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/bonomat";
}

#endif
