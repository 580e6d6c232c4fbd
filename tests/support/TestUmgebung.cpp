#include "support/TestUmgebung.h"
#include <QDir>
#include <QFile>
#include <stdexcept>
#include <utility>

Umgebungsvariable::Umgebungsvariable(QByteArray name) : name(std::move(name)) {
    if (qEnvironmentVariableIsSet(this->name.constData())) vorher = qgetenv(this->name.constData());
}

Umgebungsvariable::Umgebungsvariable(QByteArray name, const QByteArray& wert) : Umgebungsvariable(std::move(name)) {
    Setzen(wert);
}

Umgebungsvariable::~Umgebungsvariable() {
    if (vorher)
        qputenv(name.constData(), *vorher);
    else
        qunsetenv(name.constData());
}

void Umgebungsvariable::Setzen(const QByteArray& wert) { qputenv(name.constData(), wert); }

void Umgebungsvariable::Entfernen() { qunsetenv(name.constData()); }

TestUmgebung::TestUmgebung() : altesVerzeichnis(QDir::currentPath()) {
    homeVariable.Setzen(QFile::encodeName(homeDir.path()));
    runtimeVariable.Setzen(QFile::encodeName(runtimeDir.path()));
    QDir::setCurrent(arbeitDir.path());
}

TestUmgebung::~TestUmgebung() { QDir::setCurrent(altesVerzeichnis); }

std::string DateiLesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + pfad.toStdString());
    QByteArray b = f.readAll();
    return std::string(b.constData(), size_t(b.size()));
}

void DateiSchreiben(const QString& pfad, const std::string& bytes) {
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + pfad.toStdString());
    f.write(bytes.data(), qint64(bytes.size()));
}
