/*
 * Shows the link settings dialog modally, filled from cfg and the history lists; its change
 * requests reach change_udp, change_tcp or change_serial during exec, so the title set afterwards
 * shows any new device address.
 */
#include "kestrova.h"

#include "dialog.h"

void kestrova::open_dialog()
{
    Dialog dialog(this);
    dialog.set_data_input(cfg.data_input, cfg.ip, cfg.udp_port, cfg.device_ip, cfg.tcp_port,
                          cfg.serial_port, cfg.baud_rate, check_config);
    dialog.set_history_lists(ip_list, udp_ip_list, udp_port_list, tcp_port_list, cfg.history_size);
    // Direct connections: the link is switched before the dialog closes.
    connect(&dialog, &Dialog::request_udp_change, this, &kestrova::change_udp);
    connect(&dialog, &Dialog::request_tcp_change, this, &kestrova::change_tcp);
    connect(&dialog, &Dialog::request_serial_change, this, &kestrova::change_serial);
    dialog.exec();
    setWindowTitle(QStringLiteral("Kestrova ") + cfg.device_ip);
}
