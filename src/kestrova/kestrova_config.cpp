/*
 * Loads and stores the window's user settings in QSettings under a fixed organization and
 * application name. These are the checked display options, the expanded panels, the extended mode,
 * the output box, the window position, the address and port history lists and the data file
 * options. read_settings gives every key a default for when it is absent. write_settings writes
 * the same keys back except the password hash, and reports a failed commit in the debug window and
 * in a critical message box. Extended mode opens at start only when a password hash is stored.
 */
#include "kestrova.h"

#include "collapsiblebox.h"
#include "datafile.h"
#include "historylist.h"

#include <QCheckBox>
#include <QSettings>

namespace {

QStringList list_setting(QSettings &settings, const QString &key, const QString &fallback)
{
    // A single text stored for a list key reads back as a list of one.
    return settings.value(key, QStringList{fallback}).toStringList();
}

} // namespace

// Check boxes default to unchecked and panels to expanded; a key written by an older run is read
// as stored.
void kestrova::read_settings()
{
    QSettings settings(QStringLiteral("Brunsel"), QStringLiteral("Kestrova"));
    // Each key must match the one write_settings uses for the same box, e.g. "show_kestrova"
    // belongs to display_direct.
    const std::pair<const char *, QCheckBox *> options[] = {
        {"show_history", display_history},   {"show_details", display_details},
        {"show_datarate", display_datarate}, {"show_roaming", display_roaming},
        {"show_gps", display_gps},           {"show_dr", display_dr},
        {"show_gpio", display_gpio},         {"show_mip", display_mip},
        {"show_ipsec", display_ipsec},       {"show_kestrova", display_direct}};
    for (const auto &[key, box] : options)
        box->setChecked(settings.value(QLatin1String(key), false).toBool());

    const std::pair<const char *, CollapsibleBox *> panels[] = {
        {"expand_history", box_history},   {"expand_details", box_details},
        {"expand_datarate", box_datarate}, {"expand_roaming", box_roaming},
        {"expand_gps", box_gps},           {"expand_dr", box_dr},
        {"expand_gpio", box_gpio},         {"expand_mip", box_mip},
        {"expand_ipsec", box_ipsec},       {"expand_gpioout", box_gpioout}};
    for (const auto &[key, box] : panels)
        box->setChecked(settings.value(QLatin1String(key), true).toBool());

    // The hash first: "extend" opens the mode only while a password guards it.
    cfg.pw_hash = settings.value(QStringLiteral("pw"), QString()).toString();
    const bool extend = settings.value(QStringLiteral("extend"), false).toBool();
    // Worked case: extend stored true with an empty hash opens normal mode, yet the
    // always-extended action stays checked, so true is written again at quit. If
    // action_always_extended is null, the stored flag is not applied.
    if (action_always_extended) {
        const bool open_extended = extend && !cfg.pw_hash.isEmpty();
        actionErweitert->setChecked(open_extended);
        set_extended(open_extended);
        // Kept as stored, so that every quit writes it back unchanged.
        action_always_extended->setChecked(extend);
    }
    gpo->setChecked(settings.value(QStringLiteral("gpo_checked"), false).toBool());
    // Without a stored position the window goes to the top left corner, (0, 0).
    move(settings.value(QStringLiteral("position"), QPoint(0, 0)).toPoint());
    ip_list = list_setting(settings, QStringLiteral("ip_list"), QStringLiteral("192.168.1.3"));
    udp_ip_list =
        list_setting(settings, QStringLiteral("udp_ip_list"), QStringLiteral("192.168.1.1"));
    udp_port_list =
        list_setting(settings, QStringLiteral("udp_port_list"), QStringLiteral("13179"));
    tcp_port_list =
        list_setting(settings, QStringLiteral("tcp_port_list"), QStringLiteral("13179"));
    df_status = settings.value(QStringLiteral("df_status"), false).toBool();
    df_path = settings.value(QStringLiteral("df_path"), QStringLiteral("kestrova.data")).toString();
    // The stored interval is checked by stored_data_file_interval; the current df_interval is the
    // fallback, and any refusal text it gives is only logged, not shown in a box.
    QString refused;
    df_interval = stored_data_file_interval(settings.value(QStringLiteral("df_interval")),
                                            df_interval, &refused);
    if (!refused.isEmpty())
        write_debug_window(refused);
}

void kestrova::write_settings()
{
    QSettings settings(QStringLiteral("Brunsel"), QStringLiteral("Kestrova"));
    settings.setValue(QStringLiteral("show_history"), display_history->isChecked());
    settings.setValue(QStringLiteral("show_details"), display_details->isChecked());
    settings.setValue(QStringLiteral("show_datarate"), display_datarate->isChecked());
    settings.setValue(QStringLiteral("show_roaming"), display_roaming->isChecked());
    settings.setValue(QStringLiteral("show_gps"), display_gps->isChecked());
    settings.setValue(QStringLiteral("show_dr"), display_dr->isChecked());
    settings.setValue(QStringLiteral("show_gpio"), display_gpio->isChecked());
    settings.setValue(QStringLiteral("show_mip"), display_mip->isChecked());
    settings.setValue(QStringLiteral("show_ipsec"), display_ipsec->isChecked());
    settings.setValue(QStringLiteral("show_kestrova"), display_direct->isChecked());
    settings.setValue(QStringLiteral("expand_history"), box_history->isChecked());
    settings.setValue(QStringLiteral("expand_details"), box_details->isChecked());
    settings.setValue(QStringLiteral("expand_datarate"), box_datarate->isChecked());
    settings.setValue(QStringLiteral("expand_roaming"), box_roaming->isChecked());
    settings.setValue(QStringLiteral("expand_gps"), box_gps->isChecked());
    settings.setValue(QStringLiteral("expand_dr"), box_dr->isChecked());
    settings.setValue(QStringLiteral("expand_gpio"), box_gpio->isChecked());
    settings.setValue(QStringLiteral("expand_mip"), box_mip->isChecked());
    settings.setValue(QStringLiteral("expand_ipsec"), box_ipsec->isChecked());
    settings.setValue(QStringLiteral("expand_gpioout"), box_gpioout->isChecked());
    settings.setValue(QStringLiteral("extend"), action_always_extended->isChecked());
    settings.setValue(QStringLiteral("gpo_checked"), gpo->isChecked());
    settings.setValue(QStringLiteral("position"), pos());
    settings.setValue(QStringLiteral("ip_list"), ip_list);
    settings.setValue(QStringLiteral("udp_ip_list"), udp_ip_list);
    settings.setValue(QStringLiteral("udp_port_list"), udp_port_list);
    settings.setValue(QStringLiteral("tcp_port_list"), tcp_port_list);
    settings.setValue(QStringLiteral("df_status"), df_status);
    settings.setValue(QStringLiteral("df_path"), df_path);
    settings.setValue(QStringLiteral("df_interval"), df_interval);
    // The commit returns an empty text on success and a failure text otherwise.
    const QString failure = settings_commit.commit(settings);
    if (!failure.isEmpty()) {
        write_debug_window(failure);
        message_box(QMessageBox::Critical, SettingsSaveFailedTitle, SettingsSaveFailedText);
    }
}
