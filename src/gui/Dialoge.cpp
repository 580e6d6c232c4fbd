/*
 * Implements Dialoge with Qt's own dialogs, each run modally. Opening and saving share one
 * file-dialog helper that differs only in its accept mode.
 */
#include "gui/Dialoge.h"
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {

QString dateiDialog(QWidget* parent, QFileDialog::AcceptMode modus, const QString& titel, const QString& verzeichnis,
                    const QString& dateiName, const QString& filter, const QString& endung) {
    QFileDialog d(parent, titel, verzeichnis, filter);
    d.setAcceptMode(modus);
    // Opening accepts only an existing file; saving accepts any name.
    d.setFileMode(modus == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The suffix is added when the user types a name without one.
    d.setDefaultSuffix(endung);
    if (!dateiName.isEmpty()) d.selectFile(dateiName);
    // Cancelling, or a dialog with no selected file, gives the empty name the interface promises.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}

}  // namespace

QString SystemDialoge::dateiOeffnen(QWidget* parent, const QString& titel, const QString& verzeichnis,
                                    const QString& dateiName, const QString& filter, const QString& endung) {
    return dateiDialog(parent, QFileDialog::AcceptOpen, titel, verzeichnis, dateiName, filter, endung);
}

QString SystemDialoge::dateiSpeichern(QWidget* parent, const QString& titel, const QString& verzeichnis,
                                      const QString& dateiName, const QString& filter, const QString& endung) {
    return dateiDialog(parent, QFileDialog::AcceptSave, titel, verzeichnis, dateiName, filter, endung);
}

bool SystemDialoge::druckDialog(QPrinter& drucker, QWidget* parent) {
    QPrintDialog d(&drucker, parent);
    // Only an accepted print dialog has set the chosen printer into `drucker`.
    return d.exec() == QDialog::Accepted;
}

void SystemDialoge::meldung(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Bonomat"), text, QMessageBox::Ok);
}

void SystemDialoge::warnung(QWidget* parent, const QString& text, const QString& erklaerung) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Bonomat"), text, QMessageBox::Ok, parent);
    // The explanation appears below the main text of the warning.
    box.setInformativeText(erklaerung);
    box.exec();
}

void SystemDialoge::piep() { QApplication::beep(); }
