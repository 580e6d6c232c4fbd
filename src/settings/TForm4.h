/*
 * A settings dialog whose values live in Werte and whose changed flag starts true; the setters
 * write straight into Werte, and FormClose hands over to Form2's EinstellungenAnwenden.
 */
#pragma once
#include <QDialog>
#include "settings/EinstellungenDatei.h"
#include "app/Formulare.h"
#include "app/TForm2.h"

// Settings window (filled in by its own change).
class TForm4 : public QDialog {
public:
    explicit TForm4(QWidget* parent) : QDialog(parent) {}
    TEinstellungen Werte;
    bool EinstellungenGeaendert = true;
    void LoadIni() {}
    void ModalZeigen() { exec(); }
    void ProzentsatzSetzen(int p) { Werte.Prozentsatz = p; EinstellungenGeaendert = true; }
    void DatenPfadSetzen(const std::string& p) { Werte.DatenPfad = p; }
    void VorgabeModusLayout() {}
    void FormClose() { Form2->EinstellungenAnwenden(); }
};
