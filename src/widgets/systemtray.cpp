/*
 * Builds the tray icon with its menu and decides what closing the main window does. The window
 * closes while quitting, the program quits when no tray can bring the window back, and otherwise
 * the window hides to the tray. A filter on the application sets the caller's quitting flag, which
 * close_to_tray then reads.
 */
#include "systemtray.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace SystemTray {

bool available()
{
    // A set override is returned as it is, true or false, so tests need no real tray.
    if (available_override)
        return *available_override;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QSystemTrayIcon *create(QWidget *window, QAction *open, QAction *close, QMenu **menu)
{
    *menu = new QMenu(window);
    (*menu)->addAction(open);
    (*menu)->addSeparator();
    (*menu)->addAction(close);
    auto *tray = new QSystemTrayIcon(window);
    tray->setContextMenu(*menu);
    return tray;
}

bool close_to_tray(QWidget *window, QCloseEvent *event, QSystemTrayIcon *tray, bool quitting,
                   bool bubble, const std::function<void()> &balloon,
                   const std::function<void()> &quit)
{
    if (quitting) {
        event->accept();
        return false;
    }
    if (!available() || !tray || !tray->isVisible()) {
        // Nothing could bring the window back.
        event->accept();
        quit();
        return false;
    }
    // Visibility is read before the hide, so closing a window that is already hidden gives no
    // balloon.
    if (window->isVisible() && bubble)
        balloon();
    window->hide();
    // Ignoring the event keeps the window alive, reachable again through the tray menu.
    event->ignore();
    return true;
}

void show_balloon(QSystemTrayIcon *tray, const QString &title)
{
    // The 10000 ms timeout is a hint the platform may shorten or ignore.
    tray->showMessage(title, QObject::tr("Programm wird weiterhin ausgeführt"),
                      QSystemTrayIcon::Information, 10000);
}

namespace {

class QuitWatch : public QObject
{
public:
    QuitWatch(QObject *owner, bool &quitting) : QObject(owner), m_quitting(quitting)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the application's own Quit event sets the flag. Returning false lets the event go
        // on, so quitting proceeds.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            m_quitting = true;
        return false;
    }

private:
    // The caller's flag is written through this reference, so the flag must outlive the watch.
    bool &m_quitting;
};

} // namespace

void watch_for_quit(QObject *owner, bool &quitting)
{
    // Parented to `owner`, which deletes it, and a destroyed filter is taken off the application.
    new QuitWatch(owner, quitting);
}

} // namespace SystemTray
