#include "kestrova.h"

#include "signalbands.h"
#include "signalpaint.h"

namespace {

RxBandLimits band_limits(const KestrovaConfig &cfg)
{
    RxBandLimits bands;
    bands.limits = {cfg.min_bar_1, cfg.bar_1_2, cfg.bar_2_3,  cfg.bar_3_4,
                    cfg.bar_4_5,   cfg.bar_5_6, cfg.max_bar_6};
    return bands;
}

} // namespace

void kestrova::set_arrows(int up, int down)
{
    const QString up_picture = arrow_picture(true, up);
    if (!up_picture.isEmpty())
        set_label_picture(label_arr_up, up_picture);
    const QString down_picture = arrow_picture(false, down);
    if (!down_picture.isEmpty())
        set_label_picture(label_arr_down, down_picture);
}

void kestrova::set_bar_diagram(double rxvalue)
{
    const int band = band_limits(cfg).band_of(rxvalue);
    // A level in no band leaves the last picture standing.
    if (band == 0)
        return;
    QFrame *const bars[] = {bar_1, bar_2, bar_3, bar_4, bar_5, bar_6};
    const std::array<BarColour, 6> colours = bar_colours(band);
    for (int i = 0; i < 6; ++i)
        paint_frame(bars[i], backgroundRole(), bar_colour(colours[i]));
    if (tray_icon)
        show_tray_picture(tray_icon, tray_picture(band));
}

void kestrova::set_red(QFrame *bar)
{
    paint_frame(bar, backgroundRole(), bar_colour(BarColour::Red));
}

void kestrova::set_yellow(QFrame *bar)
{
    paint_frame(bar, backgroundRole(), bar_colour(BarColour::Yellow));
}

void kestrova::set_green(QFrame *bar)
{
    paint_frame(bar, backgroundRole(), bar_colour(BarColour::Green));
}

void kestrova::set_transparent(QFrame *bar)
{
    paint_frame(bar, backgroundRole(), bar_colour(BarColour::Transparent));
}

void kestrova::set_history(int rxlevel)
{
    add_history(history, rxlevel);
    set_history_diagram();
}

void kestrova::set_history_diagram()
{
    const RxBandLimits bands = band_limits(cfg);
    for (int c = 0; c < history.size() && c < history_columns; ++c) {
        // The frames of a column nest, so lighting one level shows a bar
        // from the bottom up to it. Each cell is painted once, in its final
        // colour: only cells that change are repainted.
        for (int band = 1; band <= 6; ++band) {
            const BarColour colour =
                bands.contains(band, history.at(c)) ? history_colour(band) : BarColour::Transparent;
            paint_frame(h_diagram[c][band - 1], backgroundRole(), bar_colour(colour));
        }
    }
}

void kestrova::clear_history()
{
    history.clear();
    for (auto &column : h_diagram) {
        for (QFrame *cell : column)
            set_transparent(cell);
    }
}

void kestrova::clear_display()
{
    for (QFrame *bar : {bar_1, bar_2, bar_3, bar_4, bar_5, bar_6})
        set_transparent(bar);
    if (tray_icon)
        show_tray_picture(tray_icon, tray_picture(0));

    const QString no_data = tr("keine Daten");
    for (QLabel *label : {label_mode, label_rx, label_state, label_cellid, label_temp, label_batt})
        set_plain_text(label, no_data);
    set_plain_text(label_up_down, QStringLiteral("- / - Bytes"));
    set_arrows(-1, -1);
    // The next link's first record must not be measured against this one.
    up_new = 0;
    down_new = 0;

    for (QLabel *label : {label_gps1, label_gps2, label_sat})
        set_plain_text(label, no_data);
    lat_dec = 0.0;
    long_dec = 0.0;

    for (QLabel *label :
         {label_dr, label_direction, label_cali1, label_cali2, label_cali3, label_sensor})
        set_plain_text(label, no_data);
    set_style_sheet(label_sensor, QStringLiteral("QFrame {color: black; }"));

    clear_history();

    set_plain_text(label_net, no_data);
    set_plain_text(label_roaming, no_data);
    clear_label(label_roaming1);
    clear_label(label_roaming2);

    for (QLabel *label :
         {label_mip_status, label_mip_device, label_ipsec_status, label_wlan, label_wlan_status})
        set_plain_text(label, no_data);
}
