#pragma once
#include <QDialog>
#include <cstdint>
#include "comm/Uebertragung.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The transfer window "Datenübertragung". It shows what the transfer engine reports and hands
// it the window's buttons and activation. Closing the window does not stop a transfer;
// showing it again through ModalZeigen resets it.
class TForm5 : public QDialog {
public:
    explicit TForm5(QWidget* parent);

    // Shows the window modally (the editor's "Senden"); this showing is its activation.
    void ModalZeigen();

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QProgressBar* ProgressBar1;
    QPushButton *Button1, *Button2;

    Uebertragung& uebertragung() { return *kern; }
    uint16_t Versuche() const { return kern->stand().versuche; }  // attempts since the activation

private:
    Uebertragung::Vorgaben vorgaben() const;
    void aktivieren();
    void versuchen();
    void phaseZeigen(Uebertragung::Phase phase);
    void kabelHinweis();
    void anleitungZeigen();

    Uebertragung* kern;
};
