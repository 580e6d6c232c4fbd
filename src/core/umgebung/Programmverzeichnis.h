#pragma once
#include <QString>

// The program's own directory, where its settings, lock, log and device choices lie: a
// per-user directory that the program can always write: $BONOMAT_HOME if set, else
// $XDG_DATA_HOME/bonomat, by default ~/.local/share/bonomat. Not created here. The programs look
// it up once at start and pass it on, so that the code below them reads no environment.
QString programmVerzeichnis();
