/*
 * Finds the info window's labels and OK button by object name; a missing or mistyped name stops
 * the test program at once.
 */
#pragma once
// The info window's parts for window tests.
#include <QLabel>
#include <QPushButton>
#include "gui/Infofenster.h"
#include "support/Fensterteile.h"

inline QLabel* versionszeile(const Infofenster& i) { return fensterteil<QLabel>(i, QStringLiteral("versionszeile")); }
inline QLabel* kassenbild(const Infofenster& i) { return fensterteil<QLabel>(i, QStringLiteral("kassenbild")); }
inline QPushButton* okKnopf(const Infofenster& i) { return fensterteil<QPushButton>(i, QStringLiteral("okKnopf")); }
