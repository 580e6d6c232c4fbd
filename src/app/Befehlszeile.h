#pragma once
#include <QByteArray>

// The first command-line argument, as the system gave it: a file name need not be valid text.

// True when the argument is the word VORGABE (letters a-z in any case).
bool istVorgabeArgument(const QByteArray& arg);
// Whether the argument names a data file to start with.
bool istDateiArgument(const QByteArray& arg);
