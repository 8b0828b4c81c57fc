#include "kestrova.h"

#include "configwriter.h"
#include "datafile.h"
#include "datafiledialog.h"

#include <QDateTime>
#include <QTimer>

void kestrova::open_datafiledialog()
{
    datafiledialog dialog(this);
    connect(&dialog, &datafiledialog::request_df_change, this, &kestrova::change_dfoptions);
    dialog.setWindowTitle(tr("Datenfile abspeichern"));
    dialog.set_values(df_status, df_path, df_interval);
    dialog.exec();
    // Triggering the checkable action toggled it; it shows the state instead.
    actionDatafile->setChecked(df_status);
}

void kestrova::start_df_writing()
{
    if (df_status) {
        update_df();
        // A zero interval would spin.
        emit df_started(qBound(ShortestDataFileInterval, df_interval, LongestDataFileInterval) *
                        1000);
    } else if (df_timer->isActive()) {
        df_timer->stop();
    }
}

void kestrova::update_df()
{
    stamp_data_file(df_fields, QDateTime::currentDateTime());
    if (write_file_atomically(df_path, data_file_content(df_fields))) {
        df_write_failed = false;
        return;
    }
    // Later ticks of the same failure stay silent.
    if (df_write_failed)
        return;
    df_write_failed = true;
    status_box(QStringLiteral("datafile"), QMessageBox::Information, DataFileFailedTitle,
               DataFileFailedText);
}

void kestrova::change_dfoptions(bool turn_on_datafile, const QString &path, int interval)
{
    df_status = turn_on_datafile;
    df_path = path;
    df_interval = interval;
    // New options are a new attempt: its failure is reported again.
    df_write_failed = false;
    emit df_changed();
}

void kestrova::init_df_fields(int width)
{
    pad_data_file_keys(df_fields, width);
}

void kestrova::set_df_value(int index, const QString &value)
{
    set_data_file_value(df_fields, index, value);
}
