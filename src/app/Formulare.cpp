#include "app/Formulare.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "comm/TForm5.h"
#include "data/TForm6.h"
#include "editor/TForm3.h"
#include "editor/TForm7.h"
#include "settings/TForm4.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm7* Form7 = nullptr;

void FormulareErzeugen() {
    Form1 = new TForm1();
    Form2 = new TForm2();
    Form3 = new TForm3(Form2);
    Form4 = new TForm4(Form2);
    Form5 = new TForm5(Form2);
    Form6 = new TForm6(Form2);
    Form7 = new TForm7(Form2);
}

void FormulareFreigeben() {
    // The dialogs are children of the editor.
    delete Form2;
    delete Form1;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    Form7 = nullptr;
}
