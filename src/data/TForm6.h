#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The changed-data prompt "Daten Verändert". It returns nothing: its answer is the editor's
// DatenGeaendert once it has closed.
class TForm6 : public QDialog {
public:
    explicit TForm6(QWidget* parent);
    QLabel* Label1;        // the red line
    QPushButton* Button1;  // "Daten löschen"
    QPushButton* Button3;  // "Daten erhalten"
    QPushButton* Button2;  // "Daten speichern"

    void ModalZeigen();
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
};
