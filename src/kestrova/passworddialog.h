#ifndef PASSWORDDIALOG_H
#define PASSWORDDIALOG_H

#include "ui_passworddialog.h"

#include <QDialog>

// Asks for the extended mode's password. exec() returns PasswordRight,
// PasswordWrong or Cancelled: a cancel is not Rejected (0), which means a
// wrong password here.
class Passworddialog : public QDialog
{
    Q_OBJECT

public:
    enum Result
    {
        PasswordRight = 1,
        PasswordWrong = 0,
        Cancelled = -1
    };

    explicit Passworddialog(QWidget *parent = nullptr);
    ~Passworddialog() override;

    void set_reference_hash(const QString &hash);
    QString get_hash(const QString &text) const;

    Ui_Passworddialog ui;

private slots:
    void check_passwd();
    void reject() override;
};

#endif
