#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

class QMainWindow;
class QWidget;

// Moves `window` beside `main` and shows, raises and activates it: right of
// the main window, 20 pixels away, when it then still ends 20 pixels inside
// the desktop (the union of all screens), otherwise left of it.
void place_beside(const QWidget *main, QWidget *window);

// Shows or hides a panel of `window`'s central layout. Hiding shrinks the
// fixed-size window at once.
void show_panel(QMainWindow *window, QWidget *panel, bool on);

// Shows, raises and activates `window` (a click on the tray icon).
void bring_to_front(QWidget *window);

// The main window's place at start, after its remembered position, checked
// with the window's fixed size (its layout is run first; until then it has
// the form's size): the
// configured fixed position when `fixed`, with `pos_x` and `pos_y` first
// pulled back so that the window stays on the desktop (and above a 40 pixel
// task bar; the corrected values are kept). A window whose centre then lies
// on no screen (a position from another desktop) goes to the top left of
// the primary screen, where the user can reach it.
void move_to_start_position(QWidget *window, bool fixed, int &pos_x, int &pos_y);

#endif
