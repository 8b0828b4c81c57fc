#include "kestrova.h"

#include "historylist.h"

#include <QDebug>
#include <QHostAddress>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

bool &kestrova::loopback_only = DeviceLink::loopback_only;

void kestrova::set_up_link_helpers()
{
    udpport = links.udp.socket();
    tcpport = links.tcp.socket();
    serport = links.serial.port();
    tcp_retry_timer = links.tcp.retry_timer();
    links.report_to(this, reports.debug);
    connect(&links.tcp, &TcpLink::retryDue, this, &kestrova::tcp_connect);
    connect(&links.tcp, &TcpLink::sendFailed, this,
            [this](const QByteArray &command, const QString &reason) {
                write_debug_window(tr("Befehl konnte nicht gesendet werden: ") +
                                   masked_command(QString::fromLatin1(command)) +
                                   QStringLiteral(" (") + reason + QLatin1Char(')'));
            });

    stream_idle_timer = new QTimer(this);
    stream_idle_timer->setSingleShot(true);
    stream_idle_timer->setInterval(stream_idle_interval);
    connect(stream_idle_timer, &QTimer::timeout, this, &kestrova::flush_stream);

    for (SentenceFramer *framer : {&udp_framer, &tcp_framer}) {
        framer->logSentence = [this](const QString &line) {
            if (record)
                write_log_file(line);
        };
        framer->debugLine = [this](const QString &line) { write_debug_window(line); };
        framer->sentence = [this](QString &line) { queue_msg(line); };
    }
    msg_queue.debugLine = [this](const QString &line) { write_debug_window(line); };
    tcp_framer.watchdogKick = [this] {
        if (timer_reconnect)
            timer_reconnect->start(tcp_watchdog_interval);
    };
}

bool kestrova::may_send_to(const QHostAddress &address)
{
    QString refusal;
    if (DeviceLink::may_send_to(address, &refusal))
        return true;
    write_debug_window(refusal);
    return false;
}

void kestrova::udp_connect()
{
    links.open_udp(cfg.ip, cfg.udp_port);
    QString error;
    if (!links.udp.send(QByteArrayLiteral("FXCTL:gpi"), QHostAddress(cfg.device_ip), cfg.udp_port,
                        &error))
        write_debug_window(tr("Befehl konnte nicht gesendet werden: FXCTL:gpi (") + error +
                           QLatin1Char(')'));
    wlan_link_changed();
    wlan_state = 15;
    wlan_query_pending = true;
    request_ekf_settings();
}

void kestrova::tcp_connect()
{
    // The partial line of a lost connection would only spoil the next one.
    tcp_framer.clear();
    links.open_tcp(cfg.device_ip, cfg.tcp_port);
}

void kestrova::tcp_connected()
{
    timer_reconnect->start(tcp_watchdog_interval);
    wlan_link_changed();
    wlan_state = 15;
    wlan_query_pending = true;
    request_ekf_settings();
}

void kestrova::reconnect_tcp()
{
    write_debug_window(tr("TCP Verbindung unterbrochen"));
    qDebug() << "TCPPORT state" << tcpport->state();
    // A connected socket reports the close at once; tcp_disconnected stops
    // the watchdog and arranges the next attempt.
    tcpport->close();
    qDebug() << "TCPPORT state" << tcpport->state();
}

// The link says the end and arranges the next attempt.
void kestrova::tcp_disconnected()
{
    qDebug() << "TCPPORT state disconnected" << tcpport->state();
    if (timer_reconnect && timer_reconnect->isActive())
        timer_reconnect->stop();
}

void kestrova::tcp_error()
{
    links.tcp.failed();
}

void kestrova::open()
{
    if (!links.open_serial(cfg.serial_port, cfg.baud_rate)) {
        message_box(QMessageBox::Critical, tr("Fehler"),
                    tr("Serielle Schnittstelle konnte nicht geöffnet werden\n Bitte überprüfen Sie "
                       "Ihre Einstellungen"));
        write_debug_window(tr("Serielle Schnittstelle konnte nicht geöffnet werden"));
    }
}

void kestrova::read_udp()
{
    const QHostAddress device(cfg.device_ip);
    bool received = false;
    while (const std::optional<QByteArrayView> data = links.udp.next_datagram(device)) {
        received = true;
        // No copy: the framer keeps what it needs before the buffer is reused.
        add_data(QByteArray::fromRawData(data->data(), data->size()));
    }
    // Once per burst: restarting a timer costs more than a short sentence.
    if (received)
        stream_idle_timer->start();
}

void kestrova::read_serial()
{
    const QByteArray data = serport->readAll();
    if (data.isEmpty())
        return;
    stream_idle_timer->start();
    add_data(data);
}

void kestrova::read_tcp()
{
    const QByteArray data = links.tcp.read();
    if (data.isEmpty())
        return;
    stream_idle_timer->start();
    add_data_tcp(data);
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
    const QByteArray bytes = command.toLatin1();
    if (cfg.data_input == QLatin1String("tcp"))
        return tcp_write_command(bytes);
    QString error;
    if (cfg.data_input == QLatin1String("udp")) {
        if (links.udp.send(bytes, QHostAddress(cfg.device_ip), cfg.udp_port, &error))
            return true;
        write_debug_window(tr("Befehl konnte nicht gesendet werden: ") + masked_command(command) +
                           QStringLiteral(" (") + error + QLatin1Char(')'));
        return false;
    }
    // The serial line never carries commands; they go out as datagrams.
    const QHostAddress device(cfg.device_ip);
    if (!may_send_to(device))
        return false;
    if (dr_udp_socket->writeDatagram(bytes, device, quint16(cfg.udp_port)) >= 0)
        return true;
    write_debug_window(tr("Befehl konnte nicht gesendet werden: ") + masked_command(command) +
                       QStringLiteral(" (") + dr_udp_socket->errorString() + QLatin1Char(')'));
    return false;
}

bool kestrova::tcp_write_command(const QByteArray &command)
{
    if (refused_in_demo(QString::fromLatin1(command)))
        return false;
    // Without a connection the link reports the command as not sent.
    const bool connected = tcpport->state() == QAbstractSocket::ConnectedState;
    links.tcp.write(command);
    return connected;
}

void kestrova::close_links()
{
    // A test waiting for its reply would take one from the demo or from
    // another device; it ends quietly.
    end_acceptance_wait();
    links.close_all();
    if (timer_reconnect->isActive())
        timer_reconnect->stop();
    clear_stream();
}

void kestrova::change_udp(const QString &devip, const QString &input, const QString &host,
                          int port_u, const QStringList &list_ip, const QStringList &list_udp,
                          const QStringList &list_udp_port)
{
    links.udp.renew();
    udpport = links.udp.socket();

    cfg.data_input = input;
    set_device_ip(devip);
    cfg.ip = host;
    cfg.udp_port = port_u;
    ip_list = list_ip;
    udp_ip_list = list_udp;
    udp_port_list = list_udp_port;

    close_links();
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
    cfg.data_input = input;
    set_device_ip(host_tcp);
    cfg.tcp_port = port_t;
    ip_list = list_ip;
    tcp_port_list = list_tcp_port;

    close_links();
    clear_display();
    tcp_connect();
}

void kestrova::change_serial(const QString &devip, const QString &input, const QString &port_s,
                             const QString &baudrate)
{
    cfg.data_input = input;
    set_device_ip(devip);
    cfg.serial_port = port_s;
    cfg.baud_rate = baudrate;

    close_links();
    clear_display();
    open();
}

void kestrova::trim_history_list(QStringList &list)
{
    ::trim_history_list(list, cfg.history_size);
}
