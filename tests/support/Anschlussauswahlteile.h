/*
 * Inline lookups give a window test the chooser's device list, path field, finding label and its
 * check, cancel and OK buttons through fensterteil, each by the object name the chooser sets on
 * that widget.
 */
#pragma once
// The device chooser's parts for window tests.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include "gui/Anschlussauswahl.h"
#include "support/Fensterteile.h"

inline QListWidget* geraeteListe(const Anschlussauswahl& a) {
    return fensterteil<QListWidget>(a, QStringLiteral("geraeteListe"));
}
inline QLineEdit* pfadFeld(const Anschlussauswahl& a) { return fensterteil<QLineEdit>(a, QStringLiteral("pfadFeld")); }
inline QLabel* befund(const Anschlussauswahl& a) { return fensterteil<QLabel>(a, QStringLiteral("befund")); }
inline QPushButton* pruefenKnopf(const Anschlussauswahl& a) {
    return fensterteil<QPushButton>(a, QStringLiteral("pruefenKnopf"));
}
// Overloading on the parameter type keeps these apart from the settings window's accessors of the
// same names.
inline QPushButton* abbrechenKnopf(const Anschlussauswahl& a) {
    return fensterteil<QPushButton>(a, QStringLiteral("abbrechenKnopf"));
}
inline QPushButton* okKnopf(const Anschlussauswahl& a) {
    return fensterteil<QPushButton>(a, QStringLiteral("okKnopf"));
}
