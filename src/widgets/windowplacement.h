#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

class QWidget;

// Moves `window` beside `main` and shows, raises and activates it: right of
// the main window, 20 pixels away, when it then still ends 20 pixels inside
// the desktop (the union of all screens), otherwise left of it.
void place_beside(const QWidget *main, QWidget *window);

// Shows, raises and activates `window` (a click on the tray icon).
void bring_to_front(QWidget *window);

// The configured fixed position: `pos_x` and `pos_y` are first pulled back
// so that the window stays on the desktop (and above a 40 pixel task bar),
// then the window is moved there. The corrected values are kept.
void move_to_fixed_position(QWidget *window, int &pos_x, int &pos_y);

// A window whose centre lies on no screen (a remembered position from
// another desktop) is moved to the top left of the primary screen.
void keep_on_screen(QWidget *window);

#endif
