// The connection dialog's OK against real devices: the window leaves the old
// link, clears its display, follows the new device address and shows what
// the new device sends.

#include "dialog.h"
#include "displayfixture.h"
#include "simfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

using namespace DisplayFixture;
using namespace SimFixture;

namespace {

// One device: the simulator of one link kind at one address.
struct Device
{
    QString kind;
    QString address;
    // UDP: the stream's and the command port; TCP: the server port; serial:
    // the command port beside the line.
    quint16 port = 0;
    QString pty;
    Simulator sim;

    QStringList args(const QStringList &extra = {}) const
    {
        QStringList result{"--link", kind, "--rate", "200"};
        result << (kind == "tcp" ? "--tcp-port" : "--udp-port") << QString::number(port);
        return result + extra;
    }
    bool start(const QStringList &extra = {})
    {
        if (!sim.start(args(extra), address))
            return false;
        pty = QString::fromLocal8Bit(sim.value("PTY "));
        return kind != "serial" || !pty.isEmpty();
    }
};

// The new device differs from the default cycle where the panels show it.
const QByteArray other_values("MGSTA.2=-55\n"
                              "MGSMIA.4=4F00A1B\n"
                              "ROAMING.4=22802\n");

// Remembered lists in the settings, one more than history_size keeps.
const QStringList seeded_ip{"127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.2"};
const QStringList seeded_udp_ip{"127.0.0.9", "127.0.0.7", "127.0.0.8", "127.0.0.1"};
const QStringList seeded_udp_port{"13179", "4000", "4001", "4002"};
const QStringList seeded_tcp_port{"13179", "4100", "4101", "4102"};
constexpr int history_size = 3;

QStringList trimmed(const QStringList &list)
{
    return list.mid(list.size() - history_size);
}

// What add_to_history does to a full list with a new entry.
QStringList added(const QStringList &list, const QString &entry)
{
    return (trimmed(list) << entry).mid(1);
}

} // namespace

class TestDialogLinks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ok_switches_the_link_data();
    void ok_switches_the_link();
    void saved_link_opens_at_next_start_data();
    void saved_link_opens_at_next_start();

private:
    TestBed *bed = nullptr;
};

void TestDialogLinks::init()
{
    bed = new TestBed;
    writePictures(*bed);
    kestrova::tray_override = true;
    QSettings *settings = TestBed::settings();
    settings->setValue("ip_list", seeded_ip);
    settings->setValue("udp_ip_list", seeded_udp_ip);
    settings->setValue("udp_port_list", seeded_udp_port);
    settings->setValue("tcp_port_list", seeded_tcp_port);
    settings->sync();
}

void TestDialogLinks::cleanup()
{
    kestrova::tray_override.reset();
    delete bed;
}

void TestDialogLinks::ok_switches_the_link_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("udp to tcp") << "udp"
                                << "tcp";
    QTest::newRow("tcp to serial") << "tcp"
                                   << "serial";
    QTest::newRow("serial to udp") << "serial"
                                   << "udp";
    // Same port, other device: the old device's stream still arrives and
    // must be dropped.
    QTest::newRow("udp to udp") << "udp"
                                << "udp";
    // The old connection ends without a new attempt at the old address.
    QTest::newRow("tcp to tcp") << "tcp"
                                << "tcp";
}

void TestDialogLinks::ok_switches_the_link()
{
    QFETCH(QString, from);
    QFETCH(QString, to);

    Device old_device{from, device_ip, 0, {}, {}};
    old_device.port = from == "tcp" ? free_tcp_port(device_ip) : free_udp_port(device_ip);
    Device new_device{to, other_device_ip, 0, {}, {}};
    if (to == "tcp")
        new_device.port = free_tcp_port(other_device_ip);
    else if (from == "udp" && to == "udp")
        new_device.port = old_device.port;
    else
        new_device.port = free_udp_port(other_device_ip);
    QVERIFY(old_device.port && new_device.port);

    QFile values(bed->filePath("other.values"));
    QVERIFY(values.open(QIODevice::WriteOnly));
    values.write(other_values);
    values.close();
    const QStringList new_args{"--values", values.fileName()};

    // The old device streams before the window starts (UDP sends into the
    // void until the window binds). A new TCP or serial device waits to be
    // opened; the serial one must be known to the configuration, which names
    // the port the dialog offers. A new UDP device starts after the change.
    QVERIFY(old_device.start());
    if (to != "udp")
        QVERIFY(new_device.start(new_args));
    QByteArray keys = "data_input = " + from.toLatin1() + "\n" +
                      (from == "tcp" ? "tcp_port = " : "udp_port = ") +
                      QByteArray::number(old_device.port) + "\n" +
                      "history_size = " + QByteArray::number(history_size) + "\n";
    if (from == "serial" || to == "serial")
        keys +=
            "serial_port = " + (from == "serial" ? old_device.pty : new_device.pty).toLocal8Bit() +
            "\nbaud_rate = 38400\n";
    if (to == "serial")
        keys += "udp_port = " + QByteArray::number(new_device.port) + "\n";
    bed->writeConfig(TestBed::loopbackConfig(keys));

    KestrovaProbe window(QStringList{"kestrova"});
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova 127.0.0.2"));
    QCOMPARE(window.cfg.arguments,
             window.cfg.arguments1 + QStringLiteral(" 127.0.0.2 ") + window.cfg.arguments2);
    QCOMPARE(window.ip_list, trimmed(seeded_ip));
    QTRY_COMPARE_WITH_TIMEOUT(window.label_rx->text(), QStringLiteral("-71 dBm"), 5000);
    QTRY_COMPARE(window.label_cellid->text(), QStringLiteral("3E8F12A"));

    // OK in the dialog, as a user fills it.
    BoxCatcher catcher;
    bool shown_old_device = false;
    catcher.handler = [&](QWidget *widget) {
        auto *dialog = qobject_cast<Dialog *>(widget);
        if (!dialog)
            return false;
        shown_old_device = dialog->editTCPIP->text() == device_ip;
        QRadioButton *radio = to == "udp"   ? dialog->radioButtonUDP
                              : to == "tcp" ? dialog->radioButtonTCP
                                            : dialog->radioButtonSerial;
        if (!radio->isChecked())
            radio->click();
        dialog->editTCPIP->setText(other_device_ip);
        if (to == "udp") {
            dialog->editUDPHost->setText(program_ip);
            dialog->editUDPPort->setText(QString::number(new_device.port));
        } else if (to == "tcp") {
            dialog->editTCPPort->setText(QString::number(new_device.port));
        } else {
            dialog->BoxSerialPort->setCurrentIndex(dialog->BoxSerialPort->findText(new_device.pty));
            dialog->BoxBaudRate->setCurrentText(QStringLiteral("38400"));
        }
        dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
        return true;
    };
    window.actionVerbindungsoptionen->trigger();
    catcher.handler = nullptr;
    QVERIFY(shown_old_device);
    QCOMPARE(catcher.titles(), QStringList{"Verbindungsoptionen"});

    // The window follows the new device: title, SNMP arguments, link kind.
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova 127.0.0.3"));
    QCOMPARE(window.cfg.device_ip, other_device_ip);
    QCOMPARE(window.cfg.arguments,
             window.cfg.arguments1 + QStringLiteral(" 127.0.0.3 ") + window.cfg.arguments2);
    QCOMPARE(window.cfg.data_input, to);

    // The remembered lists took the new values and kept history_size.
    QCOMPARE(window.ip_list,
             to == "serial" ? trimmed(seeded_ip) : added(seeded_ip, other_device_ip));
    QCOMPARE(window.udp_ip_list, trimmed(seeded_udp_ip)); // 127.0.0.1 is known
    QCOMPARE(window.udp_port_list, to == "udp"
                                       ? added(seeded_udp_port, QString::number(new_device.port))
                                       : trimmed(seeded_udp_port));
    QCOMPARE(window.tcp_port_list, to == "tcp"
                                       ? added(seeded_tcp_port, QString::number(new_device.port))
                                       : trimmed(seeded_tcp_port));

    // ... and keeps them for the next start.
    window.write_settings();
    QSettings *settings = TestBed::settings();
    QCOMPARE(settings->value("ip_list").toStringList(), window.ip_list);
    QCOMPARE(settings->value("udp_port_list").toStringList(), window.udp_port_list);
    QCOMPARE(settings->value("tcp_port_list").toStringList(), window.tcp_port_list);

    // The display was cleared; nothing of the new device has arrived yet
    // (TCP and the line open later, the new UDP device is not started yet).
    for (QLabel *label :
         {window.label_rx, window.label_cellid, window.label_state, window.label_sat,
          window.label_gps1, window.label_net, window.label_mip_status, window.label_ipsec_status})
        QCOMPARE(label->text(), QStringLiteral("keine Daten"));
    QCOMPARE(window.label_up_down->text(), QStringLiteral("- / - Bytes"));
    QCOMPARE(bars(window), QStringLiteral("TTTTTT"));
    QCOMPARE(trayPicture(window), QStringLiteral("Icons/Icon0.png"));
    QCOMPARE(labelPicture(window.label_arr_up), QStringLiteral("data/Pfeilup_2.png"));
    QVERIFY(window.history.isEmpty());
    QCOMPARE(column(window, 0), QStringLiteral("TTTTTT"));

    // Exactly the new link is active; the old one is closed for good.
    QCOMPARE((QList<bool>{window.road.udp_active(), window.road.tcp_wanted(),
                          window.road.serial_active()}),
             (QList<bool>{to == "udp", to == "tcp", to == "serial"}));
    if (from == "tcp") {
        // The same socket is used again for a new TCP device. A command
        // written just before the switch may still be leaving it.
        if (to != "tcp")
            QTRY_COMPARE(window.road.tcp.socket()->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!window.road.watchdog()->isActive());
        QVERIFY(!window.road.tcp.retry_timer()->isActive());
    }
    if (from == "udp" && to != "udp")
        QCOMPARE(window.road.udp.socket()->state(), QAbstractSocket::UnconnectedState);
    if (from == "serial")
        QVERIFY(!window.road.serial.port()->isOpen());
    if (from != "udp")
        QTRY_VERIFY(old_device.sim.has("DISCONNECTED"));
    if (from == "tcp")
        QCOMPARE(old_device.sim.count("CONNECTED"), 1);

    // The new device's stream reaches the panels.
    if (to == "udp") {
        QCOMPARE(window.road.udp.socket()->state(), QAbstractSocket::BoundState);
        QCOMPARE(window.road.udp.socket()->localPort(), new_device.port);
        QVERIFY(new_device.start(new_args));
    }
    if (to == "serial")
        QVERIFY(window.road.serial.port()->isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(window.label_rx->text(), QStringLiteral("-55 dBm"), 5000);
    QTRY_COMPARE(window.label_cellid->text(), QStringLiteral("4F00A1B"));
    QTRY_COMPARE(window.label_net->text(), QStringLiteral("\"Sunrise\""));
    QCOMPARE(bars(window), QStringLiteral("GGGGGT"));
    QCOMPARE(trayPicture(window), QStringLiteral("Icons/Icon5.png"));
    // Commands go to the new device (over the link it uses for them).
    // Commands go to the new device: set-up requests over TCP, the WLAN
    // query after a UDP set-up (the serial line asks nothing).
    if (to == "tcp")
        QTRY_COMPARE(new_device.sim.commands(),
                     (QList<QByteArray>{"FXCTL:ekfsettings", "SHELL: wlan devs"}));
    if (to == "udp")
        QTRY_COMPARE(new_device.sim.commands(), QList<QByteArray>{"SHELL: wlan devs"});
    if (from == "udp" && to == "udp")
        QTRY_VERIFY(window.debugText().contains(
            QStringLiteral("UDP Daten von fremdem Absender verworfen: 127.0.0.2")));

    // A while later only the new device's levels were recorded: the old one
    // is gone, and the history began anew.
    QTRY_VERIFY(window.history.size() >= 3);
    QCOMPARE(window.history, QList<int>(window.history.size(), -55));
    QCOMPARE(window.label_rx->text(), QStringLiteral("-55 dBm"));
}

void TestDialogLinks::saved_link_opens_at_next_start_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("serial") << "serial";
}

// "Änderungen speichern" without OK: this run keeps its link, the next one
// opens the saved link to the saved device.
void TestDialogLinks::saved_link_opens_at_next_start()
{
    QFETCH(QString, kind);

    Device device{kind, other_device_ip, 0, {}, {}};
    device.port = kind == "tcp" ? free_tcp_port(other_device_ip) : free_udp_port(other_device_ip);
    QVERIFY(device.port);
    QVERIFY(device.start());
    // No link yet; the serial line is already named, as the dialog offers
    // only ports it knows.
    QByteArray keys = "data_input = none # noch keine\n";
    if (kind == "serial")
        keys += "serial_port = " + device.pty.toLocal8Bit() +
                "\nudp_port = " + QByteArray::number(device.port) + "\n";
    bed->writeConfig(TestBed::loopbackConfig(keys));

    {
        KestrovaProbe window(QStringList{"kestrova"});
        BoxCatcher catcher;
        bool saved = false;
        catcher.handler = [&](QWidget *widget) {
            auto *dialog = qobject_cast<Dialog *>(widget);
            if (!dialog)
                return false;
            (kind == "udp"   ? dialog->radioButtonUDP
             : kind == "tcp" ? dialog->radioButtonTCP
                             : dialog->radioButtonSerial)
                ->click();
            dialog->editTCPIP->setText(other_device_ip);
            if (kind == "udp") {
                dialog->editUDPHost->setText(program_ip);
                dialog->editUDPPort->setText(QString::number(device.port));
            } else if (kind == "tcp") {
                dialog->editTCPPort->setText(QString::number(device.port));
            } else {
                dialog->BoxSerialPort->setCurrentIndex(dialog->BoxSerialPort->findText(device.pty));
                dialog->BoxBaudRate->setCurrentText(QStringLiteral("38400"));
            }
            dialog->ButtonSave->click();
            saved = !dialog->ButtonSave->isEnabled();
            dialog->buttonBox->button(QDialogButtonBox::Cancel)->click();
            return true;
        };
        window.actionVerbindungsoptionen->trigger();
        QVERIFY(saved);
        QCOMPARE(catcher.titles(), QStringList{"Verbindungsoptionen"});
        QCOMPARE(window.cfg.data_input, QStringLiteral("none"));
        QVERIFY(!window.road.udp_active() && !window.road.tcp_wanted() &&
                !window.road.serial_active());
        QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova 127.0.0.2"));
    }
    QVERIFY(bed->readFile("config.txt")
                .contains("data_input = " + kind.toLatin1() + " # noch keine\n"));

    KestrovaProbe window(QStringList{"kestrova"});
    QCOMPARE(window.cfg.data_input, kind);
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova 127.0.0.3"));
    QCOMPARE(window.cfg.arguments,
             window.cfg.arguments1 + QStringLiteral(" 127.0.0.3 ") + window.cfg.arguments2);
    QCOMPARE((QList<bool>{window.road.udp_active(), window.road.tcp_wanted(),
                          window.road.serial_active()}),
             (QList<bool>{kind == "udp", kind == "tcp", kind == "serial"}));
    QTRY_COMPARE_WITH_TIMEOUT(window.label_rx->text(), QStringLiteral("-71 dBm"), 5000);
    QTRY_COMPARE(window.label_cellid->text(), QStringLiteral("3E8F12A"));
}

QTEST_MAIN(TestDialogLinks)
#include "tst_dialog_links.moc"
