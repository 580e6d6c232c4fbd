#pragma once
// A printed page read back by poppler's command-line tools, as a user's PDF viewer sees it.
#include <QList>
#include <QString>

// The page's text as pdftotext -layout lays it out; empty when the tool failed.
QString pdfText(const QString& datei);

// One field of pdfinfo ("Pages", "Page size", "Title"), trimmed; empty when missing.
QString pdfInfo(const QString& datei, const QString& feld);

// Words of the page with their boxes in points, as pdftotext -bbox reports them.
struct Wort {
    QString text;
    double xMin, yMin, xMax, yMax;
};
QList<Wort> pdfWoerter(const QString& datei);
