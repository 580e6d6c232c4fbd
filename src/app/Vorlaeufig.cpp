// Interim definitions until the data-file, print and settings changes land.
#include "app/TForm2.h"
void TForm2::Button1Click() {}
void TForm2::Button5Click() {}
bool TForm2::Speichern() { return false; }
