#include "gui/Zahlenfeld.h"
#include <algorithm>

namespace {
constexpr int maxZeichen = 4;
}  // namespace

Zahlenfeld::Zahlenfeld(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setSingleStep(1);
}

QValidator::State Zahlenfeld::validate(QString& text, int&) const {
    if (text.size() > maxZeichen) return QValidator::Invalid;
    for (QChar c : text)
        if (!c.isDigit() && c != u'+' && c != u'-') return QValidator::Invalid;
    bool zahl = false;
    const int wert = text.toInt(&zahl);
    // Out of range is still allowed while typing; leaving the field pulls it to a bound.
    return zahl && wert >= minimum() && wert <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void Zahlenfeld::fixup(QString& text) const {
    bool zahl = false;
    const int wert = text.toInt(&zahl);
    text = QString::number(zahl ? std::clamp(wert, minimum(), maximum()) : minimum());
}
