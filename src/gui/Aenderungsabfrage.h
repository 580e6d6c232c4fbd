#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The changed-data prompt "Daten Verändert": it returns the user's answer.
class Aenderungsabfrage : public QDialog {
public:
    enum class Antwort {
        DatenLoeschen,
        DatenGespeichert,  // "Daten speichern" ran the save; it may have been cancelled
        DatenErhalten      // also when closed by the window system
    };
    explicit Aenderungsabfrage(QWidget* parent);

    // Asks modally. `speichern` runs the save of "Daten speichern" and returns false when it
    // failed: the prompt then stays open for another choice.
    Antwort Fragen(std::function<bool()> speichern);
    QLabel* Warnzeile;        // the red line
    QPushButton* LoeschenKnopf;  // "Daten löschen"
    QPushButton* ErhaltenKnopf;  // "Daten erhalten"
    QPushButton* SpeichernKnopf;  // "Daten speichern"

    void DatenLoeschen();
    void DatenSpeichern();
    void DatenErhalten();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::function<bool()> speichern;
    Antwort antwort = Antwort::DatenErhalten;
};
