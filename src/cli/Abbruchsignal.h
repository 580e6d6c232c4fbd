#pragma once
#include <QObject>
#include <functional>

// Ctrl+C, SIGTERM and SIGHUP as a readable descriptor: the commands wait on it beside their own work,
// so that they stop at once and close what they opened instead of dying with the port open.
// The descriptor to wait on; -1 when it could not be set up (the signals then end the process).
// Windows has no such descriptor: there it returns -1, and Ctrl+C, Ctrl+Break or closing the
// console run what `beiAbbruch` gave, or else end the process with "Abgebrochen." and 130.
int abbruchsignalEinrichten();

#ifdef _WIN32
// On Windows: `tun` runs on the thread of `ziel` when the user stops the command, while `ziel` lives.
void beiAbbruch(QObject* ziel, std::function<void()> tun);
#endif
