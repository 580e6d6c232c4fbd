#pragma once
// The type selection's parts for window tests.
#include <QLabel>
#include "gui/Typauswahl.h"
#include "support/Fensterteile.h"

// The picture of the register with `tasten` keys, 20 or 32.
inline QLabel* kassenbild(const Typauswahl& a, int tasten) {
    return fensterteil<QLabel>(a, QStringLiteral("kassenbild%1").arg(tasten));
}
