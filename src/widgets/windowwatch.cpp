/*
 * Reports a window's non-spontaneous hides to a callback, through an event filter object parented
 * to that window.
 */
#include "windowwatch.h"

#include <QEvent>
#include <QWidget>

namespace {

class HideWatch : public QObject
{
public:
    HideWatch(QWidget *window, std::function<void()> hidden)
        : QObject(window), hidden(std::move(hidden))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window system minimizing a window sends a spontaneous hide.
        if (event->type() == QEvent::Hide && !event->spontaneous())
            hidden();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> hidden;
};

} // namespace

void when_hidden(QWidget *window, std::function<void()> hidden)
{
    // The window owns the watcher as its parent, so it lives and dies with the window; each call
    // adds another watcher.
    new HideWatch(window, std::move(hidden));
}
