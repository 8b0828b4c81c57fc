#ifndef WLANUNPWDIALOG_H
#define WLANUNPWDIALOG_H

#include "ui_wlanunpwdialog.h"

#include <QDialog>

// Asks for user name and password of a WPA-EAP network.
class wlanunpwdialog : public QDialog
{
    Q_OBJECT

public:
    explicit wlanunpwdialog(QWidget *parent = nullptr);
    ~wlanunpwdialog() override;

    Ui_wlanunpwdialog ui;

signals:
    void request_unpw(const QString &un, const QString &pw);

private slots:
    void accept() override;
};

#endif
