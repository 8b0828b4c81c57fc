#include "repaintthrottle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

using namespace RepaintTiming;

class RepaintThrottle : public QObject
{
public:
    explicit RepaintThrottle(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(object_name));
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &RepaintThrottle::paintNow);
        window->installEventFilter(this);
        watchInput();
    }

    static constexpr const char *object_name = "repaintthrottle";

    // A widget that is not visible asks for no paint, and while a paint is
    // held Qt asks for no other: the held one shows the change.
    void clockChanged(const QWidget *widget)
    {
        if (widget->isVisible() && widget->updatesEnabled() && !m_timer.isActive())
            m_clock = true;
    }

protected:
    // Qt asks for a paint of the window's dirty regions with an UpdateRequest,
    // and asks no further until that one has been handled; one held back
    // here is sent again when its time has come.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window) {
            if (isUserAction(event))
                userActed();
            return false;
        }
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
            watchInput();
        if (event->type() != QEvent::UpdateRequest || m_passing)
            return false;
        return holdBack();
    }

private:
    static bool isUserAction(const QEvent *event)
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            return true;
        default:
            return event->isInputEvent();
        }
    }

    // Input reaches the window's children through its platform window.
    void watchInput()
    {
        QWindow *handle = m_window->windowHandle();
        if (!handle || handle == m_input)
            return;
        if (m_input)
            m_input->removeEventFilter(this);
        m_input = handle;
        handle->installEventFilter(this);
    }

    void userActed()
    {
        m_user.start();
        // What the action changes is painted once it has been handled.
        if (m_timer.isActive())
            m_timer.start(untilAnswer());
    }

    int untilAnswer() const
    {
        if (!m_painted.isValid())
            return 0;
        return int(qMax<qint64>(0, answer_interval - m_painted.elapsed()));
    }

    bool holdBack()
    {
        // The request the clock's change asked for (or found waiting): the
        // clock is no data, so it neither waits nor counts as a change.
        if (std::exchange(m_clock, false))
            return false;
        const bool user = m_user.isValid() && m_user.elapsed() < quiet_interval;
        const bool after_quiet = !m_changed.isValid() || m_changed.elapsed() >= quiet_interval;
        m_changed.start();
        if (user || after_quiet) {
            const int wait = untilAnswer();
            if (wait == 0) {
                m_painted.start();
                return false;
            }
            if (!m_timer.isActive())
                m_timer.start(wait);
            return true;
        }
        // Changes keep coming: the paint waits for the ones that follow.
        if (!m_timer.isActive()) {
            m_held.start();
            m_timer.start(gather_interval);
            m_turns =
                connect(QAbstractEventDispatcher::instance(thread()),
                        &QAbstractEventDispatcher::aboutToBlock, this, &RepaintThrottle::loopTurns);
        }
        return true;
    }

    // A turn of the event loop late enough in the wait paints, so that the
    // wake-up that brought the last values also shows them.
    void loopTurns()
    {
        if (m_held.elapsed() >= gather_interval / 2)
            paintNow();
    }

    void paintNow()
    {
        m_timer.stop();
        disconnect(m_turns);
        m_painted.start();
        m_changed.start();
        QEvent request(QEvent::UpdateRequest);
        m_passing = true;
        QCoreApplication::sendEvent(m_window, &request);
        m_passing = false;
    }

    QWidget *m_window;
    QPointer<QWindow> m_input;
    // The last paint, change and user input.
    QElapsedTimer m_painted;
    QElapsedTimer m_changed;
    QElapsedTimer m_user;
    // Since the first change of a gathered paint.
    QElapsedTimer m_held;
    QTimer m_timer;
    QMetaObject::Connection m_turns;
    bool m_passing = false;
    // The next paint request comes from the clock.
    bool m_clock = false;
};

} // namespace

void throttle_repaints(QWidget *window)
{
    new RepaintThrottle(window);
}

void clock_changed(const QWidget *widget)
{
    QObject *found = widget->window()->findChild<QObject *>(
        QLatin1String(RepaintThrottle::object_name), Qt::FindDirectChildrenOnly);
    if (auto *throttle = dynamic_cast<RepaintThrottle *>(found))
        throttle->clockChanged(widget);
}
