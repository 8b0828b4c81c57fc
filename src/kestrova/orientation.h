#ifndef ORIENTATION_H
#define ORIENTATION_H

#include "ui_orientation.h"

#include <QDialog>

// Shows the mounting position that a gyro calibration has just stored.
class orientation : public QDialog
{
    Q_OBJECT

public:
    explicit orientation(QWidget *parent = nullptr);

    void set_orientation_picture(const QString &code);

    Ui_orientation ui;
    QString picture_file;
};

#endif
