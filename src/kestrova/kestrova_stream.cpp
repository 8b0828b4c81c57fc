#include "kestrova.h"

#include "statusdispatch.h"

#include <QTimer>

void kestrova::add_data(const QByteArray &a)
{
    road.add_data(a);
}

void kestrova::add_data_tcp(const QByteArray &a)
{
    road.add_data_tcp(a);
}

void kestrova::queue_msg(QString &msg)
{
    road.queue_msg(msg);
}

void kestrova::clear_stream()
{
    road.clear();
}

void kestrova::analyze_msg_new(const QString &msg)
{
    // Hands the dispatcher's calls to the window's handlers; a local class of
    // a member function may reach the protected members.
    class Handlers : public ForwardingHandlers<kestrova, KestrovaStatusHandlers>
    {
    public:
        using ForwardingHandlers::ForwardingHandlers;

        void set_gga_fields(const QStringList &msg_data) override { w->set_gga_fields(msg_data); }
        void set_gps_motion(const QStringList &msg_data) override { w->set_gps_motion(msg_data); }
        void set_analog(const QString &value) override { w->set_analog(value); }
        void set_cellid(const QString &cellid) override { w->set_cellid(cellid); }
        void set_gpio_inputs(const QString &ign, const QString &in1, const QString &in2,
                             const QString &in3) override
        {
            w->set_gpio_inputs(ign, in1, in2, in3);
        }
        void set_mip(const QString &device, const QString &status) override
        {
            w->set_mip(device, status);
        }
        void set_ipsec_status(const QString &status) override { w->set_ipsec_status(status); }
        void set_roaming(const QString &state, const QString &roaming,
                         const QString &network) override
        {
            w->set_roaming(state, roaming, network);
        }
        void set_static_position(const QString &lat, const QString &lon) override
        {
            w->set_static_position(lat, lon);
        }
        void analyze_ekf_reply(const QString &reply) override { w->analyze_ekf_reply(reply); }
        void set_gpio_checks(const QString &in1, const QString &in2, const QString &in3) override
        {
            w->set_gpio_checks(in1, in2, in3);
        }
        void set_wlan_link_state(const QString &link_state) override
        {
            w->set_wlan_link_state(link_state);
        }
        void wlan_connected() override { w->wlan_connected(); }
        void analyze_wlan_msg(const QString &reply) override { w->analyze_wlan_msg(reply); }
        void handle_gyro_reply(const QString &reply) override { w->handle_gyro_reply(reply); }
        void set_ori_panel(const QString &calibrated, const QString &actual) override
        {
            w->set_ori_panel(calibrated, actual);
        }
        void collect_ac_data() override { w->collect_ac_data(); }
        void fill_wlan_list() override { w->fill_wlan_list(); }
        void wlan_connect_step(const QString &reply) override { w->wlan_connect_step(reply); }
        void wlan_list_ended() override { w->wlan_list_ended(); }
        void request_wlan_devs() override { w->request_wlan_devs(); }
        void reboot_reply() override { w->reboot_reply(); }
        void write_debug_window(const QString &line) override { w->write_debug_window(line); }
    };

    Handlers handlers(this);
    const KestrovaDispatchState state{wlan_scan_listing,   wlan_scanning,      wlan_scan,
                                      wlan_state,          wlan_next_state,    wlan_first_list,
                                      wlan_known_networks, wlan_query_pending, ac_orientation};
    dispatchKestrovaSentence(msg, state, handlers);
}

void kestrova::reboot_reply()
{
    reboot_timer->stop();
    // The notice may come more than once while the device goes down; one box
    // is enough.
    status_box(QStringLiteral("reboot"), QMessageBox::Information, tr("Reboot"),
               tr("Reboot vom Gerät wird durchgeführt.\nDie Verbindung wurde unterbrochen und "
                  "wird bei erfolgreichem Neustart automatisch wieder hergestellt."));
}
