#pragma once
#include <QString>

// The second line of a file error box: the full file name and, for the common causes, why in
// German. The first line stays the system's own text ("E/A-Fehler 103").
QString DateifehlerGrund(int fehlernummer);
QString DateifehlerZeile(const QString& datei, const QString& grund);
