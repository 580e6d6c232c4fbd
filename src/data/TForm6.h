#pragma once
#include <QDialog>

// Changed-data prompt (filled in by its own change).
class TForm6 : public QDialog {
public:
    explicit TForm6(QWidget* parent) : QDialog(parent) {}
    void ModalZeigen() { exec(); }
};
