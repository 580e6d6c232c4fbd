/*
 * Inline lookups hand a window test the prompt's warning line and its delete, keep and save
 * buttons through fensterteil, by object name; each string must match the name the prompt sets on
 * its widget.
 */
#pragma once
// The changed-data prompt's parts for window tests.
#include <QLabel>
#include <QPushButton>
#include "gui/Aenderungsabfrage.h"
#include "support/Fensterteile.h"

inline QLabel* warnzeile(const Aenderungsabfrage& a) { return fensterteil<QLabel>(a, QStringLiteral("warnzeile")); }
inline QPushButton* loeschenKnopf(const Aenderungsabfrage& a) {
    return fensterteil<QPushButton>(a, QStringLiteral("loeschenKnopf"));
}
inline QPushButton* erhaltenKnopf(const Aenderungsabfrage& a) {
    return fensterteil<QPushButton>(a, QStringLiteral("erhaltenKnopf"));
}
inline QPushButton* speichernKnopf(const Aenderungsabfrage& a) {
    return fensterteil<QPushButton>(a, QStringLiteral("speichernKnopf"));
}
