/*
 * Asks for a network key in a hidden field; accept emits request_psk only after
 * credential_accepted passes the key, and otherwise leaves the dialog open.
 */
#include "wlanpskdialog.h"

#include "wlancredentials.h"

wlanpskdialog::wlanpskdialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    ui.psk->setEchoMode(QLineEdit::Password);
    ui.psk->setFocus();
}

wlanpskdialog::~wlanpskdialog()
{
    // The key lives no longer than the dialog.
    ui.psk->clear();
}

void wlanpskdialog::accept()
{
    if (!credential_accepted(this, ui.psk->text(), tr("Das Passwort")))
        return;
    emit request_psk(ui.psk->text());
    QDialog::accept();
}
