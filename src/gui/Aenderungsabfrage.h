#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The changed-data prompt "Daten Verändert". It returns nothing: its answer is the editor's
// DatenGeaendert once it has closed.
class Aenderungsabfrage : public QDialog {
public:
    explicit Aenderungsabfrage(QWidget* parent);
    QLabel* Warnzeile;        // the red line
    QPushButton* LoeschenKnopf;  // "Daten löschen"
    QPushButton* ErhaltenKnopf;  // "Daten erhalten"
    QPushButton* SpeichernKnopf;  // "Daten speichern"

    void ModalZeigen();
    void DatenLoeschen();
    void DatenSpeichern();
    void DatenErhalten();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
};
