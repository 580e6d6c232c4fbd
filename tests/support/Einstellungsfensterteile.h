/*
 * Inline lookups give a window test the settings window's groups, COM choices with their device
 * labels, number fields, checkbox and buttons through fensterteil by object name; the COM ones
 * build that name from a number.
 */
#pragma once
// The settings window's parts, found by their object names.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include "gui/Einstellungsfenster.h"
#include "gui/Zahlenfeld.h"
#include "support/Fensterteile.h"

inline QGroupBox* schnittstellenGruppe(const Einstellungsfenster& f) {
    return fensterteil<QGroupBox>(f, "schnittstellenGruppe");
}
inline QGroupBox* eingabenGruppe(const Einstellungsfenster& f) { return fensterteil<QGroupBox>(f, "eingabenGruppe"); }
// COM n, 1..4, and the label of the device it means.
inline QRadioButton* comKnopf(const Einstellungsfenster& f, int n) {
    // arg puts n into the name, so n = 2 looks up "com2Knopf".
    return fensterteil<QRadioButton>(f, QStringLiteral("com%1Knopf").arg(n));
}
inline QLabel* geraet(const Einstellungsfenster& f, int n) {
    // Numbered like comKnopf: geraet(f, 2) looks up "geraet2", the label for COM 2's device.
    return fensterteil<QLabel>(f, QStringLiteral("geraet%1").arg(n));
}
inline Zahlenfeld* verzoegerungFeld(const Einstellungsfenster& f) {
    return fensterteil<Zahlenfeld>(f, "verzoegerungFeld");
}
inline Zahlenfeld* prozentFeld(const Einstellungsfenster& f) { return fensterteil<Zahlenfeld>(f, "prozentFeld"); }
inline QCheckBox* fuenfTexteFeld(const Einstellungsfenster& f) { return fensterteil<QCheckBox>(f, "fuenfTexteFeld"); }
// abbrechenKnopf and okKnopf share names with the device chooser's accessors; the
// Einstellungsfenster argument selects these overloads.
inline QPushButton* abbrechenKnopf(const Einstellungsfenster& f) {
    return fensterteil<QPushButton>(f, "abbrechenKnopf");
}
inline QPushButton* anschlussKnopf(const Einstellungsfenster& f) {
    return fensterteil<QPushButton>(f, "anschlussKnopf");
}
inline QPushButton* okKnopf(const Einstellungsfenster& f) { return fensterteil<QPushButton>(f, "okKnopf"); }
