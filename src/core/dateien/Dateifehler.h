#pragma once
#include <QString>

// The second line of a file error box: the full file name and why, as a sentence of the errno
// table (Systemfehler.h). The first line stays the system's own text ("E/A-Fehler 103").
QString dateifehlerGrund(int fehlernummer);
// The reason of a failure: dateifehlerGrund for its errno, else the failure's own text (for one
// without an errno).
QString grundOderText(int fehlernummer, const QString& fehlertext);
QString dateifehlerZeile(const QString& datei, const QString& grund);
