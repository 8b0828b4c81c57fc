#include "kestrova.h"

void kestrova::read_serial() {}

void kestrova::read_udp() {}

void kestrova::read_tcp() {}

void kestrova::tcp_connected() {}

void kestrova::tcp_disconnected() {}

void kestrova::tcp_error() {}

void kestrova::reconnect_tcp() {}

void kestrova::change_udp(const QString & /*devip*/, const QString & /*input*/,
                          const QString & /*host*/, int /*port_u*/, const QStringList & /*list_ip*/,
                          const QStringList & /*list_udp*/, const QStringList & /*list_udp_port*/)
{
}

void kestrova::change_tcp(const QString & /*input*/, const QString & /*host_tcp*/, int /*port_t*/,
                          const QStringList & /*list_ip*/, const QStringList & /*list_tcp_port*/)
{
}

void kestrova::change_serial(const QString & /*devip*/, const QString & /*input*/,
                             const QString & /*port_s*/, const QString & /*baudrate*/)
{
}

void kestrova::udp_connect() {}

void kestrova::tcp_connect() {}

void kestrova::open() {}

void kestrova::send_device_command(const QString & /*command*/) {}

void kestrova::trim_history_list(QStringList & /*list*/) {}
