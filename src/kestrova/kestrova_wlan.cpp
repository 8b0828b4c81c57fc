#include "kestrova.h"

void kestrova::mip_wlan_status(const QString & /*mip_status_ssid*/) {}

void kestrova::check_wlan_devs() {}

void kestrova::enable_buttons() {}

void kestrova::connect_wlan(bool /*check*/) {}

void kestrova::wlan_check_connection() {}

void kestrova::wlan_connection_timeout() {}

void kestrova::return_psk(const QString & /*key*/) {}

void kestrova::return_unpw(const QString & /*un*/, const QString & /*pw*/) {}

void kestrova::request_wlan_devs()
{
    if (wlan_state == 15)
        send_device_command(QStringLiteral("SHELL: wlan devs"));
}

void kestrova::analyze_wlan_msg(const QString & /*reply*/) {}

void kestrova::fill_wlan_list() {}

void kestrova::wlan_connect_step(const QString & /*reply*/) {}

void kestrova::set_wlan_link_state(const QString & /*link_state*/) {}

void kestrova::wlan_connected() {}
