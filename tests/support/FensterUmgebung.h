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
        vorige = aktuelle;
        aktuelle = this;
        Neu({});
    }
    ~FensterUmgebung() {
        programm.reset();
        aktuelle = vorige;
    }
    // A fresh program started with this command line; the windows of the previous one go.
    void Neu(const QByteArray& befehlszeile) {
        programm.reset();
        programm = std::make_unique<Programm>(dialoge, befehlszeile, ProgrammVerzeichnis());
        QObject::connect(programm.get(), &Programm::beendet, [this] { ++programmEnden; });
        this->befehlszeile = befehlszeile;
    }
    // The program with this command line: the current one if it has it, else a fresh one.
    Programm& Mit(const QByteArray& befehlszeile) {
        if (befehlszeile != this->befehlszeile) Neu(befehlszeile);
        return *programm;
    }

    static FensterUmgebung& Aktuelle() { return *aktuelle; }
    TestDialoge dialoge;
    std::unique_ptr<Programm> programm;
    QByteArray befehlszeile;
    int programmEnden = 0;

private:
    inline static FensterUmgebung* aktuelle = nullptr;
    FensterUmgebung* vorige = nullptr;
};

inline Programm& P() { return *FensterUmgebung::Aktuelle().programm; }
inline TestDialoge& TD() { return FensterUmgebung::Aktuelle().dialoge; }

// The settings in force changed as the settings window hands them back: the windows apply them.
inline void einstellungenAendern(const std::function<void(Einstellungswerte&)>& aendern) {
    Einstellungsstand stand = P().Einstellungen().stand();
    aendern(stand.werte);
    P().Einstellungen().setzen(stand);
}

// The editor as the first start prepares it for a type, shown and active but not modal.
inline bool EditorZeigen(int tasten, const QString& befehlszeile = {}) {
    Programm& p = FensterUmgebung::Aktuelle().Mit(QFile::encodeName(befehlszeile));
    if (!p.ErsterStartVorbereiten(tasten)) return false;
    p.Editor().show();
    p.Editor().activateWindow();
    return QTest::qWaitForWindowActive(&p.Editor());
}
