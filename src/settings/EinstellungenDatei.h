#pragma once
#include <string>

// The program-wide settings as the settings window holds them.
struct TEinstellungen {
    int ComNummer = 1;        // 1..4
    int Verzoegerung = 1;     // 1..9999
    int Prozentsatz = 0;      // 0..100
    bool ProzentAusDatei = false;
    bool FuenfTexte = false;
    std::string DatenPfad;    // Windows-1252 bytes / local path, with trailing '/'
    bool operator==(const TEinstellungen&) const = default;
};
