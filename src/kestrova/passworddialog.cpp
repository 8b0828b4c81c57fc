#include "passworddialog.h"

#include "passwordhash.h"

namespace {

// The hash that a typed password must match, shared by all instances.
QString reference_hash;

} // namespace

Passworddialog::Passworddialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    ui.password->setEchoMode(QLineEdit::Password);
    ui.password->setFocus();
    // After the form's own connections: check_passwd sets the final result.
    connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &Passworddialog::check_passwd);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &Passworddialog::reject);
}

Passworddialog::~Passworddialog() = default;

void Passworddialog::set_reference_hash(const QString &hash)
{
    reference_hash = hash;
}

QString Passworddialog::get_hash(const QString &text) const
{
    return password_hash(text);
}

void Passworddialog::check_passwd()
{
    done(get_hash(ui.password->text()) == reference_hash ? PasswordRight : PasswordWrong);
}

void Passworddialog::reject()
{
    done(Cancelled);
}
