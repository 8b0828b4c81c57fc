/*
 * Edits the data-file options. set_values loads the current state, the path button fills the path
 * from a save-file chooser, and on accept request_df_change sends the checkbox, path and interval
 * together. The checkbox enables or disables the frame of the other fields.
 */
#include "datafiledialog.h"

#include "datafile.h"

#include <QFileDialog>

datafiledialog::datafiledialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    connect(ui.BoxDatafile, &QCheckBox::toggled, ui.FrameDatafile, &QWidget::setEnabled);
    connect(ui.ButtonPath, &QToolButton::clicked, this, &datafiledialog::get_save_path);
    // After the form's own connection, so the dialog is closed first.
    connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &datafiledialog::return_data);
}

void datafiledialog::set_values(bool on, const QString &path, int interval)
{
    ui.BoxDatafile->setChecked(on);
    ui.lineEditPath->setText(path);
    ui.spinBoxInterval->setValue(interval);
    // setChecked emits toggled only when the state changes, so a box that is already checked would
    // not enable the frame through the connection.
    if (on)
        ui.FrameDatafile->setEnabled(true);
}

void datafiledialog::get_save_path()
{
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Pfad angeben"), DataFileDefaultPath, QString());
    // A cancelled chooser keeps the path there was.
    if (!path.isEmpty())
        ui.lineEditPath->setText(path);
}

void datafiledialog::return_data()
{
    emit request_df_change(ui.BoxDatafile->isChecked(), ui.lineEditPath->text(),
                           ui.spinBoxInterval->value());
}
