#pragma once
#include <QDialog>

// Transfer window (filled in by its own change).
class TForm5 : public QDialog {
public:
    explicit TForm5(QWidget* parent) : QDialog(parent) {}
    void ModalZeigen() { exec(); }
};
