#pragma once
#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The chooser "Anschluss für COM n": every serial device the system has, by its stable name
// where it has one, with maker, product and serial number where known; any other path may be
// typed. "Prüfen" says in one line whether the device can be used.
class Anschlussauswahl : public QDialog {
public:
    explicit Anschlussauswahl(QWidget* parent);

    // Shows the chooser modally for COM n with `aktuell` in the path field; the path chosen
    // ("" to go back to the standard device), or nothing after "Abbrechen".
    std::optional<QString> Waehlen(int comNummer, const QString& aktuell);
    // Fills the list afresh from the system's serial devices.
    void ListeFuellen();
    void Pruefen();  // "Prüfen"

    QListWidget* Liste;
    QLineEdit* PfadFeld;
    QLabel* Befund;  // the answer of "Prüfen"
    QPushButton *PruefenKnopf, *AbbrechenKnopf, *OkKnopf;
};
