/*
 * Answers the program's dialogs from queues that a test fills. Each file or print request is
 * recorded first, then takes the front answer, or cancels when the queue is empty. Message and
 * warning boxes are only recorded and, when meldungenAusgeben is set, logged as well.
 */
#include "support/TestDialoge.h"
#include <QPrinter>

QString TestDialoge::dateiDialog(bool speichern, const QString& titel, const QString& verzeichnis,
                                 const QString& dateiName, const QString& filter, const QString& endung) {
    dateiAnfragen.push_back({speichern, titel, verzeichnis, dateiName, filter, endung});
    // An empty name is how the program sees a cancelled dialog.
    if (m_dateiAntworten.empty()) return {};
    QString a = m_dateiAntworten.front();
    m_dateiAntworten.pop_front();
    return a;
}

QString TestDialoge::dateiOeffnen(QWidget*, const QString& titel, const QString& verzeichnis, const QString& dateiName,
                                  const QString& filter, const QString& endung) {
    return dateiDialog(false, titel, verzeichnis, dateiName, filter, endung);
}

QString TestDialoge::dateiSpeichern(QWidget*, const QString& titel, const QString& verzeichnis,
                                    const QString& dateiName, const QString& filter, const QString& endung) {
    return dateiDialog(true, titel, verzeichnis, dateiName, filter, endung);
}

bool TestDialoge::druckDialog(QPrinter& drucker, QWidget*) {
    // Recorded before the queue is consulted, so a cancelled dialog still appears in
    // druckAnfragen.
    druckAnfragen.push_back({drucker.outputFileName(), drucker.outputFormat() == QPrinter::PdfFormat});
    if (m_druckAntworten.empty()) return false;
    const auto [ok, pdf] = m_druckAntworten.front();
    m_druckAntworten.pop_front();
    // A false answer leaves the printer's settings as they came.
    if (ok) {
        // Without a file the page goes nowhere.
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
    }
    return ok;
}

void TestDialoge::meldung(QWidget*, const QString& text) {
    // meldungen keeps the text alone; boxen also keeps the symbol, with an empty explanation for
    // information boxes.
    meldungen << text;
    boxen.push_back({Symbol::Information, text, {}});
    if (meldungenAusgeben) qInfo("Meldung: %s", qUtf8Printable(text));
}

void TestDialoge::warnung(QWidget*, const QString& text, const QString& erklaerung) {
    meldungen << text;
    boxen.push_back({Symbol::Warnung, text, erklaerung});
    if (meldungenAusgeben) qInfo("Warnung: %s / %s", qUtf8Printable(text), qUtf8Printable(erklaerung));
}
