/*
 * Reports from the receive thread are wrapped in a private Qt event type and posted to this
 * object. The owning thread's event loop then passes each one to the SeriellerAnschluss in posting
 * order.
 */
#include "core/uebertragung/Anschlusszustellung.h"
#include <QCoreApplication>
#include <QEvent>

namespace {

// Registered once, so event() can tell these posts from all other events.
const QEvent::Type meldungsTyp = QEvent::Type(QEvent::registerEventType());

class MeldungsEreignis : public QEvent {
public:
    explicit MeldungsEreignis(const Empfangsmeldung& m) : QEvent(meldungsTyp), meldung(m) {}
    Empfangsmeldung meldung;
};

}  // namespace

Anschlusszustellung::Anschlusszustellung(std::unique_ptr<Leitungstreiber> treiber, QObject* parent)
    : QObject(parent),
      m_anschluss([this](const Empfangsmeldung& m) { QCoreApplication::postEvent(this, new MeldungsEreignis(m)); },
                  std::move(treiber)) {}

bool Anschlusszustellung::event(QEvent* e) {
    if (e->type() != meldungsTyp) return QObject::event(e);
    m_anschluss.zustellen(static_cast<MeldungsEreignis*>(e)->meldung);
    return true;
}
