/*
 * Turns dead-reckoning status lines from the device into the DR panel, data-file fields and
 * tick-speed inputs. set_dr stores each line, watches the EKF temperature for a change between
 * zero and non-zero to follow the unit switching dead reckoning on or off, and then, only while
 * dr_on holds, parses the calibration, direction, sensor, tick and period lines. set_dr_active and
 * set_dr_inactive put the panel's widgets into the matching enabled state.
 */
#include "kestrova.h"

#include "datafile.h"
#include "drtext.h"
#include "signalpaint.h"
#include "statusvalues.h"

namespace {

// The whole-number part of a calibration label ("98.50%" gives 98); a text
// without "." loses its last character ("98%" gives 98).
int calibration_percent(const QLabel *label)
{
    QString text = label->text();
    remove_counted(text, text.indexOf(QLatin1Char('.')), text.size());
    return text.toInt();
}

} // namespace

void kestrova::set_dr(QString dr_info)
{
    // Everything from the first '*' on is cut before the line is stored or parsed.
    const qsizetype star = dr_info.indexOf(QLatin1Char('*'));
    if (star >= 0)
        dr_info.truncate(star);

    dr_page.add_line(dr_info);
    count = dr_page.line_count();

    if (dr_info.contains(QLatin1String("Temperature"))) {
        // Keeps what follows the first ':'; without one, indexOf gives -1 and nothing is removed.
        dr_info.remove(0, dr_info.indexOf(QLatin1Char(':')) + 1);
        // Cut before a further ":"; a unit may follow the number, or none.
        QString t = dr_info;
        const qsizetype colon = t.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            t.truncate(colon);
        // No number, or one outside -100 to 200, ends the call here, so this line changes no DR
        // state below.
        const std::optional<double> temperature = device_double_before_unit(t, -100.0, 200.0);
        if (!temperature) {
            write_debug_window(QStringLiteral("dr_temp_int is wrong"));
            return;
        }
        dr_temp_list.append(int(*temperature));
        // int() truncates, so 0.7 counts as 0; only the last two readings stay, so e.g. 0 then 35
        // means the unit switched dead reckoning on.
        while (dr_temp_list.size() > 2)
            dr_temp_list.removeFirst();
        // The unit reports 0 while dead reckoning is off.
        if (dr_temp_list.size() == 2) {
            const int before = dr_temp_list.at(0);
            const int now = dr_temp_list.at(1);
            if (before == 0 && now != 0) {
                dr_state_reported(true);
                set_dr_active();
            } else if (before != 0 && now == 0) {
                dr_state_reported(false);
                set_dr_inactive(tr("Aus"));
            }
        }
    }

    // While off, every line ends here after marking the data file OFF and blanking the four DR
    // fields; the tick speed is not recomputed.
    if (!dr_on) {
        set_df_value(DfDeadReckoning, QStringLiteral("OFF"));
        for (int index :
             {DfDrDirection, DfDrCalibrationTicks, DfDrCalibrationGyro, DfDrCalibrationBias})
            set_df_value(index, QString());
        return;
    }

    if (dr_info.contains(QLatin1String("Scale Factor Ticks"))) {
        const QString w = last_word(dr_info);
        dr_scale_ticks_pct = w;
        // The factor comes first after ":", the percentage ends the line.
        dr_scale_ticks = dr_info.mid(dr_info.indexOf(QLatin1Char(':')) + 1)
                             .trimmed()
                             .section(QLatin1Char(' '), 0, 0);
        set_plain_text(label_cali1, w);
        set_df_value(DfDrCalibrationTicks, w);
        set_df_value(DfDeadReckoning, QStringLiteral("ON"));
    }
    if (dr_info.contains(QLatin1String("Scale Factor Gyro"))) {
        const QString w = last_word(dr_info);
        set_plain_text(label_cali2, w);
        set_df_value(DfDrCalibrationGyro, w);
    }
    if (dr_info.contains(QLatin1String("Bias Gyro"))) {
        const QString w = last_word(dr_info);
        set_plain_text(label_cali3, w);
        set_df_value(DfDrCalibrationBias, w);
    }
    if (dr_info.contains(QLatin1String("Direction"))) {
        dr_info.remove(0, dr_info.indexOf(QLatin1Char(':')) + 1);
        // The device usually puts a blank after the colon.
        const QString direction = dr_info.trimmed();
        // The direction means something only once all three are calibrated.
        if (calibration_percent(label_cali1) > 10 && calibration_percent(label_cali2) > 10 &&
            calibration_percent(label_cali3) > 10) {
            // Any trimmed text other than exactly "Forward" shows as backwards.
            set_plain_text(label_direction, direction == QLatin1String("Forward")
                                                ? tr("Vorwärts")
                                                : tr("Rückwärts"));
            set_df_value(DfDrDirection, direction);
        } else {
            // A label whose text is no number reads as 0, so any uncalibrated label hides the
            // direction, and the data-file direction field keeps its last value.
            set_plain_text(label_direction, tr("keine Daten"));
        }
    }
    if (dr_info.contains(QLatin1String("Sensor Failure")))
        show_sensor_state(label_sensor1, label_sensor, dr_info);
    if (dr_info.contains(QLatin1String("Speed Ticks"))) {
        dr_speed_ticks = dr_info;
        dr_speed_ticks.remove(0, dr_speed_ticks.indexOf(QLatin1Char(':')) + 1);
        remove_counted(dr_speed_ticks, dr_speed_ticks.indexOf(QLatin1Char(':')),
                       dr_speed_ticks.indexOf(QLatin1Char(']')));
    }
    if (dr_info.contains(QLatin1String("Period:"))) {
        dr_period = dr_info;
        dr_period.remove(0, dr_period.indexOf(QLatin1Char(':')) + 1);
        remove_counted(dr_period, dr_period.indexOf(QLatin1Char(' ')),
                       dr_period.indexOf(QLatin1Char(']')));
    }
    // Recomputed after every line while on, from whatever speed, period and scale values the
    // latest lines left.
    update_tick_speed();
}

void kestrova::set_dr_active()
{
    // The DR labels keep their last texts until new lines arrive.
    set_plain_text(label_dr, tr("Ein"));
    dr_onoff->setChecked(true);
    widget_dr->setEnabled(true);
    set_style_sheet(label_sensor, QStringLiteral("QFrame {color: black; }"));
    ButtonDR->setEnabled(true);
    dr_onoff->setEnabled(true);
    label_dronoff->setEnabled(true);
}

void kestrova::set_dr_inactive(const QString &state)
{
    // state is the status text shown; "nicht verfügbar" is the one text that also disables the
    // on/off switch below.
    set_plain_text(label_dr, state);
    dr_onoff->setChecked(false);
    widget_dr->setEnabled(false);
    for (QLabel *label : {label_direction, label_cali1, label_cali2, label_cali3, label_sensor})
        set_plain_text(label, tr("keine Daten"));
    set_style_sheet(label_sensor, QStringLiteral("QFrame {color: grey; }"));
    ButtonDR->setEnabled(false);
    // Without dead reckoning on the device there is nothing to switch on;
    // switched off, it is there (a device reached before may have had none).
    const bool available = state != QStringLiteral("nicht verfügbar");
    dr_onoff->setEnabled(available);
    label_dronoff->setEnabled(available);
}
