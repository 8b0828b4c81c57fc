/*
 * Turns the modem values the device reports into label text and data-file entries, with a fallback
 * text where a value is missing or unreadable. In set_rxlevel, set_temp and set_voltage an empty
 * input clears the matching data-file entry. A usable RX level also feeds the bars and the history
 * and restarts the seconds counter that update_timer advances.
 */
#include "kestrova.h"

#include "datafile.h"
#include "repaintthrottle.h"
#include "signalpaint.h"
#include "statusvalues.h"

#include <QDateTime>

void kestrova::update_timer()
{
    // Counts up on each call; set_rxlevel puts sec back to 0 when a nonzero level arrives, so the
    // label shows how old the last level is.
    ++sec;
    set_plain_text(label_timer, QString::number(sec) + tr(" Sekunden"));
    clock_changed(label_timer);
}

void kestrova::set_rxlevel(const QString &level)
{
    // An empty level only clears the data-file entry; the labels keep what they show.
    if (level.isEmpty()) {
        set_df_value(DfSignal, QString());
        return;
    }
    // The device may follow the number with its unit.
    const QString w = level.split(QLatin1Char(' ')).first();
    const std::optional<double> v = rx_level_value(w);
    // An unreadable number shows keine Daten but leaves the data-file entry as it was.
    if (!v) {
        set_plain_text(label_rx, tr("keine Daten"));
        return;
    }
    // A level of exactly 0 is dropped: nothing is shown, stored or reset.
    if (*v == 0.0)
        return;
    set_bar_diagram(*v);
    set_plain_text(label_rx, w + QStringLiteral(" dBm"));
    // The history takes whole numbers: -71.6 is stored as -71, since int() cuts toward zero.
    set_history(int(*v));
    sec = 0;
    set_plain_text(label_timer, QString::number(sec) + tr(" Sekunden"));
    emit new_data(1000);
    set_df_value(DfSignal, w);
}

void kestrova::set_temp(const QString &temperature)
{
    if (temperature.isEmpty()) {
        set_df_value(DfTemperature, QString());
        return;
    }
    // The result is only tested for success; the input text itself is shown and stored.
    if (temperature_value(temperature)) {
        set_plain_text(label_temp, temperature + QStringLiteral(" °C"));
        set_df_value(DfTemperature, temperature);
    } else {
        set_plain_text(label_temp, tr("keine Daten"));
        set_df_value(DfTemperature, QString());
    }
}

void kestrova::set_state(const QString &state)
{
    const QString shown = state.isEmpty() ? tr("unbekannt") : state;
    set_plain_text(label_state, shown);
    // Reads the label back, so an empty state is stored as the translated unbekannt, not as empty.
    set_df_value(DfConnection, label_state->text());
}

void kestrova::set_sys_mode(const QString &mode)
{
    set_plain_text(label_mode, technology_text(mode, true).value_or(tr("unbekannt")));
    set_df_value(DfMode, label_mode->text());
}

void kestrova::set_cellid(const QString &cellid)
{
    // The cell id is only shown; it gets no data-file entry.
    set_plain_text(label_cellid, cellid.isEmpty() ? tr("unbekannt") : cellid);
}

void kestrova::set_voltage(const QString &voltage)
{
    if (voltage.isEmpty()) {
        set_df_value(DfSupplyVoltage, QString());
        return;
    }
    // The text from voltage_text, not the raw input, is both shown and stored.
    if (const std::optional<QString> volts = voltage_text(voltage)) {
        set_plain_text(label_batt, *volts + QStringLiteral(" V"));
        set_df_value(DfSupplyVoltage, *volts);
    } else {
        set_plain_text(label_batt, tr("unbekannt"));
        set_df_value(DfSupplyVoltage, QString());
    }
}

void kestrova::set_data_rate(const QString &data_up, const QString &data_down)
{
    const QString network = label_net->text();
    // No network and roaming off: nothing can have gone over the mobile
    // network, whatever the counters did.
    const bool standstill = label_roaming->text() == QLatin1String("aus") &&
                            (network.contains(QLatin1String("keine Verbindung")) ||
                             network.contains(QLatin1String("keine Daten")));
    const DataRate rate = next_data_rate(up_new, down_new, data_up, data_down, standstill);
    signal_display.show_data_rate(label_up_down, rate);
    // An invalid rate clears both entries; the raw counter strings are stored only with a valid
    // one.
    set_df_value(DfDataUpload, rate.valid ? data_up : QString());
    set_df_value(DfDataDownload, rate.valid ? data_down : QString());
}

QString kestrova::current_time_text()
{
    // Qt::TextDate gives Qt's fixed English text form, not the user's locale format.
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}
