#pragma once
#include <QObject>
#include "core/uebertragung/SeriellerAnschluss.h"

// A SeriellerAnschluss whose reports reach the thread that owns this object through its Qt
// event loop, in the order the receive thread gave them.
class Anschlusszustellung : public QObject {
public:
    explicit Anschlusszustellung(std::unique_ptr<Leitungstreiber> treiber = systemLeitungstreiber(),
                                 QObject* parent = nullptr);
    SeriellerAnschluss& anschluss() { return m_anschluss; }

protected:
    bool event(QEvent* e) override;

private:
    SeriellerAnschluss m_anschluss;  // destroyed (port closed, thread ended) before the QObject drops queued events
};
