/*
 * Shows device status fields on the panel and in the data file: GPIO inputs and the analog dial,
 * mobile IP, IPsec, and cellular network and roaming state. Input fields parse as integers; one
 * that is no number leaves its button unchanged and its data-file field empty. set_mip shares the
 * WLAN labels with the WLAN session, remembering the WLAN status from before a mobile IP link over
 * WLAN took them, so it can give it back when that link ends.
 */
#include "kestrova.h"

#include "datafile.h"
#include "signalpaint.h"
#include "statusvalues.h"

#include <QAbstractButton>
#include <QTimer>

#include <limits>

namespace {

// An input field that is no number is no data: the input keeps its state.
std::optional<int> input_value(const QString &field)
{
    // Accepts any int, so only text that is no number gives no value.
    return device_int(field, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// The data file's "ON" or "OFF" of an "IO" field, empty for no data.
QString active_low_state(const QString &field)
{
    const std::optional<int> value = input_value(field);
    if (!value)
        return QString();
    // Active low: "0" gives ON, "1" gives OFF.
    return *value == 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// Sets a button whose field holds a number; `active` tells that number's sense.
void set_input(QAbstractButton *button, const QString &field, bool (*active)(int))
{
    if (const std::optional<int> value = input_value(field))
        button->setChecked(active(*value));
}

} // namespace

void kestrova::set_analog(const QString &value)
{
    // The dial keeps the value within its range.
    gpio_analog->setValue(value.toInt());
}

void kestrova::set_gpio_inputs(const QString &ign, const QString &in1, const QString &in2,
                               const QString &in3)
{
    // The "IO" record reports an active input as 0.
    const auto low = [](int value) { return value == 0; };
    // Only three buttons exist, so in3 goes to the data file alone.
    set_input(gpio1, ign, low);
    set_input(gpio2, in1, low);
    set_input(gpio3, in2, low);
    set_df_value(DfDIgn, active_low_state(ign));
    set_df_value(DfDIn1, active_low_state(in1));
    set_df_value(DfDIn2, active_low_state(in2));
    set_df_value(DfDIn3, active_low_state(in3));
}

void kestrova::set_gpio_checks(const QString &in1, const QString &in2, const QString &in3)
{
    // The reply to "FXCTL:gpi" reports an active input as non-zero.
    const auto high = [](int value) { return value != 0; };
    // Same buttons as set_gpio_inputs with the opposite sense: here "1" checks a button that "1"
    // would clear there.
    set_input(gpio1, in1, high);
    set_input(gpio2, in2, high);
    set_input(gpio3, in3, high);
}

void kestrova::set_mip(const QString &device, const QString &status)
{
    set_df_value(DfMobileIpDevice, device);
    set_df_value(DfMobileIpStatus, status);
    // A device with empty parentheses still reaches the data file but leaves the panel and WLAN
    // labels alone.
    if (device.contains(QLatin1String("()")))
        return;

    set_plain_text(label_mip_status, status.isEmpty() ? tr("nicht aktiv") : status);
    set_plain_text(label_mip_device, device.isEmpty() ? tr("keine Daten") : device);

    // A WLAN connection attempt owns the WLAN labels while it runs.
    WlanSession &wlan = wlan_session;
    if (wlan.shown_status().contains(QLatin1String("verbinden")))
        return;
    if (status != QLatin1String("Connected"))
        return;

    const QString over_mip = tr("verbunden über MobileIP");
    if (device.contains(QLatin1String("wlan"))) {
        // Saved only when the status is not already the mobile IP text, so repeated reports keep
        // the status from before the first one.
        if (wlan.shown_status() != over_mip)
            wlan_status_before_mip = wlan.shown_status();
        wlan.show_status(over_mip);
        wlan.show_address(QString());
        const qsizetype open = device.indexOf(QLatin1Char('('));
        if (open < 0)
            return;
        // "wlan0(Net7)" runs over the network Net7.
        QString network = device.mid(open + 1);
        // mid(open + 1) leaves "Net7)" and chop(1) drops the closing bracket.
        network.chop(1);
        wlan.show_network(network.isEmpty() ? tr("unbekannt") : network);
        emit mip_wlan(network);
        return;
    }

    // A connected mobile IP link not over WLAN gives the labels back only if mobile IP held them,
    // restoring the saved WLAN state.
    if (wlan.shown_status() != over_mip)
        return;
    if (wlan_status_before_mip == QLatin1String("verbunden")) {
        wlan.show_status(tr("verbunden"));
        emit mip_wlan(wlan.shown_network());
    } else {
        wlan.show_status(tr("inaktiv"));
        wlan.show_network(tr("keine Verbindung"));
        wlan.show_address(QString());
        emit mip_wlan(QStringLiteral("disconnected"));
    }
}

void kestrova::set_ipsec_status(const QString &status)
{
    QString shown;
    // "setup_failed" or "backup" are no connection.
    if (contains_word(status, QLatin1String("up")))
        shown = tr("verbunden");
    else if (status.contains(QLatin1String("not_active")))
        shown = tr("nicht aktiv");
    else
        shown = tr("keine Verbindung");
    // "not_active" is checked only after "up", and anything else, empty included, shows no
    // connection.
    set_plain_text(label_ipsec_status, shown);
}

void kestrova::set_roaming(const QString &state, const QString &roaming, const QString &network)
{
    // Every report enables the button again, even after an unknown state disabled it last time.
    if (!ButtonRoaming->isEnabled())
        ButtonRoaming->setEnabled(true);

    QString roaming_state = roaming;
    if (network.isEmpty()) {
        set_plain_text(label_net, tr("keine Daten"));
    } else if (network.contains(QLatin1String("Limited Service")) ||
               network.contains(QLatin1String("cops")) || network.contains(QLatin1String("COPS"))) {
        set_plain_text(label_net, tr("keine Verbindung"));
        // Without service the roaming flag counts as not roaming, whatever the device said.
        roaming_state = QStringLiteral("not roaming");
    } else if (network == QLatin1String("22801")) {
        set_plain_text(label_net, QStringLiteral("\"Swisscom\""));
    } else if (network == QLatin1String("22802")) {
        set_plain_text(label_net, QStringLiteral("\"Sunrise\""));
    } else if (network == QLatin1String("22803")) {
        set_plain_text(label_net, QStringLiteral("\"Orange\""));
    } else {
        set_plain_text(label_net, network);
    }

    // Right after the user switched, the device still reports the old state.
    if (!roam_onoff_timer->isActive()) {
        if (state == QLatin1String("disabled")) {
            set_plain_text(label_roaming, tr("aus"));
            ButtonRoaming->setText(tr("Roaming einschalten"));
        } else if (state == QLatin1String("enabled")) {
            set_plain_text(label_roaming, tr("ein"));
            ButtonRoaming->setText(tr("Roaming ausschalten"));
        } else {
            set_plain_text(label_roaming, tr("unbekannt"));
            ButtonRoaming->setEnabled(false);
        }
    }

    // DEREGISTERED on the registration label overrides both the network name and the roaming
    // warning.
    if (label_state->text() == QLatin1String("DEREGISTERED")) {
        set_plain_text(label_net, tr("keine Verbindung"));
        clear_label(label_roaming1);
        clear_label(label_roaming2);
    } else if (roaming_state == QLatin1String("roaming")) {
        // An empty first label means no warning is shown since the last clear, so a box can only
        // follow a change into roaming.
        const bool newly_roaming = label_roaming1->text().isEmpty();
        const QString red = QStringLiteral("QLabel {color : red; }");
        set_style_sheet(label_roaming1, red);
        set_style_sheet(label_roaming2, red);
        set_plain_text(label_roaming1, tr("ROAMING"));
        set_plain_text(label_roaming2, tr("AKTIV!"));
        // At most one warning an hour, and never a second box over the first.
        const QString kind = QStringLiteral("roaming");
        if (newly_roaming && !roaming_timer->isActive() && !status_box_open(kind)) {
            tray_icon_clicked(QSystemTrayIcon::Trigger);
            emit roaming_started(3600000);
            status_box(kind, QMessageBox::Critical, tr("Roaming"),
                       tr("Achtung:\nEs können hohe Roamingkosten anfallen"));
        }
    } else {
        clear_label(label_roaming1);
        clear_label(label_roaming2);
    }
}
