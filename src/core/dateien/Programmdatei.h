#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include "core/dateien/SicheresSchreiben.h"

// The one way to the files the program keeps in its own directory (settings, the remembered
// folder, the chosen devices, the transfer log). A pipe, device or socket put in their place
// must neither hang the program nor be written into or replaced: only regular files are read
// and written, and a symbolic link to one is followed and kept.

// Larger files are none of ours: reading stops there instead of growing without bound.
inline constexpr qint64 programmdateiHoechstGroesse = 64 * 1024;

// The content; nullopt when the file is absent, no regular file, or larger than
// ProgrammdateiHoechstGroesse. Never blocks.
std::optional<QByteArray> programmdateiLesen(const QString& pfad);
// Replaces the whole file through a temporary file (dateiSicherSchreiben), creating its folder
// when needed. A target that is no regular file is refused and left alone.
SchreibErgebnis programmdateiSchreiben(const QString& pfad, const QByteArray& inhalt);
// Appends `stueck` with a single write, never reading the file, so that lines of two copies of
// the program never interleave; creates the file and its folder when needed. A part taken by a
// full disk is cut off again. A target that is no regular file is refused before any byte goes
// out.
SchreibErgebnis programmdateiAnhaengen(const QString& pfad, const QByteArray& stueck);
// One line for the user that names the file and why it could not be written; empty for Ok.
QString programmdateiFehler(const QString& pfad, const SchreibErgebnis& r);
