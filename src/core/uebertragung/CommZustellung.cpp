/*
 * Notifications from TComm's thread are wrapped in a private event type and posted to this object.
 * The owning thread's event loop passes each one to comm.Zustellen in order.
 */
#include "core/uebertragung/CommZustellung.h"
#include <QCoreApplication>
#include <QEvent>

namespace {

// A type of its own lets event() pick out only these posts.
const QEvent::Type MeldungsTyp = QEvent::Type(QEvent::registerEventType());

class MeldungsEreignis : public QEvent {
public:
    explicit MeldungsEreignis(const TCommMeldung& m) : QEvent(MeldungsTyp), meldung(m) {}
    TCommMeldung meldung;
};

}  // namespace

CommZustellung::CommZustellung(QObject* parent)
    : QObject(parent),
      comm([this](const TCommMeldung& m) { QCoreApplication::postEvent(this, new MeldungsEreignis(m)); }) {}

bool CommZustellung::event(QEvent* e) {
    if (e->type() != MeldungsTyp) return QObject::event(e);
    comm.Zustellen(static_cast<MeldungsEreignis*>(e)->meldung);
    return true;
}
