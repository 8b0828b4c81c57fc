#ifndef DATAFILEDIALOG_H
#define DATAFILEDIALOG_H

#include "ui_datafiledialog.h"

#include <QDialog>

// Options of the data file: on or off, its path and its interval.
class datafiledialog : public QDialog
{
    Q_OBJECT

public:
    explicit datafiledialog(QWidget *parent = nullptr);

    void set_values(bool on, const QString &path, int interval);

    Ui_datafiledialog ui;

signals:
    void request_df_change(bool turn_on_df, const QString &df_path, int df_interval);

private slots:
    void get_save_path();
    void return_data();
};

#endif
