#ifndef LEVELCLOCK_H
#define LEVELCLOCK_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// When the seconds since the last signal level move on, in milliseconds of a
// monotonic clock. A tick comes a whole interval after the level or up to a
// twentieth later (the accuracy of a coarse timer), never earlier: so a level
// that arrives on time, as a device sends one each second, keeps the tick
// from coming at all. A level that follows the previous one closely leaves
// the tick where it is, so a fast stream does not set a timer per level.
struct LevelTicks
{
    // The next tick; negative while none is due.
    qint64 due = -1;

    // A level arrived at `now`; true when the tick has moved.
    bool level(qint64 now, int interval);
    // The tick due has come at `now`; the next one follows an interval later.
    void ticked(qint64 now, int interval);
};

// The window's one-second display timer ("Datenupdate vor"): restart() takes
// each level (the window's new_data signal), tick() counts a second.
class LevelClock : public QObject
{
    Q_OBJECT

public:
    explicit LevelClock(QObject *parent = nullptr);

    // The timer that waits for the next tick.
    const QTimer *timer() const { return &m_timer; }

public slots:
    void restart(int interval_ms);

signals:
    void tick();

private:
    void arm();
    void expired();

    QTimer m_timer;
    QElapsedTimer m_clock;
    LevelTicks m_ticks;
    int m_interval = 1000;
};

#endif
