#include "support/TestDialoge.h"
#include <QPrinter>

QString TestDialoge::DateiDialog(bool speichern, const QString& titel, const QString& verzeichnis,
                                 const QString& dateiName, const QString& filter, const QString& endung) {
    dateiAnfragen.push_back({speichern, titel, verzeichnis, dateiName, filter, endung});
    if (dateiAntworten.empty()) return {};
    QString a = dateiAntworten.front();
    dateiAntworten.pop_front();
    return a;
}

QString TestDialoge::DateiOeffnen(QWidget*, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                                  const QString& filter, const QString& endung) {
    return DateiDialog(false, titel, verzeichnis, dateiName, filter, endung);
}

QString TestDialoge::DateiSpeichern(QWidget*, const QString& titel, const QString& verzeichnis,
                                    const QString& dateiName, const QString& filter, const QString& endung) {
    return DateiDialog(true, titel, verzeichnis, dateiName, filter, endung);
}

bool TestDialoge::DruckDialog(QPrinter& drucker, QWidget*) {
    druckAnfragen.push_back({drucker.outputFileName(), drucker.outputFormat() == QPrinter::PdfFormat});
    if (druckAntworten.empty()) return false;
    const auto [ok, pdf] = druckAntworten.front();
    druckAntworten.pop_front();
    if (ok) {
        // Without a file the page goes nowhere.
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
    }
    return ok;
}

void TestDialoge::Meldung(QWidget*, const QString& text) {
    meldungen << text;
    boxen.push_back({Symbol::Information, text, {}});
    if (meldungenAusgeben) qInfo("Meldung: %s", qUtf8Printable(text));
}

void TestDialoge::Warnung(QWidget*, const QString& text, const QString& erklaerung) {
    meldungen << text;
    boxen.push_back({Symbol::Warnung, text, erklaerung});
    if (meldungenAusgeben) qInfo("Warnung: %s / %s", qUtf8Printable(text), qUtf8Printable(erklaerung));
}
