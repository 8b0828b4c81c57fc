#ifndef CONNECTIONFORM_H
#define CONNECTIONFORM_H

#include "configwriter.h"
#include "serialchoices.h"

#include <QList>
#include <QSerialPortInfo>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

// What the connection dialogs of both programs do alike.

// A line edit that must hold an address or a port (1 to 65535); `name` is
// how the box calls it.
struct ConnectionField
{
    QLineEdit *edit;
    const char *name;
    bool address;
};

// A field's text as it is used and stored: without surrounding blanks.
QString field_text(const QLineEdit *edit);

// Checks the fields in order. The first wrong one is named in a critical
// box "Fehler", gets the focus and is selected; then the result is false.
bool check_connection_fields(QWidget *dialog, const QList<ConnectionField> &fields);

// "Änderungen speichern": refused with a box while the configuration had
// errors at start; otherwise `header`'s section of config.txt is rewritten
// (atomically, Latin-1, every other byte kept), and a file that cannot be
// read or written or lacks the section is reported in a box. True when the
// settings were saved (the save button is then disabled); after a failure the
// user may try again.
bool save_connection_settings(QWidget *dialog, bool config_works, const QString &header,
                              const QList<ConnectionField> &fields,
                              const QList<ConfigChange> &changes);

// Appends the system's serial ports to `box` (the configured one offered
// too) and returns the enumeration.
QList<QSerialPortInfo> add_serial_ports(QComboBox *box, const QString &configured);

// Seam for tests: when set, it stands for the system's enumeration.
extern std::function<QList<SerialPortName>()> serial_port_enumeration;

#endif
