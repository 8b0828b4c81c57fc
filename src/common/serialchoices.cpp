/*
 * Builds the entry lists of the connection dialogs. A configured value is always kept among the
 * choices.
 */
#include "serialchoices.h"

#include "config.h"

QStringList baud_rate_choices(const QString &configured)
{
    // choices is a list of its own, so appending leaves the table unchanged.
    QStringList choices = BaudRateName;
    if (!configured.isEmpty() && !choices.contains(configured))
        choices.append(configured);
    return choices;
}

QStringList serial_port_choices(const QList<SerialPortName> &ports, const QString &configured)
{
    QStringList choices;
    bool offered = false;
    for (const SerialPortName &port : ports) {
        // An empty configuration never matches, so each port is then listed by its name.
        const bool named =
            !configured.isEmpty() && (port.name == configured || port.location == configured);
        choices.append(named ? configured : port.name);
        offered = offered || named;
    }
    if (!offered && !configured.isEmpty())
        choices.append(configured);
    return choices;
}
