#pragma once

class Typauswahl;
class Editorfenster;
class Infofenster;
class Einstellungsfenster;
class TForm5;
class Aenderungsabfrage;
class Hinweisfenster;

// The seven windows, created once at start in this order and alive for the whole run.
extern Typauswahl* Form1;  // type selection (main window)
extern Editorfenster* Form2;  // editor
extern Infofenster* Form3;  // info
extern Einstellungsfenster* Form4;  // settings
extern TForm5* Form5;  // transfer
extern Aenderungsabfrage* Form6;  // changed-data prompt
extern Hinweisfenster* Form7;  // notice

void FormulareErzeugen();
void FormulareFreigeben();
