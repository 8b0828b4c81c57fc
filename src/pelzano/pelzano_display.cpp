#include "pelzano.h"

#include "drtext.h"
#include "gpsdisplay.h"
#include "pelzanorules.h"
#include "repaintthrottle.h"
#include "signalpaint.h"
#include "statusvalues.h"

#include <QHostAddress>
#include <QTextEdit>
#include <QUdpSocket>

namespace {

// The device takes the dead-reckoning reset on a port of its own, whatever
// link carries the status stream.
const QByteArray dr_reset_datagram = QByteArrayLiteral("dixugbca");
constexpr quint16 dr_reset_port = 13181;

} // namespace

void pelzano::set_rxlevel(const QString &level)
{
    if (level.isEmpty())
        return;
    const std::optional<double> v = pelzano_rx_level(level);
    if (!v) {
        set_plain_text(label_rx, tr("keine Daten"));
        return;
    }
    if (*v == 0.0)
        return;
    set_bar_diagram(*v);
    set_plain_text(label_rx, level + QStringLiteral(" dBm"));
    set_history(int(*v));
    sec = 0;
    set_plain_text(label_timer, QString::number(sec) + tr(" Sekunden"));
    emit new_data(1000);
}

// The seconds since the last signal level; the TCP watchdog opens a link
// that has been silent that long again, once, and every 10 s only while the
// new connection has not come up.
void pelzano::update_timer()
{
    ++sec;
    set_plain_text(label_timer, QString::number(sec) + tr(" Sekunden"));
    clock_changed(label_timer);
    if (tcp_bound && sec == tcp_check) {
        tcp_check += 10;
        tcp_connect();
    }
}

void pelzano::set_temp(const QString &temperature)
{
    if (temperature.isEmpty())
        return;
    set_plain_text(label_temp, temperature_value(temperature) ? temperature + QStringLiteral(" °C")
                                                              : tr("keine Daten"));
}

void pelzano::set_state(const QString &state)
{
    if (!state.isEmpty())
        set_plain_text(label_state, pelzano_state_text(state));
}

void pelzano::set_sys_mode(const QString &mode)
{
    if (!mode.isEmpty())
        set_plain_text(label_mode, pelzano_mode_text(mode));
}

void pelzano::set_voltage(const QString &voltage)
{
    if (voltage.isEmpty())
        return;
    const std::optional<QString> volts = voltage_text(voltage);
    set_plain_text(label_batt, volts ? *volts + QStringLiteral(" V") : tr("unbekannt"));
}

void pelzano::set_data_rate(const QString &data_up, const QString &data_down)
{
    signal_display.show_data_rate(label_up_down,
                                  next_data_rate(up_new, down_new, data_up, data_down));
}

// There is no static position: every GGA sentence is shown as it is.
void pelzano::get_coord(const QStringList &msg_data)
{
    show_gga(msg_data, label_sat, label_gps1, label_gps2, lat_dec, long_dec);
}

void pelzano::show_gps_pos()
{
    if (!open_gps_map(lat_dec, long_dec))
        message_box(QMessageBox::Information, tr("Fehler"),
                    tr("Aktuelle Position ist nicht verfügbar"));
}

// Only the page, the calibration and the sensor state: the display is never
// switched off.
void pelzano::set_dr(QString dr_info)
{
    const qsizetype star = dr_info.indexOf(QLatin1Char('*'));
    if (star >= 0)
        dr_info.truncate(star);
    dr_page.add_line(dr_info);
    count = dr_page.line_count();
    if (dr_info.contains(QLatin1String("Scale Factor Ticks")))
        set_plain_text(label_cali1, last_word(dr_info));
    if (dr_info.contains(QLatin1String("Scale Factor Gyro")))
        set_plain_text(label_cali2, last_word(dr_info));
    if (dr_info.contains(QLatin1String("Bias Gyro")))
        set_plain_text(label_cali3, last_word(dr_info));
    if (dr_info.contains(QLatin1String("Sensor Failure")))
        show_sensor_state(label_sensor1, label_sensor, dr_info);
}

void pelzano::reset_dr()
{
    // Played sentences come from no device.
    if (demo) {
        write_debug_window(tr("Demo Modus: Befehl nicht gesendet: ") +
                           QString::fromLatin1(dr_reset_datagram));
        return;
    }
    const QHostAddress &device = road.device_address();
    QString refusal;
    if (!DeviceLink::may_send_to(device, &refusal)) {
        write_debug_window(refusal);
        return;
    }
    dr_udp_socket = new QUdpSocket(this);
    dr_udp_socket->writeDatagram(dr_reset_datagram, device, dr_reset_port);
    delete dr_udp_socket;
    dr_udp_socket = nullptr;
}

// The history, the seconds and the dead-reckoning panel stay; the position
// and the byte counters go with the link they came from.
void pelzano::clear_display()
{
    signal_display.clear_bars();
    const QString no_data = tr("keine Daten");
    for (QLabel *label : {label_mode, label_rx, label_state, label_temp, label_batt})
        set_plain_text(label, no_data);
    set_plain_text(label_up_down, QStringLiteral("- / - Bytes"));
    set_arrows(-1, -1);
    up_new = 0;
    down_new = 0;
    for (QLabel *label : {label_gps1, label_gps2, label_sat})
        set_plain_text(label, no_data);
    lat_dec = 0.0;
    long_dec = 0.0;
}

void pelzano::set_bar_diagram(double rxvalue)
{
    signal_display.set_bar_diagram(band_limits(cfg), rxvalue);
}

void pelzano::set_history(int rxlevel)
{
    signal_display.set_history(history, band_limits(cfg), rxlevel);
}

void pelzano::set_history_diagram()
{
    signal_display.set_history_diagram(history, band_limits(cfg));
}

void pelzano::set_arrows(int up, int down)
{
    signal_display.set_arrows(up, down);
}

void pelzano::set_green(QFrame *bar)
{
    signal_display.paint(bar, BarColour::Green);
}

void pelzano::set_yellow(QFrame *bar)
{
    signal_display.paint(bar, BarColour::Yellow);
}

void pelzano::set_red(QFrame *bar)
{
    signal_display.paint(bar, BarColour::Red);
}

void pelzano::set_transparent(QFrame *bar)
{
    signal_display.paint(bar, BarColour::Transparent);
}
