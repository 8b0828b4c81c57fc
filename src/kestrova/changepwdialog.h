#ifndef CHANGEPWDIALOG_H
#define CHANGEPWDIALOG_H

#include "ui_changepwdialog.h"

#include <QDialog>

// Changes the extended mode's password: the old one, the new one and its
// repetition. On success it emits the new hash before it closes.
class changepwdialog : public QDialog
{
    Q_OBJECT

public:
    // What exec() returns. The old password is tested first, then the
    // repetition, then the new password itself.
    enum Result
    {
        Changed = 1,
        Cancelled = 0,
        RepetitionDiffers = -1,
        OldPasswordWrong = -2,
        NewPasswordEmpty = -3,
        NewPasswordNotLatin1 = -4
    };

    explicit changepwdialog(QWidget *parent = nullptr);
    ~changepwdialog() override;

    void set_reference_hash(const QString &hash);
    QString get_hash(const QString &text) const;

    Ui_changepwdialog ui;

signals:
    void request_change_hash(const QString &new_hash);

private slots:
    void check_passwd();
    void reject() override;
};

#endif
