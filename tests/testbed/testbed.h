#ifndef TESTBED_H
#define TESTBED_H

#include "bed.h"
#include "kestrova.h"

// A test bed for a window without a device link: config.txt points at
// loopback with no data input, and a tray is always there, so that closing
// the window only hides it.
class WindowBed : public TestBed
{
public:
    explicit WindowBed(bool resources = true);
    ~WindowBed();
};

// Exposes to the tests the window's protected members that they reach: the
// widgets and state of what the user sees, and the window's status road and
// WLAN session, which they drive.
class KestrovaProbe : public kestrova
{
public:
    using kestrova::kestrova;

    // The window, its panels, tray and auxiliary windows.
    using kestrova::ac_widget;
    using kestrova::action_always_extended;
    using kestrova::box_datarate;
    using kestrova::box_details;
    using kestrova::box_dr;
    using kestrova::box_gpio;
    using kestrova::box_gpioout;
    using kestrova::box_gps;
    using kestrova::box_history;
    using kestrova::box_ipsec;
    using kestrova::box_mip;
    using kestrova::box_roaming;
    using kestrova::check_config;
    using kestrova::close_display;
    using kestrova::display_datarate;
    using kestrova::display_details;
    using kestrova::display_direct;
    using kestrova::display_dr;
    using kestrova::display_gpio;
    using kestrova::display_gps;
    using kestrova::display_history;
    using kestrova::display_ipsec;
    using kestrova::display_mip;
    using kestrova::display_roaming;
    using kestrova::display_widget;
    using kestrova::dr_widget;
    using kestrova::icon_close;
    using kestrova::icon_open;
    using kestrova::open_ac_display;
    using kestrova::open_debugwindow;
    using kestrova::open_display;
    using kestrova::open_dr_display;
    using kestrova::ori_widget;
    using kestrova::quit_event;
    using kestrova::status_box_open;
    using kestrova::tray_icon;
    using kestrova::tray_icon_menu;
    using kestrova::view;
    using kestrova::write_settings;

    // The debug window.
    using kestrova::current_time_text;
    using kestrova::debug_widget;
    using kestrova::debug_window;
    using kestrova::line_count;
    using kestrova::save_debug;

    // The connection dialog's lists.
    using kestrova::ip_list;
    using kestrova::tcp_port_list;
    using kestrova::trim_history_list;
    using kestrova::udp_ip_list;
    using kestrova::udp_port_list;

    // The status road, the window's dispatch and its log.
    using kestrova::analyze_msg_new;
    using kestrova::record;
    using kestrova::road;
    using kestrova::send_device_command;
    using kestrova::write_log_file;

    // Status displays.
    using kestrova::ButtonPos;
    using kestrova::clear_display;
    using kestrova::clear_history;
    using kestrova::count;
    using kestrova::down_new;
    using kestrova::get_coord;
    using kestrova::h_diagram;
    using kestrova::history;
    using kestrova::lat_dec;
    using kestrova::long_dec;
    using kestrova::reboot_timer;
    using kestrova::roam_onoff_timer;
    using kestrova::roaming_timer;
    using kestrova::sec;
    using kestrova::set_analog;
    using kestrova::set_arrows;
    using kestrova::set_bar_diagram;
    using kestrova::set_cellid;
    using kestrova::set_data_rate;
    using kestrova::set_gga_fields;
    using kestrova::set_gpio_checks;
    using kestrova::set_gpio_inputs;
    using kestrova::set_gps_motion;
    using kestrova::set_history;
    using kestrova::set_ipsec_status;
    using kestrova::set_mip;
    using kestrova::set_roaming;
    using kestrova::set_rxlevel;
    using kestrova::set_state;
    using kestrova::set_static_position;
    using kestrova::set_sys_mode;
    using kestrova::set_temp;
    using kestrova::set_voltage;
    using kestrova::up_new;
    using kestrova::update_timer;
    using kestrova::wlan_status_before_mip;

    // Dead reckoning.
    using kestrova::dr_display;
    using kestrova::dr_on;
    using kestrova::dr_page;
    using kestrova::dr_period;
    using kestrova::dr_scale_ticks;
    using kestrova::dr_scale_ticks_pct;
    using kestrova::dr_speed_ticks;
    using kestrova::dr_temp_list;
    using kestrova::set_dr;
    using kestrova::set_dr_active;
    using kestrova::set_dr_inactive;

    // Data file and acceptance report.
    using kestrova::df_fields;
    using kestrova::df_interval;
    using kestrova::df_path;
    using kestrova::df_status;
    using kestrova::df_timer;
    using kestrova::save_ac;
    using kestrova::set_df_value;
    using kestrova::update_df;
    using kestrova::write_ac_protocol;

    // The WLAN session and the boxes it shows.
    using kestrova::wlan_boxes;
    using kestrova::wlan_session;

    QString debugText() const;
};

#endif
