#ifndef REPAINTTHROTTLE_H
#define REPAINTTHROTTLE_H

class QWidget;

// Paints `window` at most once per `interval_ms`: a burst of received
// sentences changes many widgets, and each datagram would otherwise cost a
// repaint and a flush of the whole window. What changed between two paints
// is painted together, at most one interval late; widget states change at
// once as before, only the pixels wait. Lives as long as the window.
void throttle_repaints(QWidget *window, int interval_ms = 16);

#endif
