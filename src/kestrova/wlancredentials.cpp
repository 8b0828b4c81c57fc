#include "wlancredentials.h"

#include "wlanreplies.h"

#include <QCoreApplication>
#include <QMessageBox>

bool credential_accepted(QWidget *dialog, const QString &value, const QString &what)
{
    QString reason;
    switch (credential_problem(value)) {
    case CredentialProblem::None:
        return true;
    case CredentialProblem::ControlCharacter:
        reason = QCoreApplication::translate("wlan", " darf keine Steuerzeichen enthalten");
        break;
    case CredentialProblem::NotLatin1:
        reason = QCoreApplication::translate("wlan", " darf nur Zeichen aus Latin-1 enthalten");
        break;
    }
    QMessageBox::critical(dialog, QCoreApplication::translate("wlan", "Fehler"), what + reason);
    return false;
}
