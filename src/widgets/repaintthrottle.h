#ifndef REPAINTTHROTTLE_H
#define REPAINTTHROTTLE_H

class QWidget;

// When a main window paints what changed. Widget states change at once as
// before; only the pixels wait.
namespace RepaintTiming {

// The answer to the user's own action (input to the window) is painted at
// once, at most once per this many ms.
constexpr int answer_interval = 16;
// What changes while changes keep coming (a status cycle delivered datagram
// by datagram, or fast) is gathered: it is painted at the first turn of the
// event loop at least half this long after the first change, and at the
// latest this long after it.
constexpr int gather_interval = 100;
// A change after this long without one is painted at once, as is any change
// this long after the user's last input to the window.
constexpr int quiet_interval = 500;

} // namespace RepaintTiming

// Paints `window` as RepaintTiming says: a burst of received sentences or a
// cycle spread over the second changes many widgets, and each datagram would
// otherwise cost a repaint and a flush of the whole window. Lives as long as
// the window.
void throttle_repaints(QWidget *window);

// `widget` has just changed with the window's own clock (the seconds
// counter), not with data: the paint it asks for waits for nothing, unless a
// paint is held already, and no change that follows waits for it.
void clock_changed(const QWidget *widget);

#endif
