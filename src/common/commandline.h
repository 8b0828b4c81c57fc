#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include "config.h"

#include <QStringList>

// Applies the options "-di", "-uip", "-uport", "-devip", "-tport", "-sport",
// "-baud" and "-snmp" to the configuration. Every element that has a
// successor is tested as an option, the program path at position 0 and
// consumed values included; a later occurrence wins. Values that do not
// parse are ignored silently; a port outside 1..65535 is refused with a line
// for the debug window in `debugLines`.
void apply_command_line(const QStringList &args, SharedConfig &config,
                        QStringList *debugLines = nullptr);

#endif
