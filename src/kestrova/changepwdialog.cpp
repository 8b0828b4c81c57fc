#include "changepwdialog.h"

#include "passwordhash.h"

namespace {

// The hash of the current password, shared by all instances.
QString reference_hash;

} // namespace

changepwdialog::changepwdialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    for (QLineEdit *edit : {ui.password1, ui.password2, ui.password3})
        edit->setEchoMode(QLineEdit::Password);
    ui.password1->setFocus();
    // After the form's own connections: check_passwd sets the final result.
    connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &changepwdialog::check_passwd);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &changepwdialog::reject);
}

changepwdialog::~changepwdialog() = default;

void changepwdialog::set_reference_hash(const QString &hash)
{
    reference_hash = hash;
}

QString changepwdialog::get_hash(const QString &text) const
{
    return password_hash(text);
}

void changepwdialog::check_passwd()
{
    const QString new_password = ui.password2->text();
    if (get_hash(ui.password1->text()) != reference_hash) {
        done(OldPasswordWrong);
    } else if (new_password != ui.password3->text()) {
        done(RepetitionDiffers);
    } else if (new_password.isEmpty()) {
        // An empty password would leave the extended mode unguarded.
        done(NewPasswordEmpty);
    } else if (!is_latin1(new_password)) {
        // Such characters would all hash as "?".
        done(NewPasswordNotLatin1);
    } else {
        emit request_change_hash(get_hash(new_password));
        done(Changed);
    }
}

void changepwdialog::reject()
{
    done(Cancelled);
}
