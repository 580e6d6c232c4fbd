#pragma once
// For window tests (link bonomat_gui): fresh windows over private directories, every dialog
// answered by the test, and the program's end counted instead of carried out.
#include <QTest>
#include "gui/Dialoge.h"
#include "app/Formulare.h"
#include "gui/Typauswahl.h"
#include "gui/Editorfenster.h"
#include "support/TestUmgebung.h"

class FensterUmgebung : public TestUmgebung {
public:
    FensterUmgebung() {
        Dialoge::TestModus(true);
        Dialoge::Zuruecksetzen();
        Befehlszeile.clear();
        FormulareErzeugen();
        Form1->ProgrammEnde = [this] { ++programmEnden; };
    }
    ~FensterUmgebung() {
        FormulareFreigeben();
        Befehlszeile.clear();
    }
    int programmEnden = 0;
};

// The editor as the first start prepares it for a type, shown and active but not modal.
inline bool EditorZeigen(int tasten, const QString& befehlszeile = {}) {
    Befehlszeile = QFile::encodeName(befehlszeile);
    Form2->KeyCount = uint8_t(tasten);
    if (!Form1->ErsterStartVorbereiten()) return false;
    Form2->show();
    Form2->activateWindow();
    return QTest::qWaitForWindowActive(Form2);
}
