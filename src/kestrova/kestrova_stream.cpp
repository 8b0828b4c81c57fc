#include "kestrova.h"

#include "statusdispatch.h"

#include <QTimer>

void kestrova::add_data(const QByteArray &a)
{
    road.add_data(a);
}

void kestrova::add_data_tcp(const QByteArray &a)
{
    road.add_data_tcp(a);
}

void kestrova::queue_msg(QString &msg)
{
    road.queue_msg(msg);
}

void kestrova::clear_stream()
{
    road.clear();
}

void kestrova::analyze_msg_new(const QString &msg)
{
    dispatchKestrovaSentence(msg, *this, wlan_session);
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
