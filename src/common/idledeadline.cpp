#include "idledeadline.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <utility>

qint64 IdleDeadline::monotonic_clock()
{
    return QDeadlineTimer::current().deadline();
}

qint64 (*IdleDeadline::clock)() = IdleDeadline::monotonic_clock;

IdleDeadline::IdleDeadline(int interval, std::function<void()> due, QObject *parent)
    : QObject(parent), m_timer(new QTimer(this)), m_due(std::move(due)), m_interval(interval)
{
    m_timer->setSingleShot(true);
    // A coarse timer may fire early, by more than the last burst of touches
    // lasted, and would then be armed again for a few ms.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &IdleDeadline::expire);
}

void IdleDeadline::touch()
{
    const qint64 now = clock();
    m_last = now;
    // Restarting a timer costs more than the sentence that touched it; half
    // an interval of slack keeps it from firing while the stream flows.
    if (!m_timer->isActive() || now - m_armed >= m_interval / 2)
        arm(now);
}

void IdleDeadline::stop()
{
    m_timer->stop();
}

void IdleDeadline::arm(qint64 now)
{
    m_armed = now;
    m_timer->start(m_interval);
}

void IdleDeadline::expire()
{
    const qint64 now = clock();
    const qint64 rest = m_last + m_interval - now;
    // Due only once the whole interval has passed since the last touch, so
    // even a rest of one millisecond is waited for.
    if (rest > 0) {
        m_armed = m_last;
        m_timer->start(int(rest));
        return;
    }
    // `due` may stop the deadline or touch it again.
    if (m_repeating)
        arm(now);
    else
        m_timer->stop();
    m_due();
}
