/*
 * Self-pipe for the stop signals: the handler writes one byte to the write end, and callers poll
 * the read end beside their own work.
 */
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include "cli/Abbruchsignal.h"

namespace {

int schreibEnde = -1;

void signal(int) {
    // errno is saved and restored because the write may change it under the code the signal
    // interrupted.
    const int gespeichert = errno;
    const char b = 1;
    (void)!::write(schreibEnde, &b, 1);
    errno = gespeichert;
}

}  // namespace

int abbruchsignalEinrichten() {
    int rohr[2];
    // Non-blocking, so the handler's write never stalls when the pipe is full; the pipe then stays
    // readable anyway.
    if (::pipe2(rohr, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    schreibEnde = rohr[1];
    struct sigaction sa {};
    sa.sa_handler = signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);  // the terminal closed: stop as cleanly as on SIGTERM
    return rohr[0];
}
