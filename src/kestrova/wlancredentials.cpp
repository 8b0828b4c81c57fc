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
    // Without an event loop of its own: the dialog may be closed from outside
    // (a new link, the demo) while the box is open, and takes it along.
    auto *box =
        new QMessageBox(QMessageBox::Critical, QCoreApplication::translate("wlan", "Fehler"),
                        what + reason, QMessageBox::Ok, dialog);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return false;
}
