#ifndef CONTROLFIXTURE_H
#define CONTROLFIXTURE_H

#include "devicefixture.h"
#include "testbed.h"

#include "collapsiblebox.h"
#include "gyrodialog.h"
#include "orientation.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

// Tests of the mounting position, the gyro calibration and the
// dead-reckoning control: the window with what they reach, a device peer to
// talk to, and helpers to read what is shown.
namespace ControlFixture {

class Window : public KestrovaProbe
{
public:
    using kestrova::demo;
    using kestrova::dr_switch_guard_interval;
    using kestrova::dr_switch_timer;
    using kestrova::ekf_msg_pending;
    using kestrova::gps_save_pending;
    using kestrova::gyro_message_interval;
    using kestrova::gyro_position;
    using kestrova::ori_form;
    using kestrova::ori_timer;
    using kestrova::orientation_dialog;
    using kestrova::reboot_guard_interval;
    using KestrovaProbe::KestrovaProbe;

    QString status_message() const { return Ui_Form::statusBar->currentMessage(); }
    bool settled() const { return !road.flush_timer()->isActive() && !road.queue().hasWaiting(); }
    bool switch_pending() const
    {
        return ekf_msg_pending || gps_save_pending || dr_switch_timer->isActive();
    }
};

inline const QString gyro_notice = QStringLiteral("  Lagekalibrierung wird durchgeführt...");

// Which of the four position pictures a label shows, told by its pixels:
// "trlage1" to "trlage4", "none" for an empty label.
inline QString shown_picture(const QLabel *label)
{
    const QPixmap pixmap = label->pixmap();
    if (pixmap.isNull())
        return QStringLiteral("none");
    const QImage shown = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int n = 1; n <= 4; ++n) {
        const QImage file = QImage(QStringLiteral("data/trlage%1.png").arg(n))
                                .convertToFormat(QImage::Format_ARGB32);
        if (file == shown)
            return QStringLiteral("trlage%1").arg(n);
    }
    return QStringLiteral("unknown");
}

// A BoxCatcher handler for the gyro dialog: ticks the three conditions and
// confirms, or cancels.
inline std::function<bool(QWidget *)> answer_gyro_dialog(bool confirm = true)
{
    return [confirm](QWidget *widget) {
        auto *dialog = qobject_cast<gyrodialog *>(widget);
        if (!dialog)
            return false;
        for (QCheckBox *box : {dialog->ui.gyrocb1, dialog->ui.gyrocb2, dialog->ui.gyrocb3})
            box->click();
        if (confirm)
            dialog->ui.gyro_ok->click();
        else
            dialog->ui.gyro_cancel->click();
        return true;
    };
}

inline QStringList shown_boxes(const BoxCatcher &catcher)
{
    QStringList shown;
    for (const BoxCatcher::Box &box : catcher.boxes)
        shown << box.title + QLatin1Char('|') + box.text;
    return shown;
}

// A shown window without a link, a device peer on loopback and a catcher
// for the boxes; `use_link` connects them.
class Bed
{
public:
    Bed() : window(QStringList{}) { window.show(); }

    // The link of `kind` to the peer, its set-up commands consumed. "serial"
    // has no line here; its commands still leave as datagrams.
    void use_link(const QString &kind)
    {
        using namespace DeviceFixture;
        if (kind == QLatin1String("udp")) {
            window.change_udp(device_ip.toString(), kind, program_ip.toString(), device.udpPort(),
                              {}, {}, {});
        } else if (kind == QLatin1String("tcp")) {
            window.cfg.udp_port = device.udpPort();
            window.change_tcp(kind, device_ip.toString(), device.tcpPort(), {}, {});
        } else {
            window.cfg.udp_port = device.udpPort();
            window.cfg.data_input = kind;
        }
        if (kind != QLatin1String("serial"))
            QTRY_VERIFY(device.commands().contains("FXCTL:ekfsettings"));
        // The first sentence would ask for the WLAN devices; that is not
        // these tests' business.
        window.wlan_session.wlan_query = WlanQuery::Idle;
        device.forget();
    }

    // UDP chosen, but its port is taken by another program: the bind fails
    // and the link is down.
    bool use_udp_port_taken()
    {
        using namespace DeviceFixture;
        if (!squatter.bind(program_ip, device.udpPort(), QAbstractSocket::DontShareAddress))
            return false;
        window.change_udp(device_ip.toString(), QStringLiteral("udp"), program_ip.toString(),
                          device.udpPort(), {}, {}, {});
        window.wlan_session.wlan_query = WlanQuery::Idle;
        return true;
    }

    // Replies as the device sends them; a trailing sentence the dispatcher
    // ignores hands them on at once instead of after the stream pause. With
    // no line to carry them (serial) they go straight to the dispatcher.
    void reply(const QList<QByteArray> &bodies)
    {
        if (window.cfg.data_input == QLatin1String("serial")) {
            for (const QByteArray &body : bodies)
                window.analyze_msg_new(QLatin1Char('$') + QString::fromLatin1(body));
            return;
        }
        device.reply(bodies + QList<QByteArray>{"GPTXT,NOOP"});
    }

    // Starts the demo on a log of one block that holds `bodies` as recording
    // writes them, and waits until the block has been played.
    void play_log(const QList<QByteArray> &bodies)
    {
        const QByteArray stamp = "01.01.2024 10:00:00 ";
        QByteArray log;
        // The state shows that the block has been played; the cell record
        // closes it.
        for (const QByteArray &body :
             bodies + QList<QByteArray>{"GPTXT,MGSTC,PLAYED", "GPTXT,MGSMIA,228,01,3E8F12A,1B2C"})
            log += stamp + DeviceFixture::sentence(body).trimmed() + '\n';
        log += "\n\r***end of data***\n\r";
        QFile file(bed.filePath(QStringLiteral("Kestrova_log.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(log), log.size());
        file.close();
        // The one block stays on the screen while the test looks.
        window.cfg.demo_rate = 100000;
        window.actionDemo->trigger();
        QVERIFY(window.demo);
        QTRY_COMPARE(window.label_state->text(), QStringLiteral("PLAYED"));
    }

    QStringList boxes() const { return shown_boxes(catcher); }

    WindowBed bed;
    BoxCatcher catcher;
    DeviceFixture::Device device;
    QUdpSocket squatter;
    Window window;
};

} // namespace ControlFixture

#endif
