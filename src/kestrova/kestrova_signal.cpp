/*
 * Forwards the RX-level bars, bar colours, arrows and history to signal_display, working out the
 * band limits from cfg on every call, so a changed configuration applies at the next update.
 * clear_display sets every status label back to keine Daten and zeroes the stored counters and
 * coordinates.
 */
#include "kestrova.h"

#include "signalpaint.h"

void kestrova::set_arrows(int up, int down)
{
    signal_display.set_arrows(up, down);
}

void kestrova::set_bar_diagram(double rxvalue)
{
    // band_limits(cfg) is read afresh on every call instead of being kept.
    signal_display.set_bar_diagram(band_limits(cfg), rxvalue);
}

void kestrova::set_red(QFrame *bar)
{
    signal_display.paint(bar, BarColour::Red);
}

void kestrova::set_yellow(QFrame *bar)
{
    signal_display.paint(bar, BarColour::Yellow);
}

void kestrova::set_green(QFrame *bar)
{
    signal_display.paint(bar, BarColour::Green);
}

void kestrova::set_transparent(QFrame *bar)
{
    signal_display.paint(bar, BarColour::Transparent);
}

void kestrova::set_history(int rxlevel)
{
    // history is owned here; signal_display only works on it with the current band limits.
    signal_display.set_history(history, band_limits(cfg), rxlevel);
}

void kestrova::set_history_diagram()
{
    signal_display.set_history_diagram(history, band_limits(cfg));
}

void kestrova::clear_history()
{
    signal_display.clear_history(history);
}

void kestrova::clear_display()
{
    signal_display.clear_bars();

    const QString no_data = tr("keine Daten");
    for (QLabel *label : {label_mode, label_rx, label_state, label_cellid, label_temp, label_batt})
        set_plain_text(label, no_data);
    // The rate label gets its own dash form rather than keine Daten.
    set_plain_text(label_up_down, QStringLiteral("- / - Bytes"));
    set_arrows(-1, -1);
    // The next link's first record must not be measured against this one.
    up_new = 0;
    down_new = 0;

    for (QLabel *label : {label_gps1, label_gps2, label_sat})
        set_plain_text(label, no_data);
    // The stored coordinates go back to 0.0 together with the GPS labels.
    lat_dec = 0.0;
    long_dec = 0.0;

    for (QLabel *label :
         {label_dr, label_direction, label_cali1, label_cali2, label_cali3, label_sensor})
        set_plain_text(label, no_data);
    set_style_sheet(label_sensor, QStringLiteral("QFrame {color: black; }"));

    // The history diagram is emptied together with the labels.
    clear_history();

    set_plain_text(label_net, no_data);
    set_plain_text(label_roaming, no_data);
    clear_label(label_roaming1);
    clear_label(label_roaming2);

    for (QLabel *label : {label_mip_status, label_mip_device, label_ipsec_status})
        set_plain_text(label, no_data);
    // The WLAN labels are reset through wlan_session, not directly.
    wlan_session.show_network(no_data);
    wlan_session.show_status(no_data);
}
