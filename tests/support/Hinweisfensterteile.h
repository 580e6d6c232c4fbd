#pragma once
// The notice's parts for window tests.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include "gui/Hinweisfenster.h"
#include "support/Fensterteile.h"

// A line of the notice by its name (see Hinweisfenster.h).
inline QLabel* hinweisZeile(const Hinweisfenster& h, const QString& name) { return fensterteil<QLabel>(h, name); }
inline QPushButton* schliessenKnopf(const Hinweisfenster& h) {
    return fensterteil<QPushButton>(h, QStringLiteral("schliessenKnopf"));
}
inline QTimer* anzeigeTimer(const Hinweisfenster& h) { return fensterteil<QTimer>(h, QStringLiteral("anzeigeTimer")); }
