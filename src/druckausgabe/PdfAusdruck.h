#pragma once
#include <QString>
#include "core/daten/FeldTexte.h"

// Writes the data printout as a one-page A4 PDF to `pfad`, placed as on a PDF printer: the
// same resolution and margins, so the same layout. The file is replaced only by a complete
// PDF; after a failure an existing file is as it was.
// Returns "" on success, otherwise a German sentence naming the file and the cause.
QString pdfSchreiben(const QString& pfad, const FeldTexte& felder, int tastenzahl, bool fuenfTexte);
// The same for a name exactly as the system gave it, bytes that are no valid text included.
QString pdfSchreiben(const QByteArray& pfad, const FeldTexte& felder, int tastenzahl, bool fuenfTexte);
