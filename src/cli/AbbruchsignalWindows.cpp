/*
 * Windows stop handling: a console control handler passes Ctrl+C, Ctrl+Break and console close to
 * the callback set by beiAbbruch, queued onto its receiver's thread. With no live receiver it
 * reports and exits with Unterbrochen.
 */
#include <windows.h>
#include <QPointer>
#include <mutex>
#include "cli/Abbruchsignal.h"
#include "cli/Befehle.h"

namespace {

// Guards receiver and callback, because the handler runs on a system thread while beiAbbruch runs
// on the program's.
std::mutex schutz;
QPointer<QObject> empfaenger;
std::function<void()> auftrag;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI konsolenereignis(DWORD art) {
    // Other events return FALSE, so the next handler in the chain deals with them.
    if (art != CTRL_C_EVENT && art != CTRL_BREAK_EVENT && art != CTRL_CLOSE_EVENT) return FALSE;
    {
        const std::lock_guard sperre(schutz);
        if (empfaenger) {
            QMetaObject::invokeMethod(empfaenger, auftrag, Qt::QueuedConnection);
            return TRUE;
        }
    }
    melden(QStringLiteral("Abgebrochen."));
    ::ExitProcess(Unterbrochen);
}

}  // namespace

int abbruchsignalEinrichten() {
    ::SetConsoleCtrlHandler(konsolenereignis, TRUE);
    return -1;
}

void beiAbbruch(QObject* ziel, std::function<void()> tun) {
    const std::lock_guard sperre(schutz);
    empfaenger = ziel;
    auftrag = std::move(tun);
}
