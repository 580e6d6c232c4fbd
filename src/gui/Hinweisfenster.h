#pragma once
#include <QDialog>
#include <vector>

class Dialoge;
class QLabel;
class QPushButton;
class QTimer;
class QWindow;

// The notice window "Wichtiger Hinweis !". It comes up by itself, modally, half a second
// after the editor is activated, and beside the editor on "Hinweis".
// Object names of its parts: the lines by what they say, "tabZeile", "kommaZeile",
// "minusZeile1", "minusZeile2", "achtungZeile", "warnZeile1" .. "warnZeile5" and "keinWort"
// (the word "kein" at the end of warnZeile2); "schliessenKnopf"; the timer "anzeigeTimer".
class Hinweisfenster : public QDialog {
public:
    Hinweisfenster(QWidget* editor, const Dialoge& dialoge);

    // The editor reports every activation the toolkit sees; only the editor being shown and
    // the focus coming back from a non-modal window of the program start the timer.
    void editorAktiviert();
    // "Hinweis": beside the editor, which stays usable.
    void hinweisZeigen();
    // Default-text mode: only the line about the Tab key and the button.
    void vorgabeModusLayout();

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void zeilenBauen();
    void anzeigeVormerken();  // the notice comes up modally when the timer runs out
    void einblenden();
    void schliessen();
    // Whether the notice stays on top of the program's other windows: not while one of them
    // is modal over the editor.
    void obenBleiben(bool oben);
    void modalesFensterGezeigt(QWidget* fenster);
    bool andereModaleFenster() const;
    void fensterGewechselt(QWindow* fenster);
    QWidget* m_editor;
    const Dialoge& m_dialoge;
    std::vector<QLabel*> m_zeilen;  // from top to bottom, "kein" after the line it ends
    QPushButton* m_schliessenKnopf;
    QTimer* m_anzeigeTimer;
    bool m_editorFrischGezeigt = false;
    // The program's window that had the focus before it went to the editor was not modal.
    bool m_vonNichtModalemFenster = false;
};
