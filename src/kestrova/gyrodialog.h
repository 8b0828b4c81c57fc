#ifndef GYRODIALOG_H
#define GYRODIALOG_H

#include "ui_gyrodialog.h"

#include <QDialog>

// Asks the fitter to confirm that the vehicle is ready for a gyro
// calibration; "ok" is offered only while all three conditions are ticked.
class gyrodialog : public QDialog
{
    Q_OBJECT

public:
    explicit gyrodialog(QWidget *parent = nullptr);

    Ui_gyrodialog ui;

private slots:
    void enable_gyro_button();
};

#endif
