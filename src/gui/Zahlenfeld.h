#pragma once
#include <QSpinBox>

// A spin field for whole numbers: up to four characters may be typed; on leaving, a value
// outside the range goes to the nearest bound and a text that is no number to the lower one.
class Zahlenfeld : public QSpinBox {
public:
    Zahlenfeld(int minimum, int maximum, QWidget* parent);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
};
