#include "kestrova.h"

#include "statusdispatch.h"

#include <QTimer>

void kestrova::add_data(const QByteArray &a)
{
    udp_framer.addData(a);
}

void kestrova::add_data_tcp(const QByteArray &a)
{
    tcp_framer.addData(a);
}

void kestrova::queue_msg(QString &msg)
{
    const qsizetype star = msg.indexOf(QLatin1Char('*'));
    if (star >= 0)
        msg.truncate(star);
    std::optional<QString> due = msg_queue.push(msg);
    // A sentence left waiting goes out when the data pauses.
    if (msg_queue.hasWaiting())
        stream_idle_timer->start();
    if (due)
        analyze_msg_new(*due);
}

void kestrova::flush_stream()
{
    if (std::optional<QString> waiting = msg_queue.takeWaiting())
        analyze_msg_new(*waiting);
}

void kestrova::clear_stream()
{
    udp_framer.clear();
    tcp_framer.clear();
    msg_queue.clear();
    if (stream_idle_timer)
        stream_idle_timer->stop();
}

void kestrova::analyze_msg_new(const QString &msg)
{
    // The window's members of the WLAN replies hand them to the session.
    dispatchKestrovaSentence(msg, *this, *this);
}

void kestrova::reboot_reply()
{
    reboot_timer->stop();
    // The notice may come more than once while the device goes down; one box
    // is enough.
    status_box(QStringLiteral("reboot"), QMessageBox::Information, tr("Reboot"),
               tr("Reboot vom Gerät wird durchgeführt.\nDie Verbindung wurde unterbrochen und "
                  "wird bei erfolgreichem Neustart automatisch wieder hergestellt."));
}
