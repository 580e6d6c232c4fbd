/*
 * Test accessors for the transfer window. Each helper looks up a child of the given type under a
 * fixed object name through fensterteil, so each name here must match the object name the window
 * gives that widget.
 */
#pragma once
// The transfer window's parts, found by their object names.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include "gui/Uebertragungsfenster.h"
#include "support/Fensterteile.h"

// The status line, whose text the send test waits for.
inline QLabel* statuszeile(const Uebertragungsfenster& f) {
    return fensterteil<QLabel>(f, QStringLiteral("statuszeile"));
}
// The instruction's three lines, in order.
inline QLabel* anleitung1(const Uebertragungsfenster& f) {
    return fensterteil<QLabel>(f, QStringLiteral("anleitung1"));
}
inline QLabel* anleitung2(const Uebertragungsfenster& f) {
    return fensterteil<QLabel>(f, QStringLiteral("anleitung2"));
}
inline QLabel* anleitung3(const Uebertragungsfenster& f) {
    return fensterteil<QLabel>(f, QStringLiteral("anleitung3"));
}
// The send test waits for this line to become visible, then compares its text.
inline QLabel* warnzeile(const Uebertragungsfenster& f) { return fensterteil<QLabel>(f, QStringLiteral("warnzeile")); }
inline QLabel* ursachenzeile(const Uebertragungsfenster& f) {
    return fensterteil<QLabel>(f, QStringLiteral("ursachenzeile"));
}
inline QLabel* restzeit(const Uebertragungsfenster& f) { return fensterteil<QLabel>(f, QStringLiteral("restzeit")); }
inline QProgressBar* fortschritt(const Uebertragungsfenster& f) {
    return fensterteil<QProgressBar>(f, QStringLiteral("fortschritt"));
}
// The transfer window's own send button, not the editor's button found through the overload of the
// same name.
inline QPushButton* sendenKnopf(const Uebertragungsfenster& f) {
    return fensterteil<QPushButton>(f, QStringLiteral("sendenKnopf"));
}
inline QPushButton* abbrechenKnopf(const Uebertragungsfenster& f) {
    return fensterteil<QPushButton>(f, QStringLiteral("abbrechenKnopf"));
}
