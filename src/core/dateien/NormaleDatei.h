#pragma once
#include <QFile>
#include <QString>

// Opens a file for reading only if it is a regular file. The open itself never blocks: a FIFO
// or a device would otherwise hang the program before any window shows.
enum class Oeffnung { Offen, NichtDa, KeineNormaleDatei };
Oeffnung NormaleDateiOeffnen(QFile& datei, const QString& pfad);
// The same for a name exactly as the system gave it, bytes that are no valid text included.
Oeffnung NormaleDateiOeffnen(QFile& datei, const QByteArray& pfad);
