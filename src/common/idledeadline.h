#ifndef IDLEDEADLINE_H
#define IDLEDEADLINE_H

#include <QObject>

#include <functional>

class QTimer;

// A deadline that moves with activity: it is due once `interval` ms have
// passed without touch(). A stream touches it for every sentence, so a touch
// only notes the time; the one timer is restarted at most twice per interval,
// and when it fires before the deadline it is armed again for the rest.
class IdleDeadline : public QObject
{
    Q_OBJECT

public:
    IdleDeadline(int interval, std::function<void()> due, QObject *parent = nullptr);

    // Activity now: the deadline is `interval` ms from here. Arms the timer
    // when it is not running.
    void touch();
    void stop();
    // Applies from the next touch().
    void setInterval(int interval) { m_interval = interval; }
    // Due again after each further interval without a touch, until stopped.
    void setRepeating(bool repeating) { m_repeating = repeating; }
    QTimer *timer() const { return m_timer; }

    // The timer's step: calls `due` when the deadline has passed, else arms
    // the timer for the rest.
    void expire();

    // Monotonic milliseconds, as `clock` reads them (a seam for tests).
    static qint64 monotonic_clock();
    static qint64 (*clock)();

private:
    void arm(qint64 now);

    QTimer *m_timer;
    std::function<void()> m_due;
    int m_interval;
    bool m_repeating = false;
    qint64 m_last = 0;  // the last touch
    qint64 m_armed = 0; // when the timer was last started for a whole interval
};

#endif
