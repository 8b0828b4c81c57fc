#include "statusdispatch.h"

#include <QLatin1StringView>
#include <QStringView>
#include <QVarLengthArray>

using namespace Qt::StringLiterals;

namespace {

// The comma-separated fields of a sentence as views into it, as
// QString::split() would cut them. A field becomes a string only when a
// handler takes it.
class Fields
{
public:
    explicit Fields(QStringView msg)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < msg.size(); ++i) {
            if (msg[i] == u',') {
                m_fields.append(msg.sliced(from, i - from));
                from = i + 1;
            }
        }
        m_fields.append(msg.sliced(from));
    }

    qsizetype size() const { return m_fields.size(); }
    QStringView operator[](qsizetype i) const { return m_fields[i]; }
    QStringView &last() { return m_fields.last(); }
    QString at(qsizetype i) const { return m_fields[i].toString(); }
    // Past the end an empty string, as QStringList::value() gives.
    QString value(qsizetype i) const { return i < size() ? at(i) : QString(); }

    QStringList toList() const
    {
        QStringList list;
        list.reserve(size());
        for (QStringView field : m_fields)
            list.append(field.toString());
        return list;
    }

private:
    // Enough for the longest status sentence without a heap allocation.
    QVarLengthArray<QStringView, 24> m_fields;
};

} // namespace

static void dispatchShellReply(const Fields &e, KestrovaStatusHandlers &h, WlanStatusHandlers &wlan)
{
    const qsizetype n = e.size();
    const QStringView what = e[2];
    if (what == "WLAN"_L1) {
        if (n > 4) {
            QString reply = e.at(3);
            reply += u',';
            reply += e[4];
            wlan.analyze_wlan_msg(reply);
        } else if (n > 3)
            wlan.analyze_wlan_msg(e.at(3));
    } else if (h.replies_played()) {
        // A recorded calibration result, mounting position or reboot notice
        // would stand for the live device's; the WLAN exchange tells played
        // replies apart itself.
        return;
    } else if (what == "GYRO"_L1) {
        if (n > 3)
            h.handle_gyro_reply(e.at(3));
    } else if (what == "orientation"_L1) {
        if (n <= 3)
            return;
        if (h.ac_waiting_for_orientation()) {
            QString positions = e.at(3);
            positions += u',';
            if (n > 4)
                positions += e[4];
            h.collect_ac_data(positions);
        } else {
            h.set_ori_panel(e.at(3), e.value(4));
        }
    } else if (what == "REBOOT"_L1) {
        h.reboot_reply();
    }
}

static void dispatchRecord(const Fields &e, KestrovaStatusHandlers &h, WlanStatusHandlers &wlan)
{
    const qsizetype n = e.size();
    if (n < 2)
        return;
    const QStringView keyword = e[1];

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
            dispatchShellReply(e, h, wlan);
    } else if (keyword == "WLANCON"_L1) {
        if (n > 3)
            wlan.set_wlan_link_state(e.at(3));
    } else if (keyword == "DHCPCON"_L1) {
        if (n > 2)
            wlan.wlan_connected();
    } else if (keyword == "CONT"_L1) {
        // Only a continuation with no record before it gets here.
        if (n > 2)
            wlan.wlan_orphan_continuation(e.at(2));
    }
}

void dispatchKestrovaSentence(const QString &msg, KestrovaStatusHandlers &h,
                              WlanStatusHandlers &wlan)
{
    const Fields e(msg);
    const qsizetype n = e.size();

    // A reply of the WLAN client goes on with its output (a scan, the saved
    // entries); any other sentence may end it.
    if (n > 2) {
        if (e[2] == "WLAN"_L1)
            wlan.wlan_output_line(e.value(3));
        else
            wlan.wlan_output_interrupted(e[1] == "CONT"_L1);
    }

    // The most frequent type first; it holds neither "GGA" nor "VTG".
    const QStringView type = e[0];
    if (type == "$GPTXT"_L1) {
        dispatchRecord(e, h, wlan);
    } else if (type.contains(u"GGA")) {
        const QStringList fields = e.toList();
        h.set_gga_fields(fields);
        h.get_coord(fields);
    } else if (type.contains(u"VTG")) {
        h.set_gps_motion(e.toList());
    } else {
        return;
    }

    wlan.status_sentence_handled();
}

void dispatchPelzanoSentence(const QString &msg, StatusHandlers &h)
{
    Fields e(msg);
    // The checksum hangs on the last field.
    QStringView &last = e.last();
    const qsizetype star = last.indexOf(u'*');
    if (star >= 0)
        last.truncate(star);
    const qsizetype n = e.size();

    const QStringView type = e[0];
    if (type == "$GPGGA"_L1) {
        h.get_coord(e.toList());
        return;
    }
    if (type != "$GPTXT"_L1 || n < 2)
        return;

    const QStringView keyword = e[1];
    if (keyword == "ADCA"_L1) {
        if (n > 2)
            h.set_voltage(e.at(2));
    } else if (keyword == "INTT"_L1) {
        // Only the mobile interface counts.
        if (n > 4 && e[2] == "ppp0"_L1)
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
