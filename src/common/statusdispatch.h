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
// its device commands. What a program does not handle goes nowhere.
class KestrovaStatusHandlers : public StatusHandlers
{
public:
    virtual void set_gga_fields(const QStringList & /*msg_data*/) {}
    virtual void set_gps_motion(const QStringList & /*msg_data*/) {}
    virtual void set_analog(const QString & /*value*/) {}
    virtual void set_cellid(const QString & /*cellid*/) {}
    virtual void set_gpio_inputs(const QString & /*ign*/, const QString & /*in1*/,
                                 const QString & /*in2*/, const QString & /*in3*/)
    {
    }
    virtual void set_mip(const QString & /*device*/, const QString & /*status*/) {}
    virtual void set_ipsec_status(const QString & /*status*/) {}
    virtual void set_roaming(const QString & /*state*/, const QString & /*roaming*/,
                             const QString & /*network*/)
    {
    }
    virtual void set_static_position(const QString & /*lat*/, const QString & /*lon*/) {}
    virtual void analyze_ekf_reply(const QString & /*reply*/) {}
    virtual void set_gpio_checks(const QString & /*in1*/, const QString & /*in2*/,
                                 const QString & /*in3*/)
    {
    }
    virtual void handle_gyro_reply(const QString & /*reply*/) {}
    virtual void set_ori_panel(const QString & /*calibrated*/, const QString & /*actual*/) {}
    // An acceptance test waits for the mounting position: the device's answer
    // is its, not the orientation panel's.
    virtual bool ac_waiting_for_orientation() const { return false; }
    // The waiting test's mounting position (entry 3, "," and entry 4).
    virtual void collect_ac_data(const QString & /*positions*/) {}
    // The device confirmed "SHELL: reboot": stop the reboot guard, tell the user.
    virtual void reboot_reply() {}
    // The sentences come from a recording (the demo plays): a reply in them
    // answers nothing asked of the live device.
    virtual bool replies_played() const { return false; }
};

// What Kestrova's dispatcher hands to the exchange with the device's WLAN
// client; the exchange decides what each means in the state it is in. The
// defaults do nothing.
class WlanStatusHandlers
{
public:
    virtual ~WlanStatusHandlers() = default;

    // A "$GPTXT,SHELL,WLAN" reply: entry 3, or entry 3, "," and entry 4.
    virtual void analyze_wlan_msg(const QString & /*reply*/) {}
    // "WLANCON": entry 3.
    virtual void set_wlan_link_state(const QString & /*link_state*/) {}
    // "DHCPCON".
    virtual void wlan_connected() {}
    // Before its own handlers, every sentence of more than two entries: one
    // whose entry 2 is "WLAN" is a line of the WLAN client's output (entry 3,
    // empty when absent); any other interrupts that output, `continuation`
    // when its entry 1 is "CONT".
    virtual void wlan_output_line(const QString & /*line*/) {}
    virtual void wlan_output_interrupted(bool /*continuation*/) {}
    // A continuation record that no record was waiting for: entry 2.
    virtual void wlan_orphan_continuation(const QString & /*text*/) {}
    // After every GGA, VTG and "$GPTXT" sentence, once its handlers have run.
    virtual void status_sentence_handled() {}
};

// Kestrova's dispatcher for one sentence without "*" and checksum (as the
// continuation queue hands it out).
void dispatchKestrovaSentence(const QString &msg, KestrovaStatusHandlers &handlers,
                              WlanStatusHandlers &wlan);

// Pelzano's dispatcher for one accepted sentence; it cuts the checksum itself.
void dispatchPelzanoSentence(const QString &msg, StatusHandlers &handlers);

#endif
