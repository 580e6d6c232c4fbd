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
    virtual QString dateiOeffnen(QWidget* parent, const QString& titel, const QString& verzeichnis,
                                 const QString& dateiName, const QString& filter, const QString& endung) = 0;
    virtual QString dateiSpeichern(QWidget* parent, const QString& titel, const QString& verzeichnis,
                                   const QString& dateiName, const QString& filter, const QString& endung) = 0;
    // True when the user chose a printer (set into `drucker`).
    virtual bool druckDialog(QPrinter& drucker, QWidget* parent) = 0;
    // Message box with an OK button and the application title "Bonomat" as caption.
    virtual void meldung(QWidget* parent, const QString& text) = 0;
    // The same with the warning icon: `text` is the first line, `erklaerung` the lines below it.
    virtual void warnung(QWidget* parent, const QString& text, const QString& erklaerung) = 0;
    virtual void piep() = 0;
    // Whether the notice may come up by itself after the editor shows.
    virtual bool hinweisAutomatisch() const { return true; }
};

// The system's own dialogs.
class SystemDialoge : public Dialoge {
public:
    QString dateiOeffnen(QWidget* parent, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                         const QString& filter, const QString& endung) override;
    QString dateiSpeichern(QWidget* parent, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                           const QString& filter, const QString& endung) override;
    bool druckDialog(QPrinter& drucker, QWidget* parent) override;
    void meldung(QWidget* parent, const QString& text) override;
    void warnung(QWidget* parent, const QString& text, const QString& erklaerung) override;
    void piep() override;
};
