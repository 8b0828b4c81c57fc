#ifndef SYSTEMTRAY_H
#define SYSTEMTRAY_H

#include <QString>

#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace SystemTray {

// Seam for tests: unset asks the platform whether there is a system tray.
inline std::optional<bool> available_override;
bool available();

// The tray icon of `window` with its context menu: `open`, a separator and
// `close`. Both are children of the window; the icon is not shown yet.
QSystemTrayIcon *create(QWidget *window, QAction *open, QAction *close, QMenu **menu);

// Closing the main window hides it to the tray, with the balloon when
// `bubble` is on. False when there is no visible tray icon to come back
// through: then the window must really close.
bool hide_to_tray(QWidget *window, QSystemTrayIcon *tray, bool bubble, const QString &title);

} // namespace SystemTray

#endif
