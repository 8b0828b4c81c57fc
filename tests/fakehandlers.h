/*
 * Records, as strings, how status sentences pass from the status road to a main window's handlers,
 * so that a test can compare the calls one sentence produced. FakeWindow sends each sentence from
 * analyze_msg_new into dispatchKestrovaSentence, with itself as both handler sets. Every handler
 * then appends one entry to `calls`, in the order the calls arrive. The WLAN step callbacks are
 * noted only while `wlan_steps` is set, so tests that leave it off expect none of them.
 * FakePelzanoWindow does the same through the other dispatcher, and notes the logging and debug
 * lines in the same form.
 */
#ifndef FAKEHANDLERS_H
#define FAKEHANDLERS_H

#include "statusdispatch.h"
#include "statusrecorder.h"
#include "statusroad.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

// Stands in for Kestrova's main window: the status road's receiver and the
// handlers, each call noted as "name(arg|arg)"; what the WLAN exchange is
// told of every sentence only with `wlan_steps` set.
class FakeWindow : public StatusReceiver, public KestrovaStatusHandlers, public WlanStatusHandlers
{
public:
    // One entry per call, in call order. For example, set_data_rate("12","34") is noted as
    // "set_data_rate(12|34)", and reboot_reply() as "reboot_reply()".
    QStringList calls;
    bool wlan_steps = false;
    // Drives the orientation wait. The value "waiting" makes ac_waiting_for_orientation true;
    // collect_ac_data then overwrites it with the positions, so the wait ends after one
    // collection.
    QString ac_orientation;
    // Set by the test to choose what replies_played answers.
    bool played = false;

    void analyze_msg_new(const QString &msg) override
    {
        // The same object is passed as both handler sets, so whichever set the dispatcher calls,
        // the call ends up in `calls`.
        dispatchKestrovaSentence(msg, *this, *this);
    }
    void log_sentence(const QString &line) override { note("log_sentence", {line}); }
    void write_debug_window(const QString &line) override { note("write_debug_window", {line}); }

    // A list argument is joined with commas so it stays one argument: {"1","2"} is noted as
    // "get_coord(1,2)", unlike the bars between separate arguments.
    void get_coord(const QStringList &d) override { note("get_coord", {d.join(u',')}); }
    void set_voltage(const QString &v) override { note("set_voltage", {v}); }
    void set_data_rate(const QString &up, const QString &down) override
    {
        note("set_data_rate", {up, down});
    }
    void set_rxlevel(const QString &l) override { note("set_rxlevel", {l}); }
    void set_temp(const QString &t) override { note("set_temp", {t}); }
    void set_state(const QString &s) override { note("set_state", {s}); }
    void set_sys_mode(const QString &m) override { note("set_sys_mode", {m}); }
    void set_dr(QString dr_info) override { note("set_dr", {dr_info}); }
    void set_gga_fields(const QStringList &d) override { note("set_gga_fields", {d.join(u',')}); }
    void set_gps_motion(const QStringList &d) override { note("set_gps_motion", {d.join(u',')}); }
    void set_analog(const QString &v) override { note("set_analog", {v}); }
    void set_cellid(const QString &c) override { note("set_cellid", {c}); }
    void set_gpio_inputs(const QString &ign, const QString &in1, const QString &in2,
                         const QString &in3) override
    {
        note("set_gpio_inputs", {ign, in1, in2, in3});
    }
    void set_mip(const QString &device, const QString &status) override
    {
        note("set_mip", {device, status});
    }
    void set_ipsec_status(const QString &s) override { note("set_ipsec_status", {s}); }
    void set_roaming(const QString &s, const QString &r, const QString &n) override
    {
        note("set_roaming", {s, r, n});
    }
    void set_static_position(const QString &lat, const QString &lon) override
    {
        note("set_static_position", {lat, lon});
    }
    void analyze_ekf_reply(const QString &r) override { note("analyze_ekf_reply", {r}); }
    void set_gpio_checks(const QString &a, const QString &b, const QString &c) override
    {
        note("set_gpio_checks", {a, b, c});
    }
    void handle_gyro_reply(const QString &r) override { note("handle_gyro_reply", {r}); }
    void set_ori_panel(const QString &c, const QString &a) override
    {
        note("set_ori_panel", {c, a});
    }
    bool ac_waiting_for_orientation() const override { return ac_orientation == u"waiting"; }
    void collect_ac_data(const QString &positions) override
    {
        ac_orientation = positions;
        note("collect_ac_data", {positions});
    }
    void reboot_reply() override { note("reboot_reply", {}); }
    bool replies_played() const override { return played; }
    void analyze_wlan_msg(const QString &r) override { note("analyze_wlan_msg", {r}); }
    void set_wlan_link_state(const QString &s) override { note("set_wlan_link_state", {s}); }
    void wlan_connected() override { note("wlan_connected", {}); }
    void wlan_orphan_continuation(const QString &t) override
    {
        note("wlan_orphan_continuation", {t});
    }
    // Unlike the handlers above, these three are silent unless `wlan_steps` is set.
    void wlan_output_line(const QString &line) override
    {
        if (wlan_steps)
            note("wlan_output_line", {line});
    }
    void wlan_output_interrupted(bool continuation) override
    {
        // An empty argument means no continuation, giving "wlan_output_interrupted()".
        if (wlan_steps)
            note("wlan_output_interrupted",
                 {continuation ? QStringLiteral("continuation") : QString()});
    }
    void status_sentence_handled() override
    {
        if (wlan_steps)
            note("status_sentence_handled", {});
    }

private:
    void note(const char *name, const QStringList &args)
    {
        // Arguments are joined with bars; a call without arguments still gets its empty
        // parentheses.
        calls << QLatin1StringView(name) + u'(' + args.join(u'|') + u')';
    }
};

// Stands in for Pelzano's main window as the road's receiver: each sentence
// dispatched to the noted handlers.
class FakePelzanoWindow : public StatusReceiver, public FakePelzano
{
public:
    // The sentence goes through dispatchPelzanoSentence with this object as its handlers. The
    // logging calls below append to `calls` in the same "name(arg)" form.
    void analyze_msg_new(const QString &msg) override { dispatchPelzanoSentence(msg, *this); }
    void log_sentence(const QString &line) override
    {
        calls << QStringLiteral("log_sentence(") + line + u')';
    }
    void write_debug_window(const QString &line) override
    {
        calls << QStringLiteral("write_debug_window(") + line + u')';
    }
};

#endif
