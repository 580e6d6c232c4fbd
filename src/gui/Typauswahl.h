#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

// The first command-line argument as the system gave it ("" when there is none): a file name
// need not be valid text.
extern QByteArray Befehlszeile;
// True when the argument is the word VORGABE (letters a-z in any case).
bool IstVorgabeArgument(const QByteArray& arg);
// Whether the argument names a data file to start with.
bool IstDateiArgument(const QByteArray& arg);

// The type-selection window, the program's main window.
class Typauswahl : public QWidget {
public:
    Typauswahl();
    QLabel *Bild20, *Bild32;  // 20-key and 32-key register
    QLabel* Aufforderung;

    // Shows the window, or with a data-file argument goes straight to the editor: the type
    // selection is then never shown.
    void Starten();
    void EinzelinstanzPruefen();
    void ZwanzigTastenWaehlen();
    void ZweiunddreissigTastenWaehlen();
    // The first start: returns only after the editor has been closed.
    void ErsterStart();
    // Its steps up to showing the editor; false when the start was abandoned.
    bool ErsterStartVorbereiten();
    // How the program ends (replaced by tests that run the start-up in their own process).
    std::function<void()> ProgrammEnde;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* KassenKnopf(int tasten, int links, const QString& hinweis);
    bool geprueft = false;
};
