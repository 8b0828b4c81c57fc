#include "kestrova.h"

#include "historylist.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

bool kestrova::loopback_only = false;

namespace {

constexpr int tcp_retry_first = 1000;
constexpr int tcp_retry_longest = 10000;

// Credentials in WLAN commands never reach the debug window.
QString masked_command(const QString &command)
{
    static const QRegularExpression secret(QStringLiteral("( (?:psk|password) ).*$"));
    QString text = command;
    text.replace(secret, QStringLiteral("\\1***"));
    return text;
}

} // namespace

void kestrova::set_up_link_helpers()
{
    tcp_retry_timer = new QTimer(this);
    tcp_retry_timer->setSingleShot(true);
    connect(tcp_retry_timer, &QTimer::timeout, this, [this] {
        if (tcp_bound)
            tcp_connect();
    });

    tcp_command_timer = new QTimer(this);
    tcp_command_timer->setSingleShot(true);
    tcp_command_timer->setTimerType(Qt::PreciseTimer);
    connect(tcp_command_timer, &QTimer::timeout, this, &kestrova::send_next_tcp_command);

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
    if (!loopback_only || address.isLoopback())
        return true;
    write_debug_window(tr("Nicht gesendet (nur Loopback erlaubt): ") + address.toString());
    return false;
}

void kestrova::udp_connect()
{
    bound = true;
    write_debug_window(tr("Daten Eingang über UDP"));
    if (!udpport->bind(QHostAddress(cfg.ip), quint16(cfg.udp_port))) {
        qDebug() << "bind failed";
        write_debug_window(tr("UDP Port konnte nicht gebunden werden: ") + udpport->errorString());
    }
    const QHostAddress device(cfg.device_ip);
    if (may_send_to(device)) {
        if (udpport->writeDatagram(QByteArrayLiteral("FXCTL:gpi"), device, quint16(cfg.udp_port)) <
            0)
            write_debug_window(tr("Befehl konnte nicht gesendet werden: FXCTL:gpi (") +
                               udpport->errorString() + QLatin1Char(')'));
    }
    wlan_state = 15;
    wlan_query_pending = true;
    request_ekf_settings();
}

void kestrova::tcp_connect()
{
    tcpport->abort();
    // A fresh attempt makes a pending retry moot (the abort may have set one).
    if (tcp_retry_timer)
        tcp_retry_timer->stop();
    // The partial line of a lost connection would only spoil the next one.
    tcp_framer.clear();
    tcp_bound = true;
    write_debug_window(tr("Daten Eingang über TCP\nVerbindungsaufbau..."));
    if (!may_send_to(QHostAddress(cfg.device_ip)))
        return;
    tcpport->connectToHost(cfg.device_ip, quint16(cfg.tcp_port), QIODevice::ReadWrite);
}

void kestrova::tcp_connected()
{
    write_debug_window(tr("TCP Verbindung aufgebaut"));
    qDebug() << "Connected!";
    tcp_retry_delay = tcp_retry_first;
    timer_reconnect->start(tcp_watchdog_interval);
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

void kestrova::tcp_disconnected()
{
    qDebug() << "TCPPORT state disconnected" << tcpport->state();
    if (tcpport->state() != QAbstractSocket::UnconnectedState) {
        write_debug_window(tr("TCP-Verbindung beendet"));
        tcpport->close();
    }
    qDebug() << "TCPPORT state disconnected" << tcpport->state();
    if (timer_reconnect && timer_reconnect->isActive())
        timer_reconnect->stop();
    if (tcp_bound)
        schedule_tcp_retry();
}

void kestrova::tcp_error()
{
    const QString error = tcpport->errorString();
    tcpport->close();
    write_debug_window(tr("TCP Verbindung: ") + error);
    if (tcp_bound)
        schedule_tcp_retry();
}

// Retries run from the event loop, never inside the socket's own signal, and
// back off so that a refusing device is not hammered.
void kestrova::schedule_tcp_retry()
{
    if (!tcp_bound || !tcp_retry_timer || tcp_retry_timer->isActive())
        return;
    tcp_retry_timer->start(tcp_retry_delay);
    tcp_retry_delay = qMin(tcp_retry_delay * 2, tcp_retry_longest);
}

void kestrova::open()
{
    port_open = true;
    write_debug_window(tr("Daten Eingang über die serielle Schnittstelle"));
    if (serport->isOpen())
        serport->close();
    connect(serport, &QSerialPort::errorOccurred, this, &kestrova::serial_error,
            Qt::UniqueConnection);

    // Only the rates of the table are offered; anything else is refused.
    bool opened = false;
    if (BaudRateName.contains(cfg.baud_rate)) {
        serport->setPortName(cfg.serial_port);
        serport->setBaudRate(cfg.baud_rate.toInt());
        serport->setDataBits(QSerialPort::Data8);
        serport->setParity(QSerialPort::NoParity);
        serport->setStopBits(QSerialPort::OneStop);
        opened = serport->open(QIODevice::ReadWrite);
    }
    if (!opened) {
        message_box(QMessageBox::Critical, tr("Fehler"),
                    tr("Serielle Schnittstelle konnte nicht geöffnet werden\n Bitte überprüfen Sie "
                       "Ihre Einstellungen"));
        write_debug_window(tr("Serielle Schnittstelle konnte nicht geöffnet werden"));
    }
}

void kestrova::serial_error(QSerialPort::SerialPortError error)
{
    // An unplugged adapter keeps reporting errors until the port is closed.
    if (error != QSerialPort::ResourceError || !serport->isOpen())
        return;
    const QString text = serport->errorString();
    serport->close();
    write_debug_window(tr("Serielle Schnittstelle ausgefallen: ") + text);
}

void kestrova::read_udp()
{
    // Every pending datagram is taken, an empty one too: one left unread
    // would block all that follow.
    const QHostAddress device(cfg.device_ip);
    while (udpport && udpport->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = udpport->receiveDatagram();
        if (!datagram.isValid())
            break;
        const QHostAddress sender = datagram.senderAddress();
        if (!sender.isEqual(device)) {
            const QString name = sender.toString();
            if (udp_foreign_senders.size() < udp_foreign_senders_max &&
                !udp_foreign_senders.contains(name)) {
                udp_foreign_senders.append(name);
                write_debug_window(tr("UDP Daten von fremdem Absender verworfen: ") + name);
                if (udp_foreign_senders.size() == udp_foreign_senders_max)
                    write_debug_window(tr("Weitere fremde Absender werden nicht gemeldet"));
            }
            continue;
        }
        const QByteArray data = datagram.data();
        if (data.isEmpty())
            continue;
        stream_idle_timer->start();
        add_data(data);
    }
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
    QByteArray data = tcpport->readAll();
    if (data.isEmpty())
        return;
    data.replace('\0', ' ');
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

void kestrova::send_device_command(const QString &command)
{
    if (refused_in_demo(command))
        return;
    const QByteArray bytes = command.toLatin1();
    if (cfg.data_input == QLatin1String("tcp")) {
        tcp_write_command(bytes);
        return;
    }
    // The serial line never carries commands; they go out as datagrams.
    QUdpSocket *socket = cfg.data_input == QLatin1String("udp") ? udpport : dr_udp_socket;
    const QHostAddress device(cfg.device_ip);
    if (!may_send_to(device))
        return;
    if (socket->writeDatagram(bytes, device, quint16(cfg.udp_port)) < 0)
        write_debug_window(tr("Befehl konnte nicht gesendet werden: ") + masked_command(command) +
                           QStringLiteral(" (") + socket->errorString() + QLatin1Char(')'));
}

void kestrova::tcp_write_command(const QByteArray &command)
{
    if (refused_in_demo(QString::fromLatin1(command)))
        return;
    if (tcpport->state() != QAbstractSocket::ConnectedState) {
        write_debug_window(tr("Befehl konnte nicht gesendet werden: ") +
                           masked_command(QString::fromLatin1(command)) +
                           tr(" (keine TCP Verbindung)"));
        return;
    }
    tcp_commands.append(command);
    if (!tcp_command_timer->isActive())
        send_next_tcp_command();
}

void kestrova::send_next_tcp_command()
{
    if (tcp_commands.isEmpty())
        return;
    if (tcp_last_command.isValid()) {
        const qint64 since = tcp_last_command.elapsed();
        if (since < tcp_command_gap) {
            tcp_command_timer->start(int(tcp_command_gap - since));
            return;
        }
    }
    const QByteArray command = tcp_commands.takeFirst();
    const QString text = masked_command(QString::fromLatin1(command));
    if (tcpport->state() != QAbstractSocket::ConnectedState) {
        write_debug_window(tr("Befehl konnte nicht gesendet werden: ") + text +
                           tr(" (keine TCP Verbindung)"));
    } else if (tcpport->write(command) != command.size()) {
        write_debug_window(tr("Befehl konnte nicht gesendet werden: ") + text +
                           QStringLiteral(" (") + tcpport->errorString() + QLatin1Char(')'));
    } else {
        tcp_last_command.start();
    }
    if (!tcp_commands.isEmpty())
        tcp_command_timer->start(tcp_command_gap);
}

void kestrova::close_links()
{
    if (bound) {
        bound = false;
        udpport->close();
    }
    if (tcp_bound) {
        // Cleared first, so the disconnect that the close reports does not
        // connect again.
        tcp_bound = false;
        tcpport->close();
        if (timer_reconnect->isActive())
            timer_reconnect->stop();
    }
    tcp_retry_timer->stop();
    tcp_retry_delay = tcp_retry_first;
    tcp_command_timer->stop();
    tcp_commands.clear();
    if (port_open) {
        port_open = false;
        serport->close();
    }
    clear_stream();
}

void kestrova::change_udp(const QString &devip, const QString &input, const QString &host,
                          int port_u, const QStringList &list_ip, const QStringList &list_udp,
                          const QStringList &list_udp_port)
{
    // The old socket may be inside its own notification (a nested event loop
    // of a handler), so it goes once control is back in the event loop.
    udpport->disconnect(this);
    udpport->close();
    udpport->deleteLater();
    udpport = new QUdpSocket;
    connect(udpport, &QUdpSocket::readyRead, this, &kestrova::read_udp);

    cfg.data_input = input;
    set_device_ip(devip);
    cfg.ip = host;
    cfg.udp_port = port_u;
    ip_list = list_ip;
    udp_ip_list = list_udp;
    udp_port_list = list_udp_port;
    udp_foreign_senders.clear();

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
