#pragma once
#include <functional>

class Dialoge;
class QApplication;

// The whole run of the program with the given dialog seam: the application, the German
// standard dialogs, the owner of the windows, its start and the event loop. `vorDemStart` may
// watch the application before the first window shows. Returns the exit code.
int programmAusfuehren(int argc, char** argv, Dialoge& dialoge,
                       const std::function<void(QApplication&)>& vorDemStart = {});
