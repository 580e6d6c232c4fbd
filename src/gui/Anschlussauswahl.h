#pragma once
#include <QDialog>
#include <QString>
#include <optional>
#include "gui/Anschlussliste.h"

class QLabel;
class QLineEdit;
class QListWidget;

// The chooser "Anschluss für COM n": every serial device the system has (anschlussListe): on
// Linux by its stable name where it has one, with maker, product and serial number where known;
// on Windows by its friendly name. Any other path may be typed. "Prüfen" says in one line whether the device can be
// used. Object names of its parts: "geraeteListe", "pfadFeld", "befund" (the answer of "Prüfen"), "pruefenKnopf",
// "abbrechenKnopf", "okKnopf".
class Anschlussauswahl : public QDialog {
public:
    explicit Anschlussauswahl(QWidget* parent);

    // Shows the chooser modally for COM n with `aktuell` in the path field; the path chosen
    // ("" to go back to the standard device), or nothing after "Abbrechen".
    std::optional<QString> waehlen(int comNummer, const QString& aktuell);
    // Fills the list afresh, from the system's serial devices unless given others.
    void listeFuellen(const std::vector<Anschlusseintrag>& eintraege = anschlussListe());

private:
    void knoepfeBauen();
    void pruefen();  // "Prüfen"
    QListWidget* m_liste;
    QLineEdit* m_pfadFeld;
    QLabel* m_befund;
};
