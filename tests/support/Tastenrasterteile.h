#pragma once
// The key grid's parts for window tests; the fields themselves come from the editor.
#include <QLabel>
#include <QScrollBar>
#include "gui/Tastenraster.h"
#include "support/Fensterteile.h"

inline QScrollBar* zeilenLeiste(const Tastenraster& r) {
    return fensterteil<QScrollBar>(r, QStringLiteral("zeilenLeiste"));
}
inline QScrollBar* spaltenLeiste(const Tastenraster& r) {
    return fensterteil<QScrollBar>(r, QStringLiteral("spaltenLeiste"));
}
inline QLabel* rabattAnzeige(const Tastenraster& r) { return fensterteil<QLabel>(r, QStringLiteral("rabattAnzeige")); }
inline QLabel* tastenNummer(const Tastenraster& r, int k) {
    return fensterteil<QLabel>(r, QStringLiteral("taste%1Nummer").arg(k));
}
