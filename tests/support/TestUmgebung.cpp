#include "support/TestUmgebung.h"
#include <QDir>
#include <QFile>
#include <stdexcept>

TestUmgebung::TestUmgebung() : altesVerzeichnis(QDir::currentPath()) {
    qputenv("BONOMAT_HOME", homeDir.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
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
