#include "gui/Dialoge.h"
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace Dialoge {
namespace {
bool testModus = false;
std::deque<QString> dateiAntworten;
QList<DateiAnfrage> dateiAnfragen;
std::deque<std::pair<bool, QString>> druckAntworten;
QStringList meldungen;
int piepser = 0;
bool hinweisZugelassen = false;

QString DateiDialog(QWidget* parent, QFileDialog::AcceptMode modus, const QString& titel,
                    const QString& verzeichnis, const QString& dateiName, const QString& filter,
                    const QString& endung) {
    if (testModus) {
        dateiAnfragen.push_back({modus == QFileDialog::AcceptSave, titel, verzeichnis, dateiName, filter, endung});
        if (dateiAntworten.empty()) return {};
        QString a = dateiAntworten.front();
        dateiAntworten.pop_front();
        return a;
    }
    QFileDialog d(parent, titel, verzeichnis, filter);
    d.setAcceptMode(modus);
    d.setFileMode(modus == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    d.setDefaultSuffix(endung);
    if (!dateiName.isEmpty()) d.selectFile(dateiName);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}
}  // namespace

QString DateiOeffnen(QWidget* parent, const QString& titel, const QString& verzeichnis,
                     const QString& dateiName, const QString& filter, const QString& endung) {
    return DateiDialog(parent, QFileDialog::AcceptOpen, titel, verzeichnis, dateiName, filter, endung);
}

QString DateiSpeichern(QWidget* parent, const QString& titel, const QString& verzeichnis,
                       const QString& dateiName, const QString& filter, const QString& endung) {
    return DateiDialog(parent, QFileDialog::AcceptSave, titel, verzeichnis, dateiName, filter, endung);
}

bool DruckDialog(QPrinter& drucker, QWidget* parent) {
    if (testModus) {
        if (druckAntworten.empty()) return false;
        const auto [ok, pdf] = druckAntworten.front();
        druckAntworten.pop_front();
        if (ok) {
            // Never a real printer from a test: without a file the page goes nowhere.
            drucker.setOutputFormat(QPrinter::PdfFormat);
            drucker.setOutputFileName(pdf);
        }
        return ok;
    }
    QPrintDialog d(&drucker, parent);
    return d.exec() == QDialog::Accepted;
}

void Meldung(QWidget* parent, const QString& text) {
    meldungen << text;
    if (testModus) {
        // A program started by a test reports its boxes here instead of waiting for a click.
        qInfo("Meldung: %s", qUtf8Printable(text));
        return;
    }
    QMessageBox::information(parent, QStringLiteral("Bonomat"), text, QMessageBox::Ok);
}

void Piep() {
    ++piepser;
    if (!testModus) QApplication::beep();
}

void TestModus(bool an) { testModus = an; }
bool IstTestModus() { return testModus; }
void DateiAntwort(const QString& name) { dateiAntworten.push_back(name); }
void DruckAntwort(bool ok, const QString& pdfDatei) { druckAntworten.emplace_back(ok, pdfDatei); }
QStringList& Meldungen() { return meldungen; }
QList<DateiAnfrage>& DateiAnfragen() { return dateiAnfragen; }
int& Piepser() { return piepser; }
void Zuruecksetzen() {
    dateiAntworten.clear();
    dateiAnfragen.clear();
    druckAntworten.clear();
    meldungen.clear();
    piepser = 0;
    hinweisZugelassen = false;
}
bool AutomatischerHinweis() { return !testModus || hinweisZugelassen; }
void HinweisZulassen(bool an) { hinweisZugelassen = an; }
int OffeneAntworten() { return int(dateiAntworten.size() + druckAntworten.size()); }

}  // namespace Dialoge
