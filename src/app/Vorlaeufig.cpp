// Interim definitions until the print change lands.
#include "app/TForm2.h"
void TForm2::Button10Click() {}
