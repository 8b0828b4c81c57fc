#include "pelzano.h"

void pelzano::log_sentence(const QString &line)
{
    if (record)
        write_log_file(line);
}

// The program only listens: nothing is sent at set-up. The watchdog opens
// the link again 60 s after the last signal level.
void pelzano::link_set_up(LinkKind kind)
{
    if (kind == LinkKind::Tcp)
        tcp_check = 60;
}

void pelzano::serial_open_failed()
{
    message_box(QMessageBox::Critical, tr("Fehler"),
                tr("Serielle Schnittstelle konnte nicht geöffnet werden\n Bitte überprüfen Sie "
                   "Ihre Einstellungen"));
    // The box stays as it was; the line says why.
    write_debug_window(tr("Serielle Schnittstelle konnte nicht geöffnet werden: ") +
                       road.serial.open_error());
}

void pelzano::udp_connect()
{
    road.open(LinkKind::Udp);
}

void pelzano::tcp_connect()
{
    road.open(LinkKind::Tcp);
}

void pelzano::open()
{
    road.open(LinkKind::Serial);
}

// The TCP socket's notifications, which its link receives itself.
void pelzano::tcp_connected()
{
    road.tcp.connected();
}

void pelzano::tcp_disconnected()
{
    road.tcp.disconnected();
}

void pelzano::tcp_error()
{
    road.tcp.failed();
}

void pelzano::read_udp()
{
    road.read_udp();
}

void pelzano::read_serial()
{
    road.read_serial();
}

void pelzano::read_tcp()
{
    road.read_tcp();
}

void pelzano::close_links()
{
    log_and_demo.hold_playback();
    road.close();
}
