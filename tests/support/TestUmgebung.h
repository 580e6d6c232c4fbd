#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <string>

// One environment variable changed for as long as the object lives; afterwards it has its
// previous value again, or is unset again if it was unset.
class Umgebungsvariable {
public:
    explicit Umgebungsvariable(QByteArray name);
    Umgebungsvariable(QByteArray name, const QByteArray& wert);
    ~Umgebungsvariable();
    Umgebungsvariable(const Umgebungsvariable&) = delete;
    Umgebungsvariable& operator=(const Umgebungsvariable&) = delete;

    void Setzen(const QByteArray& wert);
    void Entfernen();

private:
    const QByteArray name;
    std::optional<QByteArray> vorher;
};

// A private home (settings, data) and working directory for one test, removed afterwards.
// Sets BONOMAT_HOME and XDG_RUNTIME_DIR and changes into the working directory; both
// variables and the working directory are as before once it is gone.
class TestUmgebung {
public:
    TestUmgebung();
    ~TestUmgebung();
    QString home() const { return homeDir.path(); }
    QString arbeit() const { return arbeitDir.path(); }
    QString pfad(const QString& name) const { return arbeitDir.filePath(name); }
private:
    QTemporaryDir homeDir, arbeitDir, runtimeDir;
    Umgebungsvariable homeVariable{"BONOMAT_HOME"}, runtimeVariable{"XDG_RUNTIME_DIR"};
    QString altesVerzeichnis;
};

// Whole-file helpers for fixtures.
std::string DateiLesen(const QString& pfad);
void DateiSchreiben(const QString& pfad, const std::string& bytes);
