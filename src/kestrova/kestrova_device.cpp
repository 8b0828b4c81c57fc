#include "kestrova.h"

#include "signalpaint.h"

#include <QSignalBlocker>
#include <QTimer>

void kestrova::refresh_gpi()
{
    send_device_command(QStringLiteral("FXCTL:gpi"));
}

void kestrova::activate_roaming()
{
    // The display follows the click at once; the guard keeps the device's
    // older state from switching it back until the device has followed.
    // A switch that could not be sent changes nothing.
    const QString text = ButtonRoaming->text();
    if (text == QLatin1String("Roaming ausschalten")) {
        if (!send_device_command(QStringLiteral("SHELL: roaming disable")))
            return;
        emit roam_onoff_started(roam_onoff_interval);
        set_plain_text(label_roaming, QStringLiteral("aus"));
        ButtonRoaming->setText(QStringLiteral("Roaming einschalten"));
    } else if (text == QLatin1String("Roaming einschalten")) {
        if (!send_device_command(QStringLiteral("SHELL: roaming enable")))
            return;
        emit roam_onoff_started(roam_onoff_interval);
        set_plain_text(label_roaming, QStringLiteral("ein"));
        ButtonRoaming->setText(QStringLiteral("Roaming ausschalten"));
    }
}

void kestrova::set_gpo(bool check)
{
    if (send_device_command(check ? QStringLiteral("FXCTL:out_on")
                                  : QStringLiteral("FXCTL:out_off")))
        return;
    // Not sent: the box shows the output as it was, and sends nothing again.
    const QSignalBlocker blocker(gpo);
    gpo->setChecked(!check);
}

void kestrova::device_reboot()
{
    // Only a request that left can go unanswered.
    if (send_device_command(QStringLiteral("SHELL: reboot")))
        emit reboot_start(reboot_guard_interval);
}

void kestrova::reboot_abort()
{
    // Raised by the guard timer while the stream goes on; a kind of its own,
    // so that an open notice of an earlier reboot does not swallow it.
    status_box(QStringLiteral("reboot_abort"), QMessageBox::Information, tr("Reboot"),
               tr("Der Reboot kann nicht durchgeführt werden\nKeine Verbindung zum Tarvolin "
                  "vorhanden."));
}

void kestrova::send_command()
{
    // Sent as typed; an empty text would be no command at all.
    // A command that could not leave stays in the edit, to be sent again.
    const QString command = CommandEdit->text();
    if (!command.isEmpty() && !send_device_command(command))
        return;
    CommandEdit->clear();
}
