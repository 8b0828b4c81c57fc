#ifndef SYSTEMTRAY_H
#define SYSTEMTRAY_H

#include <QString>

#include <functional>
#include <optional>

class QAction;
class QCloseEvent;
class QObject;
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

// Closing the main window (its closeEvent). While the application ends
// (`quitting`) the window just closes. Without a visible tray icon to come
// back through, closing ends the program through `quit`. Otherwise the
// window hides to the tray, with `balloon` when `bubble` is on and the window
// was really shown; then the result is true and the caller hides its
// auxiliary windows too.
bool close_to_tray(QWidget *window, QCloseEvent *event, QSystemTrayIcon *tray, bool quitting,
                   bool bubble, const std::function<void()> &balloon,
                   const std::function<void()> &quit);

// The balloon that says the program runs on in the tray.
void show_balloon(QSystemTrayIcon *tray, const QString &title);

// Sets `quitting` once the application is told to quit (also by the
// platform at session end): the windows that quitting closes must not hide
// to the tray. Watches as long as `owner` lives.
void watch_for_quit(QObject *owner, bool &quitting);

} // namespace SystemTray

#endif
