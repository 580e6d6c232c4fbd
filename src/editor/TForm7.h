#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class QWindow;

// The notice window "Wichtiger Hinweis !". It comes up by itself, modally, half a second
// after the editor is activated, and beside the editor on "Hinweis".
class TForm7 : public QDialog {
public:
    explicit TForm7(QWidget* parent);  // parent: the editor

    // The notice's lines from top to bottom; Label8 is "kein", on the line of Label7.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10,
        *Label11;
    QPushButton* Button1;  // "Schließen"
    QTimer* Timer1;

    // The editor reports every activation the toolkit sees; only the editor being shown and
    // the focus coming back from a non-modal window of the program start the timer.
    void EditorAktiviert();
    // "Hinweis": beside the editor, which stays usable.
    void HinweisZeigen();
    // Default-text mode: only the line about the Tab key and the button.
    void VorgabeModusLayout();

    void Timer1Timer();
    void FormActivate();
    void Button1Click();

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void EditorFormActivate();
    void FensterGewechselt(QWindow* fenster);
    QWidget* editor;
    bool editorFrischGezeigt = false;
    // The program's window that had the focus before it went to the editor was not modal.
    bool vonNichtModalemFenster = false;
};
