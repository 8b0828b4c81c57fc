#ifndef DEBUGLOG_H
#define DEBUGLOG_H

#include <QLoggingCategory>

// Every debug-window entry is mirrored here as an info message, so a terminal
// or a test can follow what the debug window shows once the category is
// enabled (QT_LOGGING_RULES="kestrova.debugwindow.info=true"); it is off by
// default.
Q_DECLARE_LOGGING_CATEGORY(lcDebugWindow)

#endif
