#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The info window: the program's name and release, closed with "Ok".
class Infofenster : public QDialog {
public:
    explicit Infofenster(QWidget* parent);
    QLabel* Versionszeile;  // "Bonomat Rel.: " and the version
    QLabel* Bild;  // small register picture
    QPushButton* OkKnopf;  // "Ok"

    void ModalZeigen();
    void Schliessen();
};
