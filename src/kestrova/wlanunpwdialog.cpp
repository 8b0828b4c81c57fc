/*
 * Asks for a user name and a hidden password; accept checks the name, then the password, and emits
 * request_unpw only when both pass, otherwise the dialog stays open.
 */
#include "wlanunpwdialog.h"

#include "wlancredentials.h"

wlanunpwdialog::wlanunpwdialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    ui.username->setFocus();
    ui.password->setEchoMode(QLineEdit::Password);
}

wlanunpwdialog::~wlanunpwdialog()
{
    // The password lives no longer than the dialog.
    ui.password->clear();
}

void wlanunpwdialog::accept()
{
    // || stops at the first failure, so only one error box opens at a time.
    if (!credential_accepted(this, ui.username->text(), tr("Der Username")) ||
        !credential_accepted(this, ui.password->text(), tr("Das Passwort")))
        return;
    emit request_unpw(ui.username->text(), ui.password->text());
    QDialog::accept();
}
