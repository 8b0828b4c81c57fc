#include "statusdispatch.h"

#include <QDebug>
#include <QLatin1StringView>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype max_known_networks = 16 * 1024;
}

static void dispatchShellReply(const QStringList &e, const KestrovaDispatchState &st,
                               KestrovaStatusHandlers &h)
{
    const qsizetype n = e.size();
    const QString &what = e.at(2);
    if (what == "WLAN"_L1) {
        if (n > 4)
            h.analyze_wlan_msg(e.at(3) + u',' + e.at(4));
        else if (n > 3)
            h.analyze_wlan_msg(e.at(3));
    } else if (what == "GYRO"_L1) {
        if (n > 3)
            h.handle_gyro_reply(e.at(3));
    } else if (what == "orientation"_L1) {
        if (n <= 3)
            return;
        if (st.ac_orientation == "waiting"_L1) {
            st.ac_orientation = e.at(3) + u',' + e.value(4);
            h.collect_ac_data();
        } else {
            h.set_ori_panel(e.at(3), e.value(4));
        }
    } else if (what == "REBOOT"_L1) {
        h.reboot_reply();
    }
}

static void dispatchRecord(const QStringList &e, const KestrovaDispatchState &st,
                           KestrovaStatusHandlers &h)
{
    const qsizetype n = e.size();
    if (n < 2)
        return;
    const QString &keyword = e.at(1);

    if (keyword == "MGSTA"_L1) {
        if (n > 2)
            h.set_rxlevel(e.at(2));
        if (n > 4)
            h.set_temp(e.at(4));
    } else if (keyword == "MGSTC"_L1) {
        if (n > 2)
            h.set_state(e.at(2));
    } else if (keyword == "MCNTI"_L1) {
        if (n > 3)
            h.set_sys_mode(e.at(3));
    } else if (keyword == "MGSMIA"_L1) {
        if (n > 4)
            h.set_cellid(e.at(4));
    } else if (keyword == "INTT"_L1) {
        if (n > 4)
            h.set_data_rate(e.at(3), e.at(4));
    } else if (keyword == "ADCA"_L1) {
        if (n > 2)
            h.set_voltage(e.at(2));
        if (n > 5)
            h.set_analog(e.at(5));
    } else if (keyword == "EKF"_L1) {
        if (n > 2)
            h.set_dr(e.at(2));
    } else if (keyword == "IO"_L1) {
        if (n > 6)
            h.set_gpio_inputs(e.at(2), e.at(4), e.at(5), e.at(6));
    } else if (keyword == "MIP"_L1) {
        if (n > 3)
            h.set_mip(e.at(2), e.at(3));
        if (n > 7)
            h.set_ipsec_status(e.at(7));
    } else if (keyword == "ROAMING"_L1) {
        if (n > 4)
            h.set_roaming(e.at(2), e.at(3), e.at(4));
    } else if (keyword == "GGASTAT"_L1) {
        if (n > 3)
            h.set_static_position(e.at(2), e.at(3));
    } else if (keyword == "FXCTL"_L1) {
        // A dead-reckoning reply has one field, the input values six; between is nothing.
        if (n == 3)
            h.analyze_ekf_reply(e.at(2));
        else if (n > 6)
            h.set_gpio_checks(e.at(2), e.at(5), e.at(6));
    } else if (keyword == "SHELL"_L1) {
        if (n > 2)
            dispatchShellReply(e, st, h);
    } else if (keyword == "WLANCON"_L1) {
        if (n > 3)
            h.set_wlan_link_state(e.at(3));
    } else if (keyword == "DHCPCON"_L1) {
        if (n > 2)
            h.wlan_connected();
    } else if (keyword == "CONT"_L1) {
        // Only a continuation with no record before it gets here.
        if (st.wlan_scanning && n > 2 && !st.wlan_scan.isEmpty())
            st.wlan_scan.last() += e.at(2);
    }
}

void dispatchKestrovaSentence(const QString &msg, const KestrovaDispatchState &st,
                              KestrovaStatusHandlers &h)
{
    const QStringList e = msg.split(u',');
    const qsizetype n = e.size();

    // The first sentence that is no WLAN reply ends a scan listing.
    if (st.wlan_scan_listing && n > 2 && e.at(2) != "WLAN"_L1 && e.at(1) != "CONT"_L1) {
        st.wlan_scan_listing = false;
        st.wlan_scanning = false;
        h.fill_wlan_list();
    }

    // Output of "SHELL: wlan list": collect it, and step on when it ends.
    if (st.wlan_state == 2 && n > 2) {
        if (e.at(2) == "WLAN"_L1) {
            // Bounded: the list comes from outside.
            if (st.wlan_first_list && st.wlan_known_networks.size() < max_known_networks) {
                st.wlan_known_networks += e.value(3);
                st.wlan_known_networks += u' ';
            }
        } else {
            st.wlan_state = st.wlan_next_state;
            qDebug() << "end_list";
            st.wlan_first_list = false;
            h.wlan_connect_step(u"end_list"_s);
        }
    }

    const QString &type = e.at(0);
    if (type.contains(QStringView(u"GGA"))) {
        h.set_gga_fields(e);
        h.get_coord(e);
    } else if (type.contains(QStringView(u"VTG"))) {
        h.set_gps_motion(e);
    } else if (type == "$GPTXT"_L1) {
        dispatchRecord(e, st, h);
    } else {
        return;
    }

    // First status sentence after a link set-up: ask for the WLAN devices.
    if (st.wlan_query_pending) {
        st.wlan_query_pending = false;
        st.wlan_state = 15;
        h.request_wlan_devs();
    }
}

void dispatchPelzanoSentence(const QString &msg, StatusHandlers &h)
{
    QStringList e = msg.split(u',');
    QString &last = e.last();
    const qsizetype star = last.indexOf(u'*');
    if (star >= 0)
        last.truncate(star);
    const qsizetype n = e.size();

    const QString &type = e.at(0);
    if (type == "$GPGGA"_L1) {
        h.get_coord(e);
        return;
    }
    if (type != "$GPTXT"_L1 || n < 2)
        return;

    const QString &keyword = e.at(1);
    if (keyword == "ADCA"_L1) {
        if (n > 2)
            h.set_voltage(e.at(2));
    } else if (keyword == "INTT"_L1) {
        // Only the mobile interface counts.
        if (n > 4 && e.at(2) == "ppp0"_L1)
            h.set_data_rate(e.at(3), e.at(4));
    } else if (keyword == "MGSTA"_L1) {
        if (n > 2)
            h.set_rxlevel(e.at(2));
        if (n > 4)
            h.set_temp(e.at(4));
    } else if (keyword == "MGSTC"_L1) {
        if (n > 2)
            h.set_state(e.at(2));
    } else if (keyword == "MCNTI"_L1) {
        if (n > 3)
            h.set_sys_mode(e.at(3));
    } else if (keyword == "EKF"_L1) {
        if (n > 2)
            h.set_dr(e.at(2));
    }
}
