#include "kestrova.h"

#include "signalpaint.h"

#include <QTimer>

void kestrova::refresh_gpi()
{
    send_device_command(QStringLiteral("FXCTL:gpi"));
}

void kestrova::activate_roaming()
{
    // The display follows the click at once; the guard keeps the device's
    // older state from switching it back until the device has followed.
    const QString text = ButtonRoaming->text();
    if (text == QLatin1String("Roaming ausschalten")) {
        emit roam_onoff_started(roam_onoff_interval);
        send_device_command(QStringLiteral("SHELL: roaming disable"));
        set_plain_text(label_roaming, QStringLiteral("aus"));
        ButtonRoaming->setText(QStringLiteral("Roaming einschalten"));
    } else if (text == QLatin1String("Roaming einschalten")) {
        emit roam_onoff_started(roam_onoff_interval);
        send_device_command(QStringLiteral("SHELL: roaming enable"));
        set_plain_text(label_roaming, QStringLiteral("ein"));
        ButtonRoaming->setText(QStringLiteral("Roaming ausschalten"));
    }
}

void kestrova::set_gpo(bool check)
{
    send_device_command(check ? QStringLiteral("FXCTL:out_on") : QStringLiteral("FXCTL:out_off"));
}

void kestrova::device_reboot()
{
    emit reboot_start(reboot_guard_interval);
    send_device_command(QStringLiteral("SHELL: reboot"));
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
    const QString command = CommandEdit->text();
    if (!command.isEmpty())
        send_device_command(command);
    CommandEdit->clear();
}
