#ifndef WLANCREDENTIALS_H
#define WLANCREDENTIALS_H

#include <QString>

class QWidget;

// True when `value` can be sent to the device as typed; otherwise says why
// in a box over `dialog` ("Das Passwort darf ...").
bool credential_accepted(QWidget *dialog, const QString &value, const QString &what);

#endif
