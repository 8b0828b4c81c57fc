#include "kestrova.h"

#include "datafile.h"
#include "drcontrol.h"
#include "signalpaint.h"

#include <QTimer>

void kestrova::set_dr_onoff(bool check)
{
    if (!device_link_up()) {
        refuse_without_link();
        // The box shows what it was before the click; so does dr_on.
        dr_onoff->setChecked(!check);
        return;
    }
    // Over TCP each further command follows the reply to the one before.
    const QStringList commands = road.kind() == LinkKind::Tcp
                                     ? QStringList{check ? EkfEnableCommand : EkfDisableCommand}
                                     : dr_switch_commands(check);
    // The switch itself could not leave (the link failed after the test):
    // the box and dr_on stay as they were.
    if (!send_device_command(commands.first())) {
        dr_onoff->setChecked(!check);
        return;
    }
    await_dr_switch_reply();
    dr_switch_by_user = true;
    dr_on = check;
    for (qsizetype i = 1; i < commands.size(); ++i)
        send_device_command(commands.at(i));
}

void kestrova::write_tcp_ekfon()
{
    if (road.kind() == LinkKind::Tcp)
        send_device_command(EkfOnCommand);
}

void kestrova::write_tcp_gps_save()
{
    if (road.kind() == LinkKind::Tcp)
        send_device_command(GpsSaveCommand);
}

void kestrova::reset_dr()
{
    send_device_command(DrResetCommand);
}

void kestrova::request_ekf_settings()
{
    send_device_command(EkfSettingsCommand);
}

void kestrova::analyze_ekf_reply(const QString &reply)
{
    switch (classify_ekf_reply(reply, ekf_msg_pending, gps_save_pending, replies_played())) {
    case EkfReply::EnabledYes:
        dr_state_reported(true);
        send_device_command(EkfOnCommand);
        set_dr_active();
        break;
    case EkfReply::EnabledNo:
        dr_state_reported(false);
        set_dr_inactive(tr("Aus"));
        break;
    case EkfReply::DrEnabled:
        gps_save_pending = true;
        ekf_msg_pending = true;
        await_dr_switch_reply();
        dr_switched_on = true;
        emit tcp_ekfon();
        break;
    case EkfReply::StatusMessageEnabled:
        ekf_msg_pending = false;
        await_dr_switch_reply();
        emit tcp_gps_save();
        break;
    case EkfReply::DrDisabled:
        gps_save_pending = true;
        await_dr_switch_reply();
        dr_switched_on = false;
        emit tcp_gps_save();
        break;
    case EkfReply::Saved:
        // The device's own word on the switch counts, not what was clicked
        // or what a settings answer said since.
        dr_on = dr_switched_on.value_or(dr_on);
        end_dr_switch();
        if (dr_on) {
            set_dr_active();
            status_box(QStringLiteral("dr_switched_on"), QMessageBox::Information,
                       tr("Dead Reckoning"), tr("Dead Reckoning wurde eingeschalten"));
        } else {
            set_dr_inactive(tr("Aus"));
            set_df_value(DfSpeedTicks, QString());
            status_box(QStringLiteral("dr_switched_off"), QMessageBox::Information,
                       tr("Dead Reckoning"), tr("Dead Reckoning wurde ausgeschalten"));
        }
        break;
    case EkfReply::SaveFailed:
        end_dr_switch();
        write_debug_window(tr("Dead Reckoning: ") + reply);
        status_box(QStringLiteral("dr_switch_failed"), QMessageBox::Critical, tr("Fehler"),
                   tr("Dead Reckoning konnte nicht umgeschaltet werden\nDie GPS Konfiguration "
                      "wurde nicht gespeichert"));
        // Whatever the device did, the panel and dr_on follow its answer.
        request_ekf_settings();
        break;
    case EkfReply::NoSettings:
        set_dr_inactive(tr("nicht verfügbar"));
        break;
    case EkfReply::SingleTick:
        set_plain_text(ori_form.label_ticks, ekf_setting_value(reply));
        break;
    case EkfReply::Direction:
        set_plain_text(ori_form.label_dir, ekf_setting_value(reply));
        break;
    case EkfReply::Other:
        break;
    }
}

// Unconfirmed, the switch counts for nothing; the panel follows the settings
// answer asked for here. Only a click waits for the box: a switch that a reply
// began (typed in the console, or late) ends quietly.
void kestrova::dr_switch_unanswered()
{
    const bool by_user = dr_switch_by_user;
    drop_dr_switch();
    write_debug_window(tr("Dead Reckoning: keine Antwort vom Gerät"));
    if (by_user)
        status_box(QStringLiteral("dr_switch_unanswered"), QMessageBox::Critical, tr("Fehler"),
                   tr("Keine Antwort vom Gerät\nDie Umschaltung von Dead Reckoning wurde nicht "
                      "bestätigt"));
    request_ekf_settings();
}

void kestrova::end_dr_switch()
{
    dr_switch_timer->stop();
    ekf_msg_pending = false;
    gps_save_pending = false;
    dr_switched_on.reset();
    dr_switch_by_user = false;
}

void kestrova::await_dr_switch_reply()
{
    if (!dr_switch_timer->isActive())
        dr_on_before_switch = dr_on;
    dr_switch_timer->start(dr_switch_guard_interval);
}

void kestrova::end_dr_switch_wait()
{
    if (dr_switch_timer->isActive())
        drop_dr_switch();
}

// The switch changed nothing that is known: dr_on and the box show what they
// did before it, or what the device reported since, until its next settings
// answer.
void kestrova::drop_dr_switch()
{
    end_dr_switch();
    dr_on = dr_on_before_switch;
    dr_onoff->setChecked(dr_on);
}

// What the device reports of its state (a settings answer, the EKF
// temperature) is what a waiting switch falls back to; it decides no result.
void kestrova::dr_state_reported(bool on)
{
    dr_on = on;
    dr_on_before_switch = on;
}

void kestrova::update_tick_speed()
{
    const TickSpeed speed =
        tick_speed(dr_speed_ticks, dr_period, dr_scale_ticks, dr_scale_ticks_pct);
    if (speed.speed_ticks)
        set_df_value(DfSpeedTicks, *speed.speed_ticks);
    if (speed.speed_from_ticks)
        set_df_value(DfSpeedFromTicks, *speed.speed_from_ticks);
    if (speed.consumed) {
        dr_scale_ticks = QStringLiteral("0");
        dr_period = QStringLiteral("0");
    }
}

bool kestrova::device_link_up() const
{
    return !demo && road.link_up();
}

void kestrova::refuse_without_link()
{
    message_box(QMessageBox::Critical, tr("Fehler"),
                tr("Keine Verbindung zum Gerät\nFunktion kann nicht ausgeführt werden"));
}
