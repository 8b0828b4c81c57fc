/*
 * Guards an extended mode behind a password whose hash is kept in cfg.pw_hash and written through
 * QSettings. open_passworddialog enters or leaves the mode from the menu check, seeding the hash
 * from cfg.default_pw when none is set; enter_extended_mode shows the GPIO output box and adds the
 * password-change and always-extended actions. change_password repeats a dialog whose hash
 * requests land in cfg through change_hash, then store_pw_hash writes the result.
 */
#include "kestrova.h"

#include "changepwdialog.h"
#include "collapsiblebox.h"
#include "passworddialog.h"
#include "passwordhash.h"

#include <QMenu>
#include <QSettings>

void kestrova::open_passworddialog(bool check)
{
    // Unchecking hides the box and removes both actions; the change-password action is deleted and
    // nulled, which set_extended reads as the mode being off.
    if (!check) {
        box_gpioout->hide();
        menuExtras->removeAction(action_change_password);
        menuExtras->removeAction(action_always_extended);
        delete action_change_password;
        action_change_password = nullptr;
        // Leaving the mode also ends "always open it".
        action_always_extended->setChecked(false);
        return;
    }

    if (cfg.pw_hash.isEmpty()) {
        // The hash of the empty text would open the mode to anyone.
        if (cfg.default_pw.isEmpty()) {
            actionErweitert->setChecked(false);
            message_box(QMessageBox::Information, tr("erweiteter Modus"),
                        tr("Kein Passwort konfiguriert.\nBitte default_pw in der "
                           "Konfigurationsdatei setzen."));
            return;
        }
        // The default password seeds the hash, which is saved at once; a failed save still leaves
        // it in cfg for this run.
        cfg.pw_hash = password_hash(cfg.default_pw);
        store_pw_hash();
    }

    // A wrong password asks again, until the right one or a cancel.
    for (;;) {
        Passworddialog dialog(this);
        dialog.set_reference_hash(cfg.pw_hash);
        const int result = dialog.exec();
        if (result == Passworddialog::PasswordRight) {
            enter_extended_mode();
            return;
        }
        // Any result other than right or wrong, such as a cancel, unchecks the menu entry.
        if (result != Passworddialog::PasswordWrong) {
            actionErweitert->setChecked(false);
            return;
        }
    }
}

void kestrova::enter_extended_mode()
{
    box_gpioout->show();
    // A fresh action is created on each entry, while the always-extended action is only re-added;
    // UniqueConnection keeps repeated entries from connecting set_extended twice.
    action_change_password = new QAction(tr("Passwort ändern"), this);
    connect(action_change_password, &QAction::triggered, this, &kestrova::change_password);
    menuExtras->addAction(action_change_password);
    action_always_extended->setCheckable(true);
    connect(action_always_extended, &QAction::triggered, this, &kestrova::set_extended,
            Qt::UniqueConnection);
    menuExtras->addAction(action_always_extended);
}

void kestrova::set_extended(bool check)
{
    // The mode is on exactly while its "Passwort ändern" action exists.
    if (check && !action_change_password)
        enter_extended_mode();
}

void kestrova::change_password()
{
    // A refused change offers the dialog again.
    for (;;) {
        changepwdialog dialog(this);
        connect(&dialog, &changepwdialog::request_change_hash, this, &kestrova::change_hash);
        dialog.set_reference_hash(cfg.pw_hash);
        QString refused;
        switch (dialog.exec()) {
        case changepwdialog::Changed:
            // Only writing happens here: cfg.pw_hash holds whatever change_hash last set, and the
            // success box appears only if the write succeeded.
            if (store_pw_hash())
                message_box(QMessageBox::Information, tr("Passwort ändern"),
                            tr("Passwort wurde erfolgreich geändert"));
            return;
        case changepwdialog::RepetitionDiffers:
            refused = tr("Passwortwiederholung stimmt nicht überein");
            break;
        case changepwdialog::OldPasswordWrong:
            refused = tr("Passwort falsch");
            break;
        case changepwdialog::NewPasswordEmpty:
            refused = tr("Das neue Passwort darf nicht leer sein");
            break;
        case changepwdialog::NewPasswordNotLatin1:
            refused = tr("Das Passwort darf nur Zeichen aus Latin-1 enthalten");
            break;
        // Any other result counts as a cancel and ends the loop.
        default:
            message_box(QMessageBox::Information, tr("Passwort ändern"),
                        tr("Passwort ändern abgebrochen"));
            return;
        }
        // Each refusal shows its reason, then the loop opens a fresh dialog.
        message_box(QMessageBox::Critical, tr("Fehler"), refused);
    }
}

void kestrova::change_hash(const QString &new_hash)
{
    cfg.pw_hash = new_hash;
}

bool kestrova::store_pw_hash()
{
    // Written at once and to the end: a crash after a change must not bring
    // the old password back.
    QSettings settings(QStringLiteral("Brunsel"), QStringLiteral("Kestrova"));
    settings.setValue(QStringLiteral("pw"), cfg.pw_hash);
    settings.sync();
    // sync forces the write now, so status() reports whether it reached storage; on error the hash
    // lives only in cfg.
    if (settings.status() == QSettings::NoError)
        return true;
    write_debug_window(tr("Passwort konnte nicht gespeichert werden: ") + settings.fileName());
    message_box(QMessageBox::Critical, tr("Fehler"),
                tr("Das Passwort konnte nicht gespeichert werden.\nEs gilt nur bis zum "
                   "Programmende."));
    return false;
}
