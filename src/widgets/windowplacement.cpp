/*
 * Places and shows top-level windows within the desktop's bounds, which come from the primary
 * screen's virtual geometry. The start position is clamped through references so the caller keeps
 * the corrected values, and a window left on no screen is pulled onto the primary screen.
 */
#include "windowplacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace {

QRect desktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no screen the area is an empty rectangle, so the bounds below count from zero.
    return screen ? screen->virtualGeometry() : QRect();
}

} // namespace

void place_beside(const QWidget *main, QWidget *window)
{
    const QRect area = desktop();
    const int desktop_right = area.x() + area.width();
    const QPoint main_pos = main->pos();
    const int w = window->width();
    // Example: desktop right edge 1920, main window at x 100 and 800 wide, window 600 wide: 1500
    // fits under 1880, so the window goes to x 920.
    if (main_pos.x() + main->width() + w <= desktop_right - 40)
        window->move(main_pos.x() + main->width() + 20, main_pos.y());
    else
        window->move(main_pos.x() - 20 - w, main_pos.y());
    bring_to_front(window);
}

void show_panel(QMainWindow *window, QWidget *panel, bool on)
{
    panel->setVisible(on);
    if (!on) {
        // The layout would take note of the hidden panel only on its next
        // pass, so that pass is run first.
        window->centralWidget()->layout()->activate();
        window->adjustSize();
    }
}

void bring_to_front(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void move_to_start_position(QWidget *window, bool fixed, int &pos_x, int &pos_y)
{
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    if (fixed) {
        const QRect area = desktop();
        const int w = window->width();
        const int h = window->height();
        if (pos_x > area.width() - w)
            pos_x = area.width() - w;
        if (pos_y >= area.height() - h - 39)
            pos_y = area.height() - h - 40;
        window->move(pos_x, pos_y);
    }
    // Checked after any clamp, so a clamped fixed position is tested as well.
    if (QGuiApplication::screenAt(window->geometry().center()))
        return;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        window->move(primary->availableGeometry().topLeft());
}
