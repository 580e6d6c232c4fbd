#pragma once
#include <QString>
#include "core/daten/FeldTexte.h"

class Dialoge;
class QPrinter;
class QWidget;

// "Drucken": the print dialog, then the data as one page on the chosen printer or PDF file.
// A cancelled dialog prints nothing.
// `pdfVorschlag`: the file the dialog offers for printing to PDF.
void datenDrucken(Dialoge& dialoge, QWidget* parent, const FeldTexte& felder, int tastenzahl, bool fuenfTexte,
                  const QString& pdfVorschlag = {});

// Prints the page on a printer that is already chosen: turns the page, names the document
// and draws one page. False when the printer could not start the job.
bool seiteDrucken(QPrinter& drucker, const FeldTexte& felder, int tastenzahl, bool fuenfTexte);

// Offers `pdfDatei` as the file for printing to PDF, leaving the chosen printer as it is.
void pdfNameVorschlagen(QPrinter& drucker, const QString& pdfDatei);
