#pragma once
#include <QString>
#include <vector>

// The system's serial ports for the chooser; implemented once per platform.

struct Anschlusseintrag {
    QString pfad;     // what the chooser's path field takes
    QString anzeige;  // the list's line
};

// In the order to list them.
std::vector<Anschlusseintrag> anschlussListe();

#ifdef _WIN32
// A device of the Ports class as SetupAPI describes it.
struct Portgeraet {
    QString anzeigename;  // "USB-SERIAL CH340 (COM5)", empty where the device has none
    QString portname;     // "COM5", "LPT1"
};
// The COM ports among `geraete` by number (COM2 before COM10), each shown by its friendly name.
std::vector<Anschlusseintrag> anschlussListe(const std::vector<Portgeraet>& geraete);
// SetupAPI's present devices of the Ports class.
std::vector<Portgeraet> portgeraeteAufzaehlen();
#endif
