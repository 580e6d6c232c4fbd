// The program as the start-up benchmark measures it: the real start-up with the test side of
// the dialog seam, ended once its first window is shown.
#include <QApplication>
#include "StartMeldung.h"
#include "app/Ausfuehren.h"
#include "support/TestDialoge.h"

int main(int argc, char** argv) {
    TestDialoge dialoge;
    return programmAusfuehren(argc, argv, dialoge, [](QApplication& app) { (new StartMeldung(app))->setParent(&app); });
}
