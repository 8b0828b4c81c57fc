#include "kestrova.h"

#include "historylist.h"
#include "wlanreplies.h"

bool &kestrova::loopback_only = DeviceLink::loopback_only;

void kestrova::log_sentence(const QString &line)
{
    if (record)
        write_log_file(line);
}

// UDP was opened, TCP has connected or the serial port opened: the device is
// asked for what the panels show (over the serial link by datagrams, as every
// command).
void kestrova::link_set_up(LinkKind kind)
{
    if (kind == LinkKind::Udp)
        road.send(QStringLiteral("FXCTL:gpi"), LinkKind::Udp);
    wlan_session.link_set_up();
    request_ekf_settings();
}

// What the WLAN exchange handed over but the link dropped is its to keep.
void kestrova::command_dropped(const QString &command)
{
    wlan_session.command_dropped(command);
}

void kestrova::serial_open_failed()
{
    message_box(QMessageBox::Critical, tr("Fehler"),
                tr("Serielle Schnittstelle konnte nicht geöffnet werden\n Bitte überprüfen Sie "
                   "Ihre Einstellungen"));
    // The box stays as it was; the line says why.
    write_debug_window(tr("Serielle Schnittstelle konnte nicht geöffnet werden: ") +
                       road.serial.open_error());
}

void kestrova::udp_connect()
{
    road.open(LinkKind::Udp);
}

void kestrova::tcp_connect()
{
    road.open(LinkKind::Tcp);
}

void kestrova::open()
{
    road.open(LinkKind::Serial);
}

// The TCP socket's notifications, which its link receives itself, and the
// watchdog's step.
void kestrova::tcp_connected()
{
    road.tcp.connected();
}

void kestrova::tcp_disconnected()
{
    road.tcp.disconnected();
}

void kestrova::tcp_error()
{
    road.tcp.failed();
}

void kestrova::reconnect_tcp()
{
    road.reconnect_tcp();
}

void kestrova::read_udp()
{
    road.read_udp();
}

void kestrova::read_serial()
{
    road.read_serial();
}

void kestrova::read_tcp()
{
    road.read_tcp();
}

// Played sentences trigger commands as received ones do, but no device
// listens: a datagram from the closed link socket would bind it to some port
// whose data would mix into the playback.
bool kestrova::refused_in_demo(const QString &command)
{
    if (!demo)
        return false;
    write_debug_window(tr("Demo Modus: Befehl nicht gesendet: ") + masked_command(command));
    return true;
}

bool kestrova::send_device_command(const QString &command)
{
    if (refused_in_demo(command))
        return false;
    return road.send(command);
}

void kestrova::close_links()
{
    // A test waiting for its reply would take one from the demo or from
    // another device; it ends quietly.
    end_acceptance_wait();
    // So would a dead-reckoning switch; the panel then follows the device's
    // next settings answer, which the link's set-up asks for.
    end_dr_switch_wait();
    log_and_demo.hold_playback();
    // So would a WLAN attempt or search; they end as at a link set-up, while
    // the old link still reaches the device that holds what they added.
    wlan_session.links_closed();
    road.close();
}

void kestrova::change_udp(const QString &devip, const QString &input, const QString &host,
                          int port_u, const QStringList &list_ip, const QStringList &list_udp,
                          const QStringList &list_udp_port)
{
    // What goes to the old device leaves before anything of the new one is set.
    close_links();
    road.udp.renew();
    udpport = road.udp.socket();

    cfg.data_input = input;
    set_device_ip(devip);
    cfg.ip = host;
    cfg.udp_port = port_u;
    ip_list = list_ip;
    udp_ip_list = list_udp;
    udp_port_list = list_udp_port;

    clear_display();
    udp_connect();
}

// Polling asks the device by its address, so the SNMP arguments follow it.
void kestrova::set_device_ip(const QString &address)
{
    if (cfg.device_ip == address)
        return;
    cfg.device_ip = address;
    cfg.form_arguments();
}

void kestrova::change_tcp(const QString &input, const QString &host_tcp, int port_t,
                          const QStringList &list_ip, const QStringList &list_tcp_port)
{
    close_links();
    cfg.data_input = input;
    set_device_ip(host_tcp);
    cfg.tcp_port = port_t;
    ip_list = list_ip;
    tcp_port_list = list_tcp_port;

    clear_display();
    tcp_connect();
}

void kestrova::change_serial(const QString &devip, const QString &input, const QString &port_s,
                             const QString &baudrate)
{
    close_links();
    cfg.data_input = input;
    set_device_ip(devip);
    cfg.serial_port = port_s;
    cfg.baud_rate = baudrate;

    clear_display();
    open();
}

void kestrova::trim_history_list(QStringList &list)
{
    ::trim_history_list(list, cfg.history_size);
}
