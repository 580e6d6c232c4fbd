#pragma once
#include <QDialog>

// Notice window (filled in by its own change).
class TForm7 : public QDialog {
public:
    explicit TForm7(QWidget* parent) : QDialog(parent) {}
    void EditorAktiviert() {}
    void HinweisZeigen() { show(); }
    void VorgabeModusLayout() {}
};
