#include "systemtray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace SystemTray {

bool available()
{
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

bool hide_to_tray(QWidget *window, QSystemTrayIcon *tray, bool bubble, const QString &title)
{
    if (!available() || !tray || !tray->isVisible())
        return false;
    if (bubble)
        tray->showMessage(title, QObject::tr("Programm wird weiterhin ausgeführt"),
                          QSystemTrayIcon::Information, 10000);
    window->hide();
    return true;
}

} // namespace SystemTray
