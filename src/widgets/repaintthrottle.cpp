#include "repaintthrottle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class RepaintThrottle : public QObject
{
public:
    RepaintThrottle(QWidget *window, int interval_ms)
        : QObject(window), m_window(window), m_interval(interval_ms)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &RepaintThrottle::paintNow);
        window->installEventFilter(this);
    }

protected:
    // Qt asks for a paint of the window's dirty regions with an UpdateRequest,
    // and asks no further until that one has been handled; one held back
    // here is sent again when the interval is over.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest || m_passing)
            return false;
        if (!m_last.isValid() || m_last.elapsed() >= m_interval) {
            m_last.start();
            return false;
        }
        if (!m_timer.isActive())
            m_timer.start(int(qMax<qint64>(1, m_interval - m_last.elapsed())));
        return true;
    }

private:
    void paintNow()
    {
        m_last.start();
        QEvent request(QEvent::UpdateRequest);
        m_passing = true;
        QCoreApplication::sendEvent(m_window, &request);
        m_passing = false;
    }

    QWidget *m_window;
    const int m_interval;
    QElapsedTimer m_last;
    QTimer m_timer;
    bool m_passing = false;
};

} // namespace

void throttle_repaints(QWidget *window, int interval_ms)
{
    new RepaintThrottle(window, interval_ms);
}
