/*
 * Opens the connection dialog on the current configuration and applies its choice: each change
 * slot stores the values in cfg, closes the active link, clears the display and opens the chosen
 * link.
 */
#include "pelzano.h"

#include "dialog.h"

void pelzano::open_dialog()
{
    // The dialog lives on the stack and exec blocks until it closes; its signals reach the change
    // slots before it returns.
    Dialog dialog(this);
    dialog.set_data_input(cfg.data_input, cfg.ip, cfg.udp_port, cfg.device_ip, cfg.tcp_port,
                          cfg.serial_port, cfg.baud_rate, check_config);
    // Direct connections: the link is switched before the dialog closes.
    connect(&dialog, &Dialog::request_udp_change, this, &pelzano::change_udp);
    connect(&dialog, &Dialog::request_tcp_change, this, &pelzano::change_tcp);
    connect(&dialog, &Dialog::request_serial_change, this, &pelzano::change_serial);
    dialog.exec();
}

void pelzano::change_udp(const QString &input, const QString &host, int port_u)
{
    cfg.data_input = input;
    cfg.ip = host;
    cfg.udp_port = port_u;
    close_links();
    clear_display();
    udp_connect();
}

void pelzano::change_tcp(const QString &input, const QString &host_tcp, int port_t)
{
    cfg.data_input = input;
    // Polling asks the device by its address, so the SNMP arguments follow it.
    if (cfg.device_ip != host_tcp) {
        cfg.device_ip = host_tcp;
        cfg.form_arguments();
    }
    cfg.tcp_port = port_t;
    close_links();
    clear_display();
    tcp_connect();
}

void pelzano::change_serial(const QString &input, const QString &port_s, const QString &baudrate)
{
    cfg.data_input = input;
    cfg.serial_port = port_s;
    cfg.baud_rate = baudrate;
    close_links();
    clear_display();
    open();
}
