#ifndef DEBUGLOG_H
#define DEBUGLOG_H

#include <QLoggingCategory>

// Every debug-window entry is mirrored here, so a terminal or a test can
// follow what the debug window shows.
Q_DECLARE_LOGGING_CATEGORY(lcDebugWindow)

#endif
