#ifndef SERIALCHOICES_H
#define SERIALCHOICES_H

#include <QList>
#include <QString>
#include <QStringList>

// The serial choices that the connection dialogs offer.

// The rate names of the table and, behind them, a configured rate that the
// table lacks: OK then keeps it (and the link refuses it openly) instead of
// switching to the first name unnoticed.
QStringList baud_rate_choices(const QString &configured);

// A port as the system enumerates it: its name ("ttyUSB0") and its location
// ("/dev/ttyUSB0").
struct SerialPortName
{
    QString name;
    QString location;
};

// One entry per port, in enumeration order. The port the configuration
// names, by its name or by its location, is offered in the configured form;
// one that is not enumerated (a pseudo-terminal, an unplugged adapter) comes
// last.
QStringList serial_port_choices(const QList<SerialPortName> &ports, const QString &configured);

#endif
