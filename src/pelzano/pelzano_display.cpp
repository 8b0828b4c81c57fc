#include "pelzano.h"

// The status displays are still to come: until then the handlers take their
// fields and show nothing.

void pelzano::set_rxlevel(const QString &) {}

void pelzano::set_temp(const QString &) {}

void pelzano::set_state(const QString &) {}

void pelzano::set_sys_mode(const QString &) {}

void pelzano::set_voltage(const QString &) {}

void pelzano::set_data_rate(const QString &, const QString &) {}

void pelzano::get_coord(const QStringList &) {}

void pelzano::set_dr(QString) {}

void pelzano::set_arrows(int, int) {}

void pelzano::clear_display() {}

void pelzano::show_gps_pos() {}

void pelzano::reset_dr() {}

// The seconds since the last signal level; the TCP watchdog opens a link
// that has been silent that long again, and then every 10 s.
void pelzano::update_timer()
{
    ++sec;
    label_timer->setText(QString::number(sec) + tr(" Sekunden"));
    if (tcp_bound && sec == tcp_check) {
        tcp_check += 10;
        tcp_connect();
    }
}
