/*
 * Passes argv and the system dialogs to programmAusfuehren and returns its result.
 */
#include "app/Ausfuehren.h"
#include "gui/Dialoge.h"

int main(int argc, char** argv) {
    SystemDialoge dialoge;
    return programmAusfuehren(argc, argv, dialoge);
}
