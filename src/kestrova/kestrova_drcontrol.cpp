#include "kestrova.h"

void kestrova::set_dr_onoff(bool /*check*/) {}

void kestrova::write_tcp_ekfon() {}

void kestrova::write_tcp_gps_save() {}

void kestrova::reset_dr() {}

void kestrova::request_ekf_settings()
{
    send_device_command(QStringLiteral("FXCTL:ekfsettings"));
}

void kestrova::analyze_ekf_reply(const QString & /*reply*/) {}

void kestrova::update_tick_speed() {}
