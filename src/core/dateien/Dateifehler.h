#pragma once
#include <QString>

// The second line of a file error box: the full file name and, for the common causes, why in
// German. The first line stays the system's own text ("E/A-Fehler 103").
QString DateifehlerGrund(int fehlernummer);
QString DateifehlerZeile(const QString& datei, const QString& grund);

// Why a new file `ziel` cannot be created, from the file system itself: the system's error
// number of a failed create is not always kept by the layers above it. `sonst` when nothing
// in the path explains it.
int ErstellenFehlernummer(const QString& ziel, int sonst);
