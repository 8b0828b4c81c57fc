#ifndef DRTEXT_H
#define DRTEXT_H

#include <QString>

class QLabel;
class QTextEdit;

// Shows one line of the device's dead-reckoning text in the page window.
// A page begins with the header "Sensor Data:" and holds at most 12 lines;
// `count` is the number of lines of the current page, the header included
// (0 before the first page). A line with "Sensor Data" but without "Used"
// starts a new page and is not shown itself.
void show_dr_line(QTextEdit *display, int &count, const QString &line);

// The sensor state of a "Sensor Failure" line: what follows its first ":"
// (the whole line without one), every ":" removed, is "-" when all is well:
// "Sensor:" and "Status ok" in green; anything else is shown as the fault in
// red under "Sensor Störung:".
void show_sensor_state(QLabel *caption, QLabel *state, const QString &line);

#endif
