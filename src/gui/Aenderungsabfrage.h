#pragma once
#include <QDialog>
#include <functional>

class QPushButton;

// The changed-data prompt "Daten Verändert": it returns the user's answer.
// Object names of its parts: "warnzeile" (the red line), "loeschenKnopf" ("Daten löschen"),
// "erhaltenKnopf" ("Daten erhalten"), "speichernKnopf" ("Daten speichern").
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
    Antwort fragen(std::function<bool()> speichern);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPushButton* knopf(const char* name, const QString& text, int oben);
    void antworten(Antwort antwort);
    void datenSpeichern();
    QPushButton* m_loeschenKnopf;
    std::function<bool()> m_speichern;
    Antwort m_antwort = Antwort::DatenErhalten;
};
