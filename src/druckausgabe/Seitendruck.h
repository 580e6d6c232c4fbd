#pragma once
#include <QString>
#include <functional>
#include "core/daten/FeldTexte.h"

class QFont;
class QPagedPaintDevice;
struct DruckText;

// Gives the print job its document name. A paged device has no such name of its own: a
// printer calls it the document name, a PDF writer the title; a device without one passes none.
using Dokumentbenennung = std::function<void(const QString& name)>;

// Paints the data printout as one page on `geraet`: turns the page to the register type's
// orientation, names the document through `benennen` before the page begins, lays the page out
// on the printable area the device then reports and paints it. False when the device could not
// begin or finish the page.
bool seiteMalen(QPagedPaintDevice& geraet, const Dokumentbenennung& benennen, const FeldTexte& felder, int tastenzahl,
                bool fuenfTexte);

// The font a printed text is drawn with: its own family where installed, otherwise
// Liberation Mono, which has the metrics of Courier New.
QFont druckSchrift(const DruckText& text);
