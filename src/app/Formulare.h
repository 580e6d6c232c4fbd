#pragma once

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;

// The seven windows, created once at start in this order and alive for the whole run.
extern TForm1* Form1;  // type selection (main window)
extern TForm2* Form2;  // editor
extern TForm3* Form3;  // info
extern TForm4* Form4;  // settings
extern TForm5* Form5;  // transfer
extern TForm6* Form6;  // changed-data prompt
extern TForm7* Form7;  // notice

void FormulareErzeugen();
void FormulareFreigeben();
