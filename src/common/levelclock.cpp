/*
 * Keeps a tick due time on a monotonic clock. A single-shot precise timer is re-armed for each due
 * time. restart() feeds levels into the due time, and expired() advances the due time by one
 * interval before emitting tick().
 */
#include "levelclock.h"

bool LevelTicks::level(qint64 now, int interval)
{
    // Example with an interval of 1000: a level at 5000 sets the due time to 6050. A level at 5040
    // then sees 6050 >= 6040 and leaves it.
    if (due >= now + interval)
        return false;
    due = now + interval + interval / 20;
    return true;
}

void LevelTicks::ticked(qint64 now, int interval)
{
    due += interval;
    // A program that was held up does not tick to catch up.
    if (due <= now)
        due = now + interval;
}

LevelClock::LevelClock(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LevelClock::expired);
    m_clock.start();
}

void LevelClock::restart(int interval_ms)
{
    m_interval = qMax(1, interval_ms);
    // A level that leaves the due time unchanged still arms a stopped timer.
    if (m_ticks.level(m_clock.elapsed(), m_interval) || !m_timer.isActive())
        arm();
}

void LevelClock::arm()
{
    // An overdue tick fires at once instead of getting a negative wait.
    m_timer.start(int(qMax<qint64>(0, m_ticks.due - m_clock.elapsed())));
}

void LevelClock::expired()
{
    m_ticks.ticked(m_clock.elapsed(), m_interval);
    arm();
    emit tick();
}
