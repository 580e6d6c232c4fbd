#pragma once
// For window tests (link bonomat_app): a fresh program over private directories, every dialog
// answered by the test, and the program's end counted instead of carried out.
#include <QFile>
#include <QTest>
#include <functional>
#include <memory>
#include "app/Programm.h"
#include "core/umgebung/Programmverzeichnis.h"
#include "gui/Editorfenster.h"
#include "support/TestDialoge.h"
#include "support/TestUmgebung.h"

class FensterUmgebung : public TestUmgebung {
public:
    FensterUmgebung() {
        m_vorige = laufende;
        laufende = this;
        neu({});
    }
    ~FensterUmgebung() {
        programm.reset();
        laufende = m_vorige;
    }
    // A fresh program started with this command line; the windows of the previous one go.
    void neu(const QByteArray& befehlszeile) {
        programm.reset();
        programm = std::make_unique<Programm>(dialoge, befehlszeile, programmVerzeichnis());
        QObject::connect(programm.get(), &Programm::beendet, [this] { ++programmEnden; });
        this->befehlszeile = befehlszeile;
    }
    // The program with this command line: the current one if it has it, else a fresh one.
    Programm& mit(const QByteArray& befehlszeile) {
        if (befehlszeile != this->befehlszeile) neu(befehlszeile);
        return *programm;
    }

    static FensterUmgebung& aktuelle() { return *laufende; }
    TestDialoge dialoge;
    std::unique_ptr<Programm> programm;
    QByteArray befehlszeile;
    int programmEnden = 0;

private:
    inline static FensterUmgebung* laufende = nullptr;
    FensterUmgebung* m_vorige = nullptr;
};

inline Programm& programm() { return *FensterUmgebung::aktuelle().programm; }
inline TestDialoge& testDialoge() { return FensterUmgebung::aktuelle().dialoge; }

// The settings in force changed as the settings window hands them back: the windows apply them.
inline void einstellungenAendern(const std::function<void(Einstellungswerte&)>& aendern) {
    Einstellungsstand stand = programm().einstellungen().stand();
    aendern(stand.werte);
    programm().einstellungen().setzen(stand);
}

// The editor as the first start prepares it for a type, shown and active but not modal.
inline bool editorZeigen(int tasten, const QString& befehlszeile = {}) {
    Programm& p = FensterUmgebung::aktuelle().mit(QFile::encodeName(befehlszeile));
    if (!p.ersterStartVorbereiten(tasten)) return false;
    p.editor().show();
    p.editor().activateWindow();
    return QTest::qWaitForWindowActive(&p.editor());
}
