/*
 * Creates the seven windows as globals at start and frees them at the end. The editor is made
 * before the other five dialogs because each of them is built over it.
 */
#include "app/Formulare.h"
#include "gui/Typauswahl.h"
#include "gui/Editorfenster.h"
#include "gui/Uebertragungsfenster.h"
#include "gui/Aenderungsabfrage.h"
#include "gui/Infofenster.h"
#include "gui/Hinweisfenster.h"
#include "gui/Einstellungsfenster.h"

Typauswahl* Form1 = nullptr;
Editorfenster* Form2 = nullptr;
Infofenster* Form3 = nullptr;
Einstellungsfenster* Form4 = nullptr;
TForm5* Form5 = nullptr;
Aenderungsabfrage* Form6 = nullptr;
Hinweisfenster* Form7 = nullptr;

void FormulareErzeugen() {
    Form1 = new Typauswahl();
    Form2 = new Editorfenster();
    Form3 = new Infofenster(Form2);
    Form4 = new Einstellungsfenster(Form2);
    Form5 = new TForm5(Form2);
    Form6 = new Aenderungsabfrage(Form2);
    Form7 = new Hinweisfenster(Form2);
}

void FormulareFreigeben() {
    // The dialogs are children of the editor.
    delete Form2;
    // Resetting all seven leaves no pointer to a window freed here, including the five deleted
    // along with the editor.
    delete Form1;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    Form7 = nullptr;
}
