#pragma once
#include <QDialog>

// Info window (filled in by its own change).
class TForm3 : public QDialog {
public:
    explicit TForm3(QWidget* parent) : QDialog(parent) {}
    void ModalZeigen() { exec(); }
};
