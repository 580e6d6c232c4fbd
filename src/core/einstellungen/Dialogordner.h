#pragma once
#include <QString>
#include "core/daten/Kassentyp.h"

// Where the load, save and print dialogs start. `verzeichnis`: the program's directory.

// The type's folder: "Kasse_20" or "Kasse_32" appended to the data directory as it stands.
QString typOrdner(const QString& datenPfad, Kassentyp typ);
// Creates both type folders when `datenPfad` is the default data directory, so that the
// dialogs open there from the first start on; a data directory the user chose is left alone.
void typOrdnerAnlegen(const QString& verzeichnis, const QString& datenPfad);

// The folder of the data file last loaded or saved through a dialog, kept per user in the
// program's own settings file (not the register settings): empty when there is none yet, or
// when that file is no regular file (programmdateiLesen).
QString gemerkterOrdner(const QString& verzeichnis);
// Keeps the folder of `datei`; the message naming the settings file when it could not be
// written (a pipe or device in its place is refused and left alone), empty on success.
QString ordnerMerken(const QString& verzeichnis, const QString& datei);
// "Bonomat.conf" in the program's directory.
QString dialogEinstellungenPfad(const QString& verzeichnis);

// "Laden": the remembered folder, else the type's folder.
QString ladenStartordner(const QString& verzeichnis, const QString& datenPfad, Kassentyp typ);
// "Speichern": the current file's folder (empty for a name without one), else the remembered
// folder, else the type's folder.
QString speichernStartordner(const QString& verzeichnis, const QString& aktuelleDatei, const QString& datenPfad,
                             Kassentyp typ);
// The PDF file the print dialog offers: the data file's name with ".pdf" in its folder (a name
// without folder lies in the data directory), or "Kassendaten.pdf" in the home folder.
QString pdfVorschlag(const QString& aktuelleDatei, const QString& datenPfad);
