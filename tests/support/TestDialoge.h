#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include "gui/Dialoge.h"

// The test side of the dialog seam: nothing is shown. File and print dialogs take the next
// answer that a test queued (an empty name or `false` means cancel, and so does an empty
// queue); message boxes and beeps are recorded.
class TestDialoge : public Dialoge {
public:
    enum class Symbol { Information, Warnung };
    struct Box {
        Symbol symbol;
        QString text, erklaerung;
    };
    struct DateiAnfrage {
        bool speichern;
        QString titel, verzeichnis, dateiName, filter, endung;
    };

    QString DateiOeffnen(QWidget* parent, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                         const QString& filter, const QString& endung) override;
    QString DateiSpeichern(QWidget* parent, const QString& titel, const QString& verzeichnis,
                           const QString& dateiName, const QString& filter, const QString& endung) override;
    // With a file name the page goes to that PDF file; never to a real printer.
    bool DruckDialog(QPrinter& drucker, QWidget* parent) override;
    void Meldung(QWidget* parent, const QString& text) override;
    void Warnung(QWidget* parent, const QString& text, const QString& erklaerung) override;
    void Piep() override { ++piepser; }
    bool HinweisAutomatisch() const override { return hinweisZugelassen; }

    void DateiAntwort(const QString& name) { dateiAntworten.push_back(name); }
    void DruckAntwort(bool ok, const QString& pdfDatei = {}) { druckAntworten.emplace_back(ok, pdfDatei); }
    void HinweisZulassen(bool an) { hinweisZugelassen = an; }
    int OffeneAntworten() const { return int(dateiAntworten.size() + druckAntworten.size()); }
    void Zuruecksetzen() {
        dateiAntworten.clear();
        druckAntworten.clear();
        dateiAnfragen.clear();
        druckAnfragen.clear();
        meldungen.clear();
        boxen.clear();
        piepser = 0;
        hinweisZugelassen = false;
    }

    QList<DateiAnfrage> dateiAnfragen;  // the file dialogs asked for, in order
    struct DruckAnfrage {
        QString pdfDatei;  // the file offered for printing to PDF
        bool pdfGewaehlt;  // whether the printer came with PDF output already chosen
    };
    QList<DruckAnfrage> druckAnfragen;  // the print dialogs asked for, in order
    QStringList meldungen;              // first lines of the message boxes shown
    QList<Box> boxen;                   // the message boxes shown, whole
    int piepser = 0;                    // beeps sounded
    bool meldungenAusgeben = true;      // also log each box, for programs started by a test

private:
    QString DateiDialog(bool speichern, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                        const QString& filter, const QString& endung);
    std::deque<QString> dateiAntworten;
    std::deque<std::pair<bool, QString>> druckAntworten;
    bool hinweisZugelassen = false;
};
