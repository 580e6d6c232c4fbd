// The program as tests start it as a process: the real start-up, with the test side of the
// dialog seam, so that no message box waits for a click (each is logged instead).
#include "app/Ausfuehren.h"
#include "support/TestDialoge.h"

int main(int argc, char** argv) {
    TestDialoge dialoge;
    return programmAusfuehren(argc, argv, dialoge);
}
