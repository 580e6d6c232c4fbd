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

    QString dateiOeffnen(QWidget* parent, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                         const QString& filter, const QString& endung) override;
    QString dateiSpeichern(QWidget* parent, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                           const QString& filter, const QString& endung) override;
    // With a file name the page goes to that PDF file; never to a real printer.
    bool druckDialog(QPrinter& drucker, QWidget* parent) override;
    void meldung(QWidget* parent, const QString& text) override;
    void warnung(QWidget* parent, const QString& text, const QString& erklaerung) override;
    void piep() override { ++piepser; }
    bool hinweisAutomatisch() const override { return m_hinweisZugelassen; }

    void dateiAntwort(const QString& name) { m_dateiAntworten.push_back(name); }
    void druckAntwort(bool ok, const QString& pdfDatei = {}) { m_druckAntworten.emplace_back(ok, pdfDatei); }
    void hinweisZulassen(bool an) { m_hinweisZugelassen = an; }
    int offeneAntworten() const { return int(m_dateiAntworten.size() + m_druckAntworten.size()); }
    void zuruecksetzen() {
        m_dateiAntworten.clear();
        m_druckAntworten.clear();
        dateiAnfragen.clear();
        druckAnfragen.clear();
        meldungen.clear();
        boxen.clear();
        piepser = 0;
        m_hinweisZugelassen = false;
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
    QString dateiDialog(bool speichern, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                        const QString& filter, const QString& endung);
    std::deque<QString> m_dateiAntworten;
    std::deque<std::pair<bool, QString>> m_druckAntworten;
    bool m_hinweisZugelassen = false;
};
