/*
 * Runs gyro calibration and the orientation displays. start_gyrocontrol sends the calibration
 * command once the user confirms, and handle_gyro_reply keeps any position a reply carries and,
 * when the calibration is saved, shows it in a reused orientation dialog. set_ori_panel compares
 * the calibrated with the actual mounting position in its own panel, and show_ori_picture loads
 * each picture file only once into ori_pictures.
 */
#include "kestrova.h"

#include "drcontrol.h"
#include "gyrodialog.h"
#include "mountingposition.h"
#include "orientation.h"

#include <QStatusBar>
#include <QTimer>

void kestrova::start_gyrocontrol()
{
    // Nobody should confirm the conditions for a command that cannot leave.
    if (!device_link_up()) {
        refuse_without_link();
        return;
    }
    gyrodialog dialog(this);
    // A cancelled dialog ends here with nothing sent.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The link may have gone while the dialog was open.
    if (!device_link_up()) {
        refuse_without_link();
        return;
    }
    // A failed send leaves the status bar as it was.
    if (!send_device_command(QStringLiteral("SHELL: gyro")))
        return;
    // The message stays for gyro_message_interval milliseconds unless handle_gyro_reply clears it
    // first.
    Ui_Form::statusBar->showMessage(QStringLiteral("  Lagekalibrierung wird durchgeführt..."),
                                    gyro_message_interval);
}

void kestrova::open_orientation()
{
    // Raised by a reply: shown without waiting for the user, and a later
    // result takes the place of one still open.
    if (!orientation_dialog) {
        orientation_dialog = new orientation(this);
        // The dialog deletes itself when closed; while it stays open, each new result reuses it.
        orientation_dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    // gyro_position is the last position handle_gyro_reply took from a reply.
    orientation_dialog->set_orientation_picture(gyro_position);
    orientation_dialog->show();
    // raise brings a dialog that is already open above other windows.
    orientation_dialog->raise();
}

void kestrova::get_orientation()
{
    send_device_command(QStringLiteral("SHELL: orientation"));
}

void kestrova::close_orientation()
{
    ori_timer->stop();
    ori_widget->close();
}

void kestrova::update_esfsettings()
{
    send_device_command(EsfSettingsCommand);
}

void kestrova::handle_gyro_reply(const QString &reply)
{
    // Only a reply that carries a position replaces gyro_position, so a result without one opens
    // the dialog with the position stored before.
    if (gyro_reply_has_position(reply))
        gyro_position = reply;
    // Every outcome except None clears the calibration message from the status bar.
    switch (gyro_result(reply)) {
    case GyroResult::Saved:
        Ui_Form::statusBar->clearMessage();
        open_orientation();
        break;
    case GyroResult::CalibrationError:
        Ui_Form::statusBar->clearMessage();
        // The first argument names the box, as in reboot_reply, where a repeated notice still
        // shows only one box.
        status_box(QStringLiteral("gyro_calibration_error"), QMessageBox::Critical,
                   tr("Gyrocontrol"),
                   tr("Fehler:\nKalibrierung konnte nicht durchgeführt werden.\nDer Tarvolin hat "
                      "keine gültige Lage oder liegt nicht ruhig."));
        break;
    case GyroResult::NoGyrocontrol:
        Ui_Form::statusBar->clearMessage();
        status_box(QStringLiteral("gyro_v2"), QMessageBox::Critical, tr("Gyrocontrol"),
                   tr("Fehler:\nGerät ist vom Typ V2. Die Lagekalbrierung muss manuell über die "
                      "die DIP Switches durchgeführt werden"));
        break;
    case GyroResult::None:
        break;
    }
}

void kestrova::set_ori_panel(const QString &calibrated, const QString &actual)
{
    const ActualPosition position = actual_position(actual);
    // Without a sensor only the notice appears; the panel is neither filled nor opened.
    if (position == ActualPosition::NoSensor) {
        status_box(QStringLiteral("no_dead_reckoning"), QMessageBox::Information, tr("Fehler"),
                   tr("kein Dead Reckoning vorhanden"));
        return;
    }
    // All five notes start hidden so that notes from an earlier call do not stay on.
    for (QLabel *label :
         {ori_form.label_5, ori_form.label_6, ori_form.label_7, ori_form.label_8, ori_form.label_9})
        label->hide();
    emit ori_start(5000);
    show_ori_picture(ori_form.pic_1, calibrated);
    // With no valid actual position, labels 5 to 7 explain it and the second picture shows
    // NoPicture.
    if (position == ActualPosition::NoValid) {
        for (QLabel *label : {ori_form.label_5, ori_form.label_6, ori_form.label_7})
            label->show();
        show_ori_picture(ori_form.pic_2, NoPicture);
    } else {
        show_ori_picture(ori_form.pic_2, actual);
        // Differing codes show labels 8 and 9 in red; equal codes leave them hidden.
        if (calibrated != actual) {
            const QString red = QStringLiteral("QLabel {color : red; }");
            for (QLabel *label : {ori_form.label_8, ori_form.label_9}) {
                // The style sheet is set only when it differs, since setting it again restyles the
                // label.
                if (label->styleSheet() != red)
                    label->setStyleSheet(red);
                label->show();
            }
        }
    }
    ori_widget->show();
}

void kestrova::show_ori_picture(QLabel *label, const QString &position)
{
    const QString file = mounting_picture_file(position);
    // Each file becomes a QPixmap once; later calls reuse the cached one, also when loading failed
    // and left a null pixmap.
    auto cached = ori_pictures.constFind(file);
    if (cached == ori_pictures.constEnd())
        cached = ori_pictures.insert(file, QPixmap(file));
    // The same picture again repaints nothing.
    if (label->pixmap().cacheKey() != cached->cacheKey())
        label->setPixmap(*cached);
}
