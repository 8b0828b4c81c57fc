#ifndef STATUSDISPATCH_H
#define STATUSDISPATCH_H

#include <QString>
#include <QStringList>

// Handlers of the status records that both programs show. The main windows
// implement them; the dispatch functions below only test, select and pass
// fields.
class StatusHandlers
{
public:
    virtual ~StatusHandlers() = default;

    virtual void get_coord(const QStringList &msg_data) = 0;
    virtual void set_voltage(const QString &voltage) = 0;
    virtual void set_data_rate(const QString &data_up, const QString &data_down) = 0;
    virtual void set_rxlevel(const QString &level) = 0;
    virtual void set_temp(const QString &temperature) = 0;
    virtual void set_state(const QString &state) = 0;
    virtual void set_sys_mode(const QString &mode) = 0;
    virtual void set_dr(QString dr_info) = 0;
};

// Kestrova's further handlers: the remaining displays and the replies to
// its device commands.
class KestrovaStatusHandlers : public StatusHandlers
{
public:
    virtual void set_gga_fields(const QStringList &msg_data) = 0;
    virtual void set_gps_motion(const QStringList &msg_data) = 0;
    virtual void set_analog(const QString &value) = 0;
    virtual void set_cellid(const QString &cellid) = 0;
    virtual void set_gpio_inputs(const QString &ign, const QString &in1, const QString &in2,
                                 const QString &in3) = 0;
    virtual void set_mip(const QString &device, const QString &status) = 0;
    virtual void set_ipsec_status(const QString &status) = 0;
    virtual void set_roaming(const QString &state, const QString &roaming,
                             const QString &network) = 0;
    virtual void set_static_position(const QString &lat, const QString &lon) = 0;
    virtual void analyze_ekf_reply(const QString &reply) = 0;
    virtual void set_gpio_checks(const QString &in1, const QString &in2, const QString &in3) = 0;
    virtual void set_wlan_link_state(const QString &link_state) = 0;
    virtual void wlan_connected() = 0;
    virtual void analyze_wlan_msg(const QString &reply) = 0;
    virtual void handle_gyro_reply(const QString &reply) = 0;
    virtual void set_ori_panel(const QString &calibrated, const QString &actual) = 0;
    // An acceptance test waits for the mounting position: the device's answer
    // is its, not the orientation panel's.
    virtual bool ac_waiting_for_orientation() const = 0;
    // The waiting test's mounting position (entry 3, "," and entry 4).
    virtual void collect_ac_data(const QString &positions) = 0;
    virtual void fill_wlan_list() = 0;
    virtual void wlan_connect_step(const QString &reply) = 0;
    // The output of "SHELL: wlan list" has ended; wlan_state is the state it chose.
    virtual void wlan_list_ended() = 0;
    virtual void request_wlan_devs() = 0;
    // The device confirmed "SHELL: reboot": stop the reboot guard, tell the user.
    virtual void reboot_reply() = 0;
    virtual void write_debug_window(const QString &line) = 0;
};

// The window's members that the dispatcher reads and sets itself. They stay
// the window's; handlers called during a dispatch see every change at once.
struct KestrovaDispatchState
{
    bool &wlan_scan_listing;
    bool &wlan_scanning;
    QStringList &wlan_scan;
    int &wlan_state;
    int &wlan_next_state;
    bool &wlan_first_list;
    QString &wlan_known_networks;
    bool &wlan_query_pending;
};

// Kestrova's dispatcher for one sentence without "*" and checksum (as the
// continuation queue hands it out).
void dispatchKestrovaSentence(const QString &msg, const KestrovaDispatchState &state,
                              KestrovaStatusHandlers &handlers);

// Pelzano's dispatcher for one accepted sentence; it cuts the checksum itself.
void dispatchPelzanoSentence(const QString &msg, StatusHandlers &handlers);

#endif
