#pragma once
// For the child programs of the start-up benchmark: once the first top-level window is exposed
// and that exposure has been handled (painted), one byte goes to file descriptor 3, the
// benchmark's pipe, and the event loop ends. Nothing is printed.
#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

class StartMeldung : public QObject {
public:
    explicit StartMeldung(QCoreApplication& app) { app.installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!m_gemeldet && e->type() == QEvent::Expose) {
            auto* fenster = qobject_cast<QWindow*>(o);
            if (fenster && fenster->isExposed()) {
                m_gemeldet = true;
                // Queued, so that it comes after the window's own handling of the exposure.
                QTimer::singleShot(0, this, [] {
                    const char zeichen = 1;
                    (void)!::write(3, &zeichen, 1);
                    QCoreApplication::quit();
                });
            }
        }
        return false;
    }

private:
    bool m_gemeldet = false;
};
