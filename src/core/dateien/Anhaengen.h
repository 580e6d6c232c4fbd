#pragma once
// The platform's half of programmdateiAnhaengen (Programmdatei.h), the folder already made.
#include <QByteArray>
#include <QString>
#include "core/dateien/SicheresSchreiben.h"

SchreibErgebnis dateiAnhaengen(const QString& pfad, const QByteArray& stueck);
