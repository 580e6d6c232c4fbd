#pragma once
#include <QDialog>

class Dialoge;
class QLabel;
class QPushButton;
class QTimer;
class QWindow;

// The notice window "Wichtiger Hinweis !". It comes up by itself, modally, half a second
// after the editor is activated, and beside the editor on "Hinweis".
class Hinweisfenster : public QDialog {
public:
    Hinweisfenster(QWidget* editor, const Dialoge& dialoge);

    // The notice's lines from top to bottom; KeinWort is "kein", on the line of Zeile7.
    QLabel *Zeile1, *Zeile2, *Zeile3, *Zeile4, *Zeile5, *Zeile6, *Zeile7, *KeinWort, *Zeile9, *Zeile10,
        *Zeile11;
    QPushButton* SchliessenKnopf;  // "Schließen"
    QTimer* Anzeigetimer;

    // The editor reports every activation the toolkit sees; only the editor being shown and
    // the focus coming back from a non-modal window of the program start the timer.
    void EditorAktiviert();
    // "Hinweis": beside the editor, which stays usable.
    void HinweisZeigen();
    // Default-text mode: only the line about the Tab key and the button.
    void VorgabeModusLayout();

    void Einblenden();
    void Aktiviert();
    void Schliessen();
    // Whether the notice stays on top of the program's other windows: not while one of them
    // is modal over the editor.
    void ObenBleiben(bool oben);

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void EditorFormActivate();
    void ModalesFensterGezeigt(QWidget* fenster);
    bool AndereModaleFenster() const;
    void FensterGewechselt(QWindow* fenster);
    QWidget* editor;
    const Dialoge& dialoge;
    bool editorFrischGezeigt = false;
    // The program's window that had the focus before it went to the editor was not modal.
    bool vonNichtModalemFenster = false;
};
