/*
 * Builds the gyro calibration confirmation dialog: ticking or unticking any of the three boxes
 * re-evaluates whether "ok" may be pressed, and "ok" and "abbrechen" end the dialog as accepted or
 * rejected.
 */
#include "gyrodialog.h"

gyrodialog::gyrodialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    setWindowTitle(QStringLiteral("Gyrocontrol"));
    for (QCheckBox *box : {ui.gyrocb1, ui.gyrocb2, ui.gyrocb3})
        connect(box, &QCheckBox::toggled, this, &gyrodialog::enable_gyro_button);
    ui.gyro_ok->setText(QStringLiteral("ok"));
    // Starts disabled because no box is ticked yet; only enable_gyro_button turns it on.
    ui.gyro_ok->setEnabled(false);
    ui.gyro_cancel->setText(QStringLiteral("abbrechen"));
    connect(ui.gyro_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.gyro_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void gyrodialog::enable_gyro_button()
{
    // Unticking a condition takes the confirmation back.
    ui.gyro_ok->setEnabled(ui.gyrocb1->isChecked() && ui.gyrocb2->isChecked() &&
                           ui.gyrocb3->isChecked());
}
