/*
 * Implements the scoped environment variable and the per-test environment, plus whole-file helpers
 * that throw std::runtime_error when a file cannot be opened.
 */
#include "support/TestUmgebung.h"
#include <QDir>
#include <QFile>
#include <stdexcept>
#include <utility>

// Remembers a value only when the variable is set, so set-but-empty comes back as empty and unset
// comes back as unset.
Umgebungsvariable::Umgebungsvariable(QByteArray name) : name(std::move(name)) {
    if (qEnvironmentVariableIsSet(this->name.constData())) m_vorher = qgetenv(this->name.constData());
}

// Delegating first makes the previous state be recorded before the new value is put.
Umgebungsvariable::Umgebungsvariable(QByteArray name, const QByteArray& wert) : Umgebungsvariable(std::move(name)) {
    setzen(wert);
}

// Restores the state from construction, whatever setzen, entfernen or other code did in the
// meantime.
Umgebungsvariable::~Umgebungsvariable() {
    if (m_vorher)
        qputenv(name.constData(), *m_vorher);
    else
        qunsetenv(name.constData());
}

void Umgebungsvariable::setzen(const QByteArray& wert) { qputenv(name.constData(), wert); }

void Umgebungsvariable::entfernen() { qunsetenv(name.constData()); }

TestUmgebung::TestUmgebung() : m_altesVerzeichnis(QDir::currentPath()) {
    m_homeVariable.setzen(QFile::encodeName(m_homeDir.path()));
    m_runtimeVariable.setzen(QFile::encodeName(m_runtimeDir.path()));
    QDir::setCurrent(m_arbeitDir.path());
}

// The body runs before the members are destroyed. So the process leaves the working directory
// first, then the variables are restored, and only then are the temporary directories removed.
TestUmgebung::~TestUmgebung() { QDir::setCurrent(m_altesVerzeichnis); }

std::string dateiLesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + pfad.toStdString());
    QByteArray b = f.readAll();
    // Built with an explicit size, so null bytes in the file survive.
    return std::string(b.constData(), size_t(b.size()));
}

void dateiSchreiben(const QString& pfad, const std::string& bytes) {
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + pfad.toStdString());
    f.write(bytes.data(), qint64(bytes.size()));
}
