#pragma once
// The editor window's parts, found by their object names, and its editing state.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "gui/Editorfenster.h"
#include "gui/Tastenraster.h"
#include "support/Fensterteile.h"

inline QPushButton* ladenKnopf(const Editorfenster& e) { return fensterteil<QPushButton>(e, "ladenKnopf"); }
inline QPushButton* speichernKnopf(const Editorfenster& e) { return fensterteil<QPushButton>(e, "speichernKnopf"); }
inline QPushButton* sendenKnopf(const Editorfenster& e) { return fensterteil<QPushButton>(e, "sendenKnopf"); }
inline QPushButton* textLoeschenKnopf(const Editorfenster& e) {
    return fensterteil<QPushButton>(e, "textLoeschenKnopf");
}
inline QPushButton* druckenKnopf(const Editorfenster& e) { return fensterteil<QPushButton>(e, "druckenKnopf"); }
inline QPushButton* hinweisKnopf(const Editorfenster& e) { return fensterteil<QPushButton>(e, "hinweisKnopf"); }
inline QPushButton* infoKnopf(const Editorfenster& e) { return fensterteil<QPushButton>(e, "infoKnopf"); }
inline QPushButton* einstellungKnopf(const Editorfenster& e) { return fensterteil<QPushButton>(e, "einstellungKnopf"); }
inline QPushButton* endeKnopf(const Editorfenster& e) { return fensterteil<QPushButton>(e, "endeKnopf"); }
inline QLabel* vorgabeAnzeige(const Editorfenster& e) { return fensterteil<QLabel>(e, "vorgabeAnzeige"); }
inline QTimer* blinkTimer(const Editorfenster& e) { return fensterteil<QTimer>(e, "blinkTimer"); }
// Field n, 1..225: the header, then the grid's price, Bed. price and text fields.
inline QLineEdit* editorFeld(const Editorfenster& e, int n) { return e.raster().feld(n); }

// The state of the field being edited and of the blinking, which no widget shows as such.
struct EditorfensterZustand {
    static const QString& eingangsText(const Editorfenster& e) { return e.m_eingangsText; }
    static uint8_t& blinkStufe(Editorfenster& e) { return e.m_blinkStufe; }
};
