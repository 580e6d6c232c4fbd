#pragma once
#include <QString>

class QWidget;
class QPrinter;

// The one seam through which the windows show modal system dialogs and sound the beep, so that
// tests can answer them in advance instead of clicking.
class Dialoge {
public:
    virtual ~Dialoge() = default;
    // The chosen file name; empty when cancelled.
    virtual QString DateiOeffnen(QWidget* parent, const QString& titel, const QString& verzeichnis,
                                 const QString& dateiName, const QString& filter, const QString& endung) = 0;
    virtual QString DateiSpeichern(QWidget* parent, const QString& titel, const QString& verzeichnis,
                                   const QString& dateiName, const QString& filter, const QString& endung) = 0;
    // True when the user chose a printer (set into `drucker`).
    virtual bool DruckDialog(QPrinter& drucker, QWidget* parent) = 0;
    // Message box with an OK button and the application title "Bonomat" as caption.
    virtual void Meldung(QWidget* parent, const QString& text) = 0;
    // The same with the warning icon: `text` is the first line, `erklaerung` the lines below it.
    virtual void Warnung(QWidget* parent, const QString& text, const QString& erklaerung) = 0;
    virtual void Piep() = 0;
    // Whether the notice may come up by itself after the editor shows.
    virtual bool HinweisAutomatisch() const { return true; }
};

// The system's own dialogs.
class SystemDialoge : public Dialoge {
public:
    QString DateiOeffnen(QWidget* parent, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                         const QString& filter, const QString& endung) override;
    QString DateiSpeichern(QWidget* parent, const QString& titel, const QString& verzeichnis,
                           const QString& dateiName, const QString& filter, const QString& endung) override;
    bool DruckDialog(QPrinter& drucker, QWidget* parent) override;
    void Meldung(QWidget* parent, const QString& text) override;
    void Warnung(QWidget* parent, const QString& text, const QString& erklaerung) override;
    void Piep() override;
};
