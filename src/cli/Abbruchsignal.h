#pragma once

// Ctrl+C, SIGTERM and SIGHUP as a readable descriptor: the commands wait on it beside their own work,
// so that they stop at once and close what they opened instead of dying with the port open.
// The descriptor to wait on; -1 when it could not be set up (the signals then end the process).
int abbruchsignalEinrichten();
