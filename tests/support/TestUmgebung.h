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

    void setzen(const QByteArray& wert);
    void entfernen();

private:
    const QByteArray name;
    std::optional<QByteArray> m_vorher;
};

// A private home (settings, data) and working directory for one test, removed afterwards.
// Sets BONOMAT_HOME and XDG_RUNTIME_DIR and changes into the working directory; both
// variables and the working directory are as before once it is gone.
class TestUmgebung {
public:
    TestUmgebung();
    ~TestUmgebung();
    QString home() const { return m_homeDir.path(); }
    QString arbeit() const { return m_arbeitDir.path(); }
    QString pfad(const QString& name) const { return m_arbeitDir.filePath(name); }

private:
    QTemporaryDir m_homeDir, m_arbeitDir, m_runtimeDir;
    Umgebungsvariable m_homeVariable{"BONOMAT_HOME"}, m_runtimeVariable{"XDG_RUNTIME_DIR"};
    QString m_altesVerzeichnis;
};

// Whole-file helpers for fixtures.
std::string dateiLesen(const QString& pfad);
void dateiSchreiben(const QString& pfad, const std::string& bytes);
