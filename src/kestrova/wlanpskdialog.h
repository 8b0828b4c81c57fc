#ifndef WLANPSKDIALOG_H
#define WLANPSKDIALOG_H

#include "ui_wlanpskdialog.h"

#include <QDialog>

// Asks for the pre-shared key of a WPA-PSK network.
class wlanpskdialog : public QDialog
{
    Q_OBJECT

public:
    explicit wlanpskdialog(QWidget *parent = nullptr);
    ~wlanpskdialog() override;

    Ui_wlanpskdialog ui;

signals:
    void request_psk(const QString &key);

private slots:
    void accept() override;
};

#endif
