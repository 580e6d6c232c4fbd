#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The info window: the program's name and release, closed with "Ok".
class TForm3 : public QDialog {
public:
    explicit TForm3(QWidget* parent);
    QLabel* Label1;  // "Bonomat Rel.: 3.31"
    QLabel* Image1;  // small register picture
    QPushButton* Button1;  // "Ok"

    void ModalZeigen();
    void Button1Click();
};
