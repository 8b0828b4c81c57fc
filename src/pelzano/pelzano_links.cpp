#include "pelzano.h"

#include <QDebug>
#include <QSerialPort>
#include <QTcpSocket>

void pelzano::set_up_links()
{
    udpport = links.udp.socket();
    tcpport = links.tcp.socket();
    serport = links.serial.port();
    links.report_to(this, reports.debug);
    links.tcp.set_report_every_end(true);
    connect(&links.tcp, &TcpLink::retryDue, this, &pelzano::tcp_connect);

    for (SentenceFramer *framer : {&udp_framer, &tcp_framer}) {
        framer->logSentence = [this](const QString &line) {
            if (record)
                write_log_file(line);
        };
        framer->debugLine = reports.debug;
        framer->sentence = [this](QString &line) { analyze_msg_new(line); };
    }
}

// The program only listens: nothing is sent at set-up.
void pelzano::udp_connect()
{
    links.open_udp(cfg.ip, cfg.udp_port);
}

void pelzano::tcp_connect()
{
    // The partial line of a lost connection would only spoil the next one.
    tcp_framer.clear();
    links.open_tcp(cfg.device_ip, cfg.tcp_port);
}

// The watchdog opens the link again 60 s after the last signal level.
void pelzano::tcp_connected()
{
    tcp_check = 60;
}

void pelzano::tcp_disconnected()
{
    links.tcp.disconnected();
}

void pelzano::tcp_error()
{
    links.tcp.failed();
}

void pelzano::open()
{
    if (!links.open_serial(cfg.serial_port, cfg.baud_rate)) {
        message_box(QMessageBox::Critical, tr("Fehler"),
                    tr("Serielle Schnittstelle konnte nicht geöffnet werden\n Bitte überprüfen Sie "
                       "Ihre Einstellungen"));
        write_debug_window(tr("Serielle Schnittstelle konnte nicht geöffnet werden"));
    }
}

void pelzano::read_udp()
{
    const QHostAddress device(cfg.device_ip);
    while (const std::optional<QByteArrayView> data = links.udp.next_datagram(device))
        add_data(QByteArray::fromRawData(data->data(), data->size()));
}

void pelzano::read_serial()
{
    add_data(links.serial.read());
}

void pelzano::read_tcp()
{
    add_data_tcp(links.tcp.read());
}

void pelzano::close_links()
{
    links.close_all();
    clear_stream();
}
