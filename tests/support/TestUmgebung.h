#pragma once
#include <QString>
#include <QTemporaryDir>
#include <string>

// A private home (settings, data) and working directory for one test, removed afterwards.
// Sets BONOMAT_HOME and XDG_RUNTIME_DIR and changes into the working directory; the
// previous working directory is restored on destruction.
class TestUmgebung {
public:
    TestUmgebung();
    ~TestUmgebung();
    QString home() const { return homeDir.path(); }
    QString arbeit() const { return arbeitDir.path(); }
    QString pfad(const QString& name) const { return arbeitDir.filePath(name); }
private:
    QTemporaryDir homeDir, arbeitDir, runtimeDir;
    QString altesVerzeichnis;
};

// Whole-file helpers for fixtures.
std::string DateiLesen(const QString& pfad);
void DateiSchreiben(const QString& pfad, const std::string& bytes);
