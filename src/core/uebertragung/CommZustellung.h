#pragma once
#include <QObject>
#include "core/uebertragung/TComm.h"

// A TComm whose notifications reach the thread that owns this object through its Qt event
// loop, in the order the receive thread gave them.
class CommZustellung : public QObject {
public:
    explicit CommZustellung(QObject* parent = nullptr);
    TComm& Comm() { return comm; }

protected:
    bool event(QEvent* e) override;

private:
    TComm comm;  // destroyed (port closed, thread ended) before the QObject drops queued events
};
