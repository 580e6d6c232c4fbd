#pragma once
#include <QString>
#include <functional>

// The program's own directory, where its settings, lock, log and device choices lie: a
// directory that the program can write: $BONOMAT_HOME if set, else on Linux a per-user
// directory, $XDG_DATA_HOME/bonomat, by default ~/.local/share/bonomat; on Windows the folder of
// the program, or %APPDATA%\Bonomat where that cannot be written (unpacked under Program Files).
// Not created here. The programs look it up once at start and pass it on, so that the code below
// them reads no environment.
QString programmVerzeichnis();

// Whether a new file can be made (and is removed again) in `ordner`.
bool verzeichnisBeschreibbar(const QString& ordner);

#ifdef _WIN32
// programmVerzeichnis() with the test of the program's folder given, so that both cases can be
// tried where everything can be written.
QString programmVerzeichnis(const std::function<bool(const QString&)>& beschreibbar);
#endif
