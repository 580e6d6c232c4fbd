#pragma once
#include <QFile>
#include <QString>

// Opens a file for reading only if it is a regular file. The open itself never blocks: a FIFO
// or a device would otherwise hang the program before any window shows. NichtDa means the name
// leads nowhere (ENOENT); Verweigert that it cannot be opened for another reason, which
// `fehlernummer` receives when given (no permission, a loop of symbolic links), and `fehlertext`
// in the system's own words.
enum class Oeffnung { Offen, NichtDa, KeineNormaleDatei, Verweigert };
Oeffnung normaleDateiOeffnen(QFile& datei, const QString& pfad, int* fehlernummer = nullptr,
                             QString* fehlertext = nullptr);
// The same for a name exactly as the system gave it, bytes that are no valid text included.
Oeffnung normaleDateiOeffnen(QFile& datei, const QByteArray& pfad, int* fehlernummer = nullptr,
                             QString* fehlertext = nullptr);
