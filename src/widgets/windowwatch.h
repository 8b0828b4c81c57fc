#ifndef WINDOWWATCH_H
#define WINDOWWATCH_H

#include <functional>

class QWidget;

// Calls `hidden` whenever `window` is closed or hidden by the program or the
// user (its own buttons, the title bar, a close from anywhere). Minimizing
// does not count: the window is still there.
void when_hidden(QWidget *window, std::function<void()> hidden);

#endif
