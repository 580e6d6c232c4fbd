#pragma once
#include <QString>
#include <QStringList>
#include <deque>

class QWidget;
class QPrinter;

// The one seam through which the program shows modal system dialogs and sounds the beep.
// In test mode nothing is shown: file and print dialogs take the next answer that a test
// queued (an empty name or `false` means cancel, and so does an empty queue), and message
// boxes and beeps are recorded.
namespace Dialoge {

QString DateiOeffnen(QWidget* parent, const QString& titel, const QString& verzeichnis,
                     const QString& dateiName, const QString& filter, const QString& endung);
QString DateiSpeichern(QWidget* parent, const QString& titel, const QString& verzeichnis,
                       const QString& dateiName, const QString& filter, const QString& endung);
bool DruckDialog(QPrinter& drucker, QWidget* parent);
// Message box with an OK button and the application title "Bonomat" as caption.
void Meldung(QWidget* parent, const QString& text);
void Piep();

// Test side.
struct DateiAnfrage {
    bool speichern;
    QString titel, verzeichnis, dateiName, filter, endung;
};
QList<DateiAnfrage>& DateiAnfragen();  // the file dialogs asked for, in order
void TestModus(bool an);
bool IstTestModus();
void DateiAntwort(const QString& name);     // next file dialog answer ("" = cancel)
// Next print dialog answer; with a file name the page goes to that PDF file.
void DruckAntwort(bool ok, const QString& pdfDatei = {});
QStringList& Meldungen();                   // texts of the message boxes shown
int& Piepser();                             // beeps sounded
void Zuruecksetzen();                       // clears queues and records
int OffeneAntworten();                      // answers still queued
// The notice window comes up by itself only outside test mode, or when a test allows it.
bool AutomatischerHinweis();
void HinweisZulassen(bool an);

}  // namespace Dialoge
