#include "devicefixture.h"
#include "ptyfixture.h"
#include "testbed.h"
#include "udpflood.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

using namespace DeviceFixture;

namespace {

const QByteArray gga = sentence("GPGGA,101010.00,5030.1234,N,00820.5678,E,1,07,1.2,100.0,M,,,,");

} // namespace

class Window : public KestrovaProbe
{
public:
    using KestrovaProbe::KestrovaProbe;

    int debugCount(const QString &text) const { return debugText().count(text); }

    void useUdp(const Device &device)
    {
        change_udp(device_ip.toString(), QStringLiteral("udp"), program_ip.toString(),
                   device.udpPort(), {}, {}, {});
    }
    void useTcp(const Device &device)
    {
        cfg.udp_port = device.udpPort();
        change_tcp(QStringLiteral("tcp"), device_ip.toString(), device.tcpPort(), {}, {});
    }
    // Types a command into the console and sends it; false when the console
    // kept it (it did not leave).
    bool typeCommand(const QString &command)
    {
        CommandEdit->setText(command);
        ButtonCommand->click();
        return CommandEdit->text().isEmpty();
    }

    // The commands the road reported to the window as not sent.
    QStringList dropped;

protected:
    void command_dropped(const QString &command) override
    {
        dropped << command;
        KestrovaProbe::command_dropped(command);
    }
};

// The links against a device on 127.0.0.2, the program on 127.0.0.1.
class TestLinks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructor_opens_configured_link_data();
    void constructor_opens_configured_link();
    void udp_setup_sends_gpi_then_ekf_settings();
    void first_status_sentence_asks_for_wlan_devices_data();
    void first_status_sentence_asks_for_wlan_devices();
    void wlan_devices_asked_once_per_setup();
    void successor_dispatches_without_waiting();
    void continuation_joins_its_record_data();
    void continuation_joins_its_record();
    void device_text_goes_back_byte_for_byte_data();
    void device_text_goes_back_byte_for_byte();
    void datagrams_only_from_device();
    void foreign_senders_are_bounded();
    void empty_datagram_does_not_block();
    void flood_leaves_the_window_running();
    void udp_bind_failure_is_shown();
    void link_change_empties_queue();
    void tcp_setup_requests_settings_and_wlan_devices();
    void tcp_commands_are_paced();
    void tcp_unsent_command_is_reported();
    void tcp_link_change_lets_written_commands_leave();
    void tcp_follow_up_waits_once_data();
    void tcp_follow_up_waits_once();
    void tcp_command_queue_is_bounded();
    void tcp_commands_waiting_at_an_end_are_dropped_at_once_data();
    void tcp_commands_waiting_at_an_end_are_dropped_at_once();
    void tcp_watchdog_data();
    void tcp_watchdog();
    void tcp_reconnects_after_device_closes();
    void tcp_refused_backs_off();
    void link_change_stops_tcp_retry();
    void switching_tcp_to_udp();
    void serial_link_receives_and_commands_leave_as_datagrams();
    void serial_open_failure_names_the_reason_data();
    void serial_open_failure_names_the_reason();
    void serial_hang_up_closes_the_port_once();
    void reboot_notice_stops_guard();
    void boxes_of_received_data_leave_the_road_running();
    void trim_history_list_data();
    void trim_history_list();

private:
    WindowBed *bed = nullptr;
    Window *window = nullptr;
    Device *device = nullptr;
};

void TestLinks::init()
{
    bed = new WindowBed(false);
    device = new Device;
    QVERIFY(device->udpPort() != 0);
    QVERIFY(device->tcpPort() != 0);
    window = new Window(QStringList{"kestrova", "-di", "none", "-devip", "127.0.0.2"});
}

void TestLinks::cleanup()
{
    delete window;
    window = nullptr;
    delete device;
    device = nullptr;
    delete bed;
}

void TestLinks::constructor_opens_configured_link_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<QByteArray>("tcp");
    QTest::newRow("udp") << "udp" << QList<QByteArray>({"FXCTL:gpi", "FXCTL:ekfsettings"})
                         << QByteArray();
    QTest::newRow("tcp") << "tcp" << QList<QByteArray>() << QByteArray("FXCTL:ekfsettings");
    QTest::newRow("none") << "none" << QList<QByteArray>() << QByteArray();
}

// The link named on the command line is opened by the constructor itself.
void TestLinks::constructor_opens_configured_link()
{
    QFETCH(QString, link);
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QByteArray, tcp);
    delete window;
    // "none" comes from config.txt: the command line takes only link kinds.
    QStringList args = {"kestrova", "-devip", device_ip.toString(), "-uip", program_ip.toString()};
    args << "-uport" << QString::number(device->udpPort()) << "-tport"
         << QString::number(device->tcpPort());
    if (link != QLatin1String("none"))
        args << "-di" << link;
    window = new Window(args);
    QCOMPARE(window->cfg.data_input, link);
    QCOMPARE(window->cfg.udp_port, int(device->udpPort()));
    QCOMPARE(window->road.udp_active(), link == QLatin1String("udp"));
    QCOMPARE(window->road.tcp_wanted(), link == QLatin1String("tcp"));
    QVERIFY(!window->road.serial_active());
    QTRY_COMPARE(device->tcpText(), tcp);
    QTRY_COMPARE(device->datagrams, datagrams);
    QTest::qWait(100);
    QCOMPARE(device->datagrams, datagrams);
    QCOMPARE(device->tcpText(), tcp);
}

void TestLinks::udp_setup_sends_gpi_then_ekf_settings()
{
    window->useUdp(*device);
    QVERIFY(window->road.udp_active());
    QVERIFY(!window->road.tcp_wanted());
    QVERIFY(!window->road.serial_active());
    QCOMPARE(window->wlan_session.wlan_query, WlanQuery::Pending);
    QVERIFY(window->wlan_session.wlan_query_pending());
    QTRY_COMPARE(device->datagrams.size(), 2);
    QCOMPARE(device->datagrams, QList<QByteArray>({"FXCTL:gpi", "FXCTL:ekfsettings"}));
    // Both leave from the receiving socket, whose port is the device's command port.
    const QString from =
        program_ip.toString() + QLatin1Char(':') + QString::number(device->udpPort());
    QCOMPARE(device->senders, QStringList({from, from}));
    QVERIFY(window->debugText().contains(QStringLiteral("Daten Eingang über UDP")));
}

void TestLinks::first_status_sentence_asks_for_wlan_devices_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("asks");
    QTest::newRow("GPGGA") << gga << true;
    QTest::newRow("GNGGA") << sentence("GNGGA,101010.00,5030.1234,N,00820.5678,E,1,07") << true;
    QTest::newRow("VTG") << sentence("GPVTG,54.7,T,,M,5.5,N,10.2,K") << true;
    QTest::newRow("MGSTA") << sentence("GPTXT,MGSTA,-71,x,35") << true;
    QTest::newRow("unknown keyword") << sentence("GPTXT,NOSUCH,1") << true;
    QTest::newRow("too few entries") << sentence("GPTXT,MGSTA") << true;
    QTest::newRow("RMC") << sentence("GPRMC,101010.00,A,5030.1234,N,00820.5678,E") << false;
    QTest::newRow("bad checksum") << QByteArray("$GPGGA,1,2,3*00\r\n") << false;
    QTest::newRow("no line end yet") << gga.chopped(2) << false;
}

// The dispatcher's follow-up after a link set-up: the first status sentence
// that reaches it (here by the idle flush) asks for the WLAN devices, once.
void TestLinks::first_status_sentence_asks_for_wlan_devices()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, asks);
    window->useUdp(*device);
    QTRY_COMPARE(device->datagrams.size(), 2);
    device->send(data);
    if (asks) {
        QTRY_COMPARE_WITH_TIMEOUT(device->datagrams.size(), 3, 2000);
        QCOMPARE(device->datagrams.last(), QByteArray("SHELL: wlan devs"));
        QVERIFY(!window->wlan_session.wlan_query_pending());
    } else {
        QTest::qWait(700);
        QCOMPARE(device->datagrams.size(), 2);
        QVERIFY(window->wlan_session.wlan_query_pending());
    }
}

void TestLinks::wlan_devices_asked_once_per_setup()
{
    window->useUdp(*device);
    device->send(gga);
    device->send(gga);
    device->send(gga);
    QTRY_COMPARE_WITH_TIMEOUT(device->datagrams.size(), 3, 2000);
    QTest::qWait(700);
    QCOMPARE(device->datagrams.size(), 3);
    // The next set-up asks again.
    window->useUdp(*device);
    device->send(gga);
    QTRY_COMPARE_WITH_TIMEOUT(device->datagrams.size(), 6, 2000);
    QCOMPARE(device->datagrams.mid(3),
             QList<QByteArray>({"FXCTL:gpi", "FXCTL:ekfsettings", "SHELL: wlan devs"}));
}

void TestLinks::successor_dispatches_without_waiting()
{
    window->useUdp(*device);
    QTRY_COMPARE(device->datagrams.size(), 2);
    QElapsedTimer clock;
    clock.start();
    device->send(gga);
    device->send(gga);
    QTRY_COMPARE_WITH_TIMEOUT(device->datagrams.size(), 3, 2000);
    // Well before the idle flush could have done it.
    QVERIFY2(clock.elapsed() < 400, QByteArray::number(clock.elapsed()));
}

void TestLinks::continuation_joins_its_record_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("oneWrite"); // record and continuation in one datagram or write
    QTest::newRow("udp") << "udp" << false;
    QTest::newRow("udp, one datagram") << "udp" << true;
    QTest::newRow("tcp") << "tcp" << false;
}

// The window's own queue glue, over a real link: a record and its
// "$GPTXT,CONT," continuation reach the handlers as one record, either when
// the next sentence arrives or when the data pauses.
void TestLinks::continuation_joins_its_record()
{
    QFETCH(QString, link);
    QFETCH(bool, oneWrite);
    QTcpSocket *peer = nullptr;
    if (link == "udp") {
        window->useUdp(*device);
        QTRY_COMPARE(device->datagrams.size(), 2);
    } else {
        window->useTcp(*device);
        QTRY_VERIFY(device->peer());
        peer = device->peer();
        QTRY_COMPARE(window->road.tcp.socket()->state(), QAbstractSocket::ConnectedState);
    }
    const auto send = [&](const QList<QByteArray> &sentences) {
        const QList<QByteArray> writes =
            oneWrite ? QList<QByteArray>{sentences.join(QByteArray())} : sentences;
        for (const QByteArray &data : writes) {
            if (peer)
                peer->write(data);
            else
                device->send(data);
        }
    };

    // Joined, then dispatched by the sentence behind it.
    send({sentence("GPTXT,MGSTC,NOT REGIS"), sentence("GPTXT,CONT,TERED"),
          sentence("GPTXT,MCNTI,1,LTE")});
    QTRY_COMPARE(window->label_mode->text(), QStringLiteral("LTE"));
    QCOMPARE(window->label_state->text(), QStringLiteral("NOT REGISTERED"));

    // Joined, then dispatched when nothing more comes.
    send({sentence("GPTXT,MGSTC,REGIS"), sentence("GPTXT,CONT,TER"), sentence("GPTXT,CONT,ED")});
    QTRY_COMPARE_WITH_TIMEOUT(window->label_state->text(), QStringLiteral("REGISTERED"), 3000);
    QVERIFY(!window->road.queue().hasWaiting());
}

void TestLinks::device_text_goes_back_byte_for_byte_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
}

// UTF-8 text of the device (here "Рех" and "Cafà", whose bytes include A0
// and 85) is no white space to the framing: it reaches the display as the
// bytes that came, and a command built from it carries them back.
void TestLinks::device_text_goes_back_byte_for_byte()
{
    QFETCH(QString, link);
    if (link == "udp") {
        window->useUdp(*device);
        QTRY_COMPARE(device->datagrams.size(), 2);
    } else {
        window->useTcp(*device);
        QTRY_VERIFY(device->peer());
        QTRY_COMPARE(window->road.tcp.socket()->state(), QAbstractSocket::ConnectedState);
    }
    const QByteArray text = "Рех Cafà";
    device->reply({"GPTXT,MGSTC," + text, "GPTXT,MCNTI,1,LTE"});
    QTRY_COMPARE(window->label_state->text(), QString::fromLatin1(text));
    window->road.send(QStringLiteral("SHELL: wlan set wlan0 0 ssid ") +
                      window->label_state->text());
    QTRY_VERIFY(device->commands().contains("SHELL: wlan set wlan0 0 ssid " + text));
}

void TestLinks::datagrams_only_from_device()
{
    window->useUdp(*device);
    QTRY_COMPARE(device->datagrams.size(), 2);
    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    stranger.writeDatagram(gga, program_ip, device->udpPort());
    stranger.writeDatagram(gga, program_ip, device->udpPort());
    QTest::qWait(800);
    QCOMPARE(device->datagrams.size(), 2);
    QVERIFY(window->wlan_session.wlan_query_pending());
    QCOMPARE(window->debugCount(QStringLiteral("127.0.0.3")), 1);

    device->send(gga);
    QTRY_COMPARE_WITH_TIMEOUT(device->datagrams.size(), 3, 2000);
}

void TestLinks::foreign_senders_are_bounded()
{
    window->useUdp(*device);
    QTRY_COMPARE(device->datagrams.size(), 2);
    const int bound = UdpLink::max_foreign_senders;
    // Spoofed senders, many more than are remembered.
    for (int i = 1; i <= bound + 20; ++i) {
        QUdpSocket stranger;
        QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(i)), 0));
        stranger.writeDatagram(gga, program_ip, device->udpPort());
        stranger.writeDatagram(gga, program_ip, device->udpPort());
    }
    // The device's own sentence comes after them and is still taken.
    device->send(gga);
    QTRY_COMPARE_WITH_TIMEOUT(device->datagrams.size(), 3, 3000);

    QCOMPARE(window->road.udp.foreign_senders().size(), bound);
    QCOMPARE(window->debugCount(QStringLiteral("UDP Daten von fremdem Absender verworfen: ")),
             bound);
    QCOMPARE(window->debugCount(QStringLiteral("Weitere fremde Absender werden nicht gemeldet")),
             1);
    // A link change starts a fresh list.
    window->useUdp(*device);
    QVERIFY(window->road.udp.foreign_senders().isEmpty());
}

void TestLinks::empty_datagram_does_not_block()
{
    window->useUdp(*device);
    QTRY_COMPARE(device->datagrams.size(), 2);
    device->send(QByteArray());
    device->send(gga);
    QTRY_COMPARE_WITH_TIMEOUT(device->datagrams.size(), 3, 2000);
}

// Datagrams from the device address, faster than the window can take them:
// the window keeps turning, its data file is rewritten on time while the
// flood lasts, and the debug window says what the system dropped.
void TestLinks::flood_leaves_the_window_running()
{
    window->useUdp(*device);
    QTRY_COMPARE(device->datagrams.size(), 2);
    const QString path = bed->filePath(QStringLiteral("flood.data"));
    window->change_dfoptions(true, path, 1);
    QSignalSpy written(window->df_timer, &QTimer::timeout);
    UdpFlood flood(sentence("GPTXT,MGSTA,-71,x,35"), device->udpPort());
    const QString dropped = QStringLiteral("Datagramme verworfen (Empfangspuffer voll)");
    QTRY_VERIFY_WITH_TIMEOUT(written.count() >= 3 && window->debugCount(dropped) > 0, 30000);
    QVERIFY(flood.running());
    // And at the next tick again.
    QVERIFY(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 3000);
    QVERIFY(flood.running());
    flood.stop();
    QVERIFY(window->road.udp_active());
}

void TestLinks::udp_bind_failure_is_shown()
{
    QUdpSocket squatter;
    QVERIFY(squatter.bind(program_ip, device->udpPort(), QAbstractSocket::DontShareAddress));
    window->useUdp(*device);
    const QString text = window->debugText();
    const QString prefix = QStringLiteral("UDP Port konnte nicht gebunden werden: ");
    QVERIFY2(text.contains(prefix), qPrintable(text));
    QVERIFY(!text.section(prefix, 1).section(QLatin1Char('\n'), 0, 0).trimmed().isEmpty());
    // The link stays chosen, but nothing leaves: a datagram would make the
    // socket bind itself to some port on every interface.
    QVERIFY(window->road.udp_active());
    for (const char *command : {"FXCTL:gpi", "FXCTL:ekfsettings"}) {
        QVERIFY2(text.contains(QStringLiteral("Befehl konnte nicht gesendet werden: ") +
                               QLatin1String(command) +
                               QStringLiteral(" (UDP Port nicht gebunden)")),
                 qPrintable(text));
    }
    window->road.send(QStringLiteral("SHELL: reboot"));
    QVERIFY(window->debugText().contains(
        QStringLiteral("Befehl konnte nicht gesendet werden: SHELL: reboot (")));
    QCOMPARE(window->road.udp.socket()->state(), QAbstractSocket::UnconnectedState);
    QTest::qWait(100);
    QCOMPARE(device->datagrams, QList<QByteArray>{});
}

void TestLinks::link_change_empties_queue()
{
    window->useUdp(*device);
    QTRY_COMPARE(device->datagrams.size(), 2);
    device->send(gga);
    // Wait until the sentence has been framed and waits in the queue.
    QTest::qWait(100);
    QCOMPARE(device->datagrams.size(), 2);
    window->useUdp(*device);
    QTRY_COMPARE(device->datagrams.size(), 4);
    QTest::qWait(800);
    // The sentence of the old link never reached the dispatcher.
    QCOMPARE(device->datagrams.size(), 4);
    QVERIFY(window->wlan_session.wlan_query_pending());
}

void TestLinks::tcp_setup_requests_settings_and_wlan_devices()
{
    window->useTcp(*device);
    QVERIFY(window->road.tcp_wanted());
    QVERIFY(!window->road.udp_active());
    QTRY_COMPARE(device->peers.size(), 1);
    QTRY_COMPARE(device->tcpText(), QByteArray("FXCTL:ekfsettings"));
    QVERIFY(window->debugText().contains(
        QStringLiteral("Daten Eingang über TCP\nVerbindungsaufbau...")));
    QVERIFY(window->debugText().contains(QStringLiteral("TCP Verbindung aufgebaut")));
    QVERIFY(window->road.watchdog()->isActive());

    const QByteArray mgsta = sentence("GPTXT,MGSTA,-71,x,35");
    device->peer()->write(mgsta);
    QTRY_COMPARE_WITH_TIMEOUT(device->tcpText(), QByteArray("FXCTL:ekfsettingsSHELL: wlan devs"),
                              2000);
    // Records are echoed to the debug window over TCP.
    QVERIFY(window->debugText().contains(QString::fromLatin1(mgsta.trimmed())));
    QVERIFY(device->datagrams.isEmpty());
}

void TestLinks::tcp_commands_are_paced()
{
    window->useTcp(*device);
    QTRY_COMPARE(device->tcpText(), QByteArray("FXCTL:ekfsettings"));
    device->received.clear();
    window->road.send(QStringLiteral("SHELL: reboot"));
    window->road.send(QStringLiteral("FXCTL:ekfon"));
    QTRY_COMPARE(device->received.size(), 2);
    QCOMPARE(device->received[0].data, QByteArray("SHELL: reboot"));
    QCOMPARE(device->received[1].data, QByteArray("FXCTL:ekfon"));
    const qint64 gap = device->received[1].at - device->received[0].at;
    QVERIFY2(gap >= 140, QByteArray::number(gap));
}

void TestLinks::tcp_unsent_command_is_reported()
{
    window->cfg.data_input = QStringLiteral("tcp");
    window->road.send(QStringLiteral("SHELL: reboot"));
    window->road.send(QStringLiteral("SHELL: wlan set wlan0 1 psk \"geheim\""));
    const QString text = window->debugText();
    QVERIFY2(text.contains(QStringLiteral(
                 "Befehl konnte nicht gesendet werden: SHELL: reboot (keine TCP Verbindung)")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("wlan set wlan0 1 psk ***")));
    QVERIFY(!text.contains(QStringLiteral("geheim")));
}

// A command written just before the link changes reaches the device it was
// meant for, even when the new link reuses the socket at once; one still
// waiting for its gap is said not to have left.
void TestLinks::tcp_link_change_lets_written_commands_leave()
{
    window->useTcp(*device);
    QTRY_COMPARE(device->tcpText(), QByteArray("FXCTL:ekfsettings"));
    QTest::qWait(TcpLink::command_gap);
    device->received.clear();
    window->send_device_command(QStringLiteral("SHELL: wlan remove wlan0 4"));
    window->send_device_command(QStringLiteral("SHELL: reboot"));
    window->useTcp(*device);
    QTRY_COMPARE(device->peers.size(), 2);
    QTRY_COMPARE(device->tcpText(), QByteArray("SHELL: wlan remove wlan0 4FXCTL:ekfsettings"));
    QVERIFY(window->debugText().contains(QStringLiteral(
        "Befehl konnte nicht gesendet werden: SHELL: reboot (keine TCP Verbindung)")));
}

void TestLinks::tcp_follow_up_waits_once_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("follow_up");
    QTest::newRow("settings answer: on")
        << QByteArray("GPTXT,FXCTL, EKF enabled: yes") << QByteArray("FXCTL:ekfon");
    QTest::newRow("switched on") << QByteArray("GPTXT,FXCTL,Dead Reckoning enabled")
                                 << QByteArray("FXCTL:ekfon");
    QTest::newRow("switched off") << QByteArray("GPTXT,FXCTL,Dead Reckoning disabled")
                                  << QByteArray("FXCTL:gps_save");
}

// A device that repeats a reply asks for its follow-up each time; while the
// follow-up waits for its gap, a repetition adds nothing to the queue. What
// the user sends is never merged.
void TestLinks::tcp_follow_up_waits_once()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, follow_up);

    window->useTcp(*device);
    QTRY_COMPARE(device->tcpText(), QByteArray("FXCTL:ekfsettings"));
    device->received.clear();
    QByteArray burst;
    for (int i = 0; i < 300; ++i)
        burst += sentence(reply);
    device->peer()->write(burst + sentence("GPTXT,MGSTC,BURST") + sentence("GPTXT,NOOP"));
    QTRY_COMPARE(window->label_state->text(), QStringLiteral("BURST"));
    // (The first sentence also asked for the WLAN devices.)
    QTRY_COMPARE(window->road.tcp.waiting(), 0);
    QTest::qWait(50);
    // One left at once, one after the gap, perhaps one more while the burst
    // was read; never one per reply.
    const qsizetype asked = device->commands().count(follow_up);
    QVERIFY2(asked >= 1 && asked <= 3, QByteArray::number(asked));

    QVERIFY(window->typeCommand(QString::fromLatin1(follow_up)));
    QVERIFY(window->typeCommand(QString::fromLatin1(follow_up)));
    QTRY_COMPARE(device->commands().count(follow_up), asked + 2);
}

// The user types faster than the commands may leave: past the bound a
// command is not taken, said as any command that cannot leave, and stays in
// the console; the others leave in order.
void TestLinks::tcp_command_queue_is_bounded()
{
    window->useTcp(*device);
    QTRY_COMPARE(device->tcpText(), QByteArray("FXCTL:ekfsettings"));
    QTest::qWait(TcpLink::command_gap);
    device->received.clear();

    QList<QByteArray> taken;
    QStringList refused;
    // The first leaves at once, the bound's worth wait.
    for (int i = 0; i < TcpLink::max_commands + 3; ++i) {
        const QString command = QStringLiteral("SHELL: echo %1").arg(i);
        if (window->typeCommand(command))
            taken << command.toLatin1();
        else
            refused << command;
        QCOMPARE(window->road.tcp.waiting(), qMin(i, TcpLink::max_commands));
    }
    QCOMPARE(taken.size(), TcpLink::max_commands + 1);
    QCOMPARE(refused, (QStringList{"SHELL: echo 33", "SHELL: echo 34"}));
    QCOMPARE(window->CommandEdit->text(), refused.last());
    QCOMPARE(window->dropped, refused);
    for (const QString &command : std::as_const(refused)) {
        QCOMPARE(window->debugCount(QStringLiteral("Befehl konnte nicht gesendet werden: ") +
                                    command + QStringLiteral(" (zu viele Befehle warten)")),
                 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(device->commands(), taken,
                              (TcpLink::max_commands + 4) * TcpLink::command_gap);
}

void TestLinks::tcp_commands_waiting_at_an_end_are_dropped_at_once_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("the device closes") << "device";
    QTest::newRow("the watchdog") << "watchdog";
    QTest::newRow("a link change") << "link change";
    QTest::newRow("the demo starts") << "demo";
}

// Commands still waiting for their gap when the connection ends are said not
// to have left in one line, and reported to the window each; none of them
// leaves on the next connection.
void TestLinks::tcp_commands_waiting_at_an_end_are_dropped_at_once()
{
    QFETCH(QString, end);

    window->useTcp(*device);
    QTRY_COMPARE(device->tcpText(), QByteArray("FXCTL:ekfsettings"));
    QTest::qWait(TcpLink::command_gap);
    QStringList waiting;
    for (int i = 0; i < 10; ++i) {
        const QString command = QStringLiteral("SHELL: echo %1").arg(i);
        QVERIFY(window->typeCommand(command));
        if (i > 0)
            waiting << command;
    }
    QCOMPARE(window->road.tcp.waiting(), waiting.size());
    QTRY_VERIFY(device->tcpText().endsWith("SHELL: echo 0"));
    device->forget();

    if (end == QLatin1String("device")) {
        device->peer()->abort();
    } else if (end == QLatin1String("watchdog")) {
        window->road.reconnect_tcp();
    } else if (end == QLatin1String("link change")) {
        window->useTcp(*device);
    } else {
        QFile log(QStringLiteral("Kestrova_log.txt"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("01.01.2024 10:00:00 " + sentence("GPTXT,MGSTC,PLAYED") +
                  "\n\r***end of data***\n\r");
        log.close();
        window->actionDemo->trigger();
        QTRY_COMPARE(window->label_state->text(), QStringLiteral("PLAYED"));
    }
    QTRY_COMPARE(window->dropped, waiting);
    QCOMPARE(window->road.tcp.waiting(), 0);
    QCOMPARE(window->debugCount(QStringLiteral("Befehle konnten nicht gesendet werden: ") +
                                waiting.join(QStringLiteral(", ")) +
                                QStringLiteral(" (keine TCP Verbindung)")),
             1);
    QCOMPARE(window->debugCount(QStringLiteral("Befehl konnte nicht gesendet werden")), 0);

    if (end != QLatin1String("demo")) {
        // The next connection gets the set-up's request, and nothing older.
        QTRY_COMPARE_WITH_TIMEOUT(device->peers.size(), 2, 3000);
        QTRY_VERIFY(device->tcpText().contains("FXCTL:ekfsettings"));
    }
    QTest::qWait(waiting.size() * TcpLink::command_gap);
    QVERIFY2(!device->tcpText().contains("SHELL: echo"), device->tcpText().constData());
}

void TestLinks::tcp_watchdog_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("kept");
    QTest::newRow("accepted sentences") << sentence("GPTXT,MGSTA,-71,x,35") << true;
    QTest::newRow("bad checksums") << QByteArray("$GPTXT,MGSTA,-71,x,35*00\r\n") << false;
    QTest::newRow("other types") << sentence("GPRMC,101010.00,A") << false;
}

// The watchdog closes a connection that brings no accepted sentence; here it
// is shortened so that the test does not wait 30 s.
void TestLinks::tcp_watchdog()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, kept);
    window->road.watchdog_interval = 300;
    window->useTcp(*device);
    QTRY_COMPARE(device->peers.size(), 1);
    QTimer feeder;
    connect(&feeder, &QTimer::timeout, this, [&] {
        if (device->peers.size() == 1)
            device->peer()->write(stream);
    });
    feeder.start(100);
    QTest::qWait(1000);
    const QString lost = QStringLiteral("TCP Verbindung unterbrochen");
    if (kept) {
        QCOMPARE(window->debugCount(lost), 0);
        QCOMPARE(window->road.tcp.socket()->state(), QAbstractSocket::ConnectedState);
        return;
    }
    QCOMPARE(window->debugCount(lost), 1);
    QVERIFY(!window->road.watchdog()->isActive());
    // The program connects again after the first back-off step.
    QTRY_COMPARE_WITH_TIMEOUT(device->peers.size(), 2, 2500);
    QTRY_COMPARE(window->road.tcp.socket()->state(), QAbstractSocket::ConnectedState);
    QVERIFY(window->road.watchdog()->isActive());
}

void TestLinks::tcp_reconnects_after_device_closes()
{
    window->useTcp(*device);
    QTRY_COMPARE(device->tcpText(), QByteArray("FXCTL:ekfsettings"));
    const qint64 closed = device->clock.elapsed();
    device->peer()->close();
    QTRY_VERIFY(window->debugText().contains(QStringLiteral("TCP Verbindung: ")));
    QTRY_COMPARE_WITH_TIMEOUT(device->peers.size(), 2, 3000);
    // Not at once: the retry waits its first step.
    const qint64 waited = device->accepted[1] - closed;
    QVERIFY2(waited >= 900 && waited < 1900, QByteArray::number(waited));
    // The new connection is set up like the first.
    QTRY_COMPARE(device->tcpText(), QByteArray("FXCTL:ekfsettingsFXCTL:ekfsettings"));
    QCOMPARE(window->debugCount(QStringLiteral("TCP Verbindung aufgebaut")), 2);
}

void TestLinks::tcp_refused_backs_off()
{
    device->server.close(); // nothing listens on the port now
    QList<qint64> attempts;
    QElapsedTimer clock;
    clock.start();
    window->useTcp(*device);
    attempts << 0;
    connect(window->road.tcp.socket(), &QAbstractSocket::stateChanged, this,
            [&](QAbstractSocket::SocketState state) {
                if (state == QAbstractSocket::ConnectingState)
                    attempts << clock.elapsed();
            });
    QTest::qWait(3500);
    // Attempts at 0 s, 1 s and 3 s: each wait doubles.
    QCOMPARE(attempts.size(), 3);
    const qint64 first = attempts[1] - attempts[0];
    const qint64 second = attempts[2] - attempts[1];
    // Timers may fire a little early.
    QVERIFY2(first >= 900 && first < 1900, QByteArray::number(first));
    QVERIFY2(second >= 1800 && second < 3500, QByteArray::number(second));
    QCOMPARE(window->debugCount(QStringLiteral("TCP Verbindung: ")), 3);
    QCOMPARE(window->debugCount(QStringLiteral("Verbindungsaufbau...")), 3);
}

void TestLinks::link_change_stops_tcp_retry()
{
    device->server.close();
    window->useTcp(*device);
    QTRY_COMPARE(window->debugCount(QStringLiteral("TCP Verbindung: ")), 1);
    window->useUdp(*device);
    QTest::qWait(1300);
    QCOMPARE(window->debugCount(QStringLiteral("Verbindungsaufbau...")), 1);
    QVERIFY(!window->road.tcp_wanted());
    QCOMPARE(window->road.tcp.socket()->state(), QAbstractSocket::UnconnectedState);
}

void TestLinks::switching_tcp_to_udp()
{
    window->road.watchdog_interval = 300;
    window->useTcp(*device);
    QTRY_COMPARE(window->road.tcp.socket()->state(), QAbstractSocket::ConnectedState);
    QUdpSocket *before = window->road.udp.socket();
    const QString arguments = window->cfg.arguments;

    window->change_udp(QStringLiteral("127.0.0.4"), QStringLiteral("udp"), program_ip.toString(),
                       device->udpPort(), {QStringLiteral("127.0.0.4")}, {}, {});
    QVERIFY(window->road.udp_active());
    QVERIFY(!window->road.tcp_wanted());
    QVERIFY(!window->road.serial_active());
    QVERIFY(!window->road.watchdog()->isActive());
    // The socket may first write out what it still holds.
    QTRY_COMPARE(window->road.tcp.socket()->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(window->road.udp.socket() != before);
    QCOMPARE(window->road.udp.socket()->state(), QAbstractSocket::BoundState);
    // The SNMP arguments follow the new device address.
    QVERIFY(window->cfg.arguments.contains(QStringLiteral(" 127.0.0.4 ")));
    QVERIFY(window->cfg.arguments != arguments);
    QTRY_COMPARE(device->peer()->state(), QAbstractSocket::UnconnectedState);
    QTest::qWait(1300);
    QCOMPARE(device->peers.size(), 1);
    QCOMPARE(window->debugCount(QStringLiteral("TCP Verbindung unterbrochen")), 0);
}

void TestLinks::serial_link_receives_and_commands_leave_as_datagrams()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    window->cfg.udp_port = device->udpPort();
    window->change_serial(device_ip.toString(), QStringLiteral("serial"), pty.path(),
                          QStringLiteral("38400"));
    QVERIFY(window->road.serial_active());
    QVERIFY(!window->road.udp_active());
    QVERIFY(window->road.serial.port()->isOpen());
    QCOMPARE(window->road.serial.port()->baudRate(), 38400);
    QVERIFY(window->debugText().contains(
        QStringLiteral("Daten Eingang über die serielle Schnittstelle")));
    // The port that opened is a link set-up: the dead-reckoning settings are
    // asked at once, as a datagram ("FXCTL:gpi" is UDP's alone).
    QTRY_COMPARE_WITH_TIMEOUT(device->datagrams.size(), 1, 2000);
    QCOMPARE(device->datagrams[0], QByteArray("FXCTL:ekfsettings"));
    QVERIFY(window->wlan_session.wlan_query_pending());

    QVERIFY(pty.write(gga));
    // The status sentence was dispatched; the WLAN query went out as a datagram.
    QTRY_COMPARE_WITH_TIMEOUT(device->datagrams.size(), 2, 2000);
    QCOMPARE(device->datagrams[1], QByteArray("SHELL: wlan devs"));

    window->road.send(QStringLiteral("SHELL: reboot"));
    QTRY_COMPARE(device->datagrams.size(), 3);
    QCOMPARE(device->datagrams[2], QByteArray("SHELL: reboot"));
    // Nothing was written to the serial line.
    QTest::qWait(100);
    QVERIFY(pty.readAvailable().isEmpty());

    // The adapter goes away: the port is closed with a debug line.
    pty.end();
    QTRY_VERIFY_WITH_TIMEOUT(!window->road.serial.port()->isOpen(), 3000);
    QVERIFY(window->debugText().contains(QStringLiteral("Serielle Schnittstelle ausgefallen: ")));
}

void TestLinks::serial_open_failure_names_the_reason_data()
{
    serialOpenFailureRows();
}

void TestLinks::serial_open_failure_names_the_reason()
{
    BoxCatcher catcher;
    serialOpenFailureNamesTheReason(
        window, catcher, [this](const QString &port, const QString &rate) {
            window->change_serial(device_ip.toString(), QStringLiteral("serial"), port, rate);
        });
}

void TestLinks::serial_hang_up_closes_the_port_once()
{
    BoxCatcher catcher;
    serialHangUpClosesThePortOnce(
        window, catcher,
        [this](const QString &path) {
            window->change_serial(device_ip.toString(), QStringLiteral("serial"), path,
                                  QStringLiteral("38400"));
        },
        [this] { return window->label_state->text(); }, QStringLiteral("REGISTERED"));
}

void TestLinks::reboot_notice_stops_guard()
{
    BoxCatcher catcher;
    window->useUdp(*device);
    window->reboot_timer->start(60000);
    device->send(sentence("GPTXT,SHELL,REBOOT"));
    QTRY_COMPARE_WITH_TIMEOUT(catcher.boxes.size(), 1, 2000);
    QCOMPARE(catcher.boxes[0].title, QStringLiteral("Reboot"));
    QVERIFY(catcher.boxes[0].text.startsWith(
        QStringLiteral("Reboot vom Gerät wird durchgeführt.\nDie Verbindung wurde unterbrochen")));
    QVERIFY(!window->reboot_timer->isActive());
}

void TestLinks::boxes_of_received_data_leave_the_road_running()
{
    BoxCatcher catcher;
    // The user leaves every box open; a modal one would hold the handler
    // that raised it, so the catcher answers those.
    catcher.handler = [](QWidget *widget) { return !widget->isModal(); };
    window->useUdp(*device);
    // Recording fails: a directory stands where the log belongs.
    QVERIFY(QDir().mkdir(QStringLiteral("Kestrova_log.txt")));
    window->actionSpeichern->trigger();
    const auto satellites = [](const QByteArray &count) {
        return sentence("GPGGA,101010.00,5030.1234,N,00820.5678,E,1," + count + ",1.2,100.0,M,,,,");
    };

    device->send(sentence("GPTXT,SHELL,REBOOT") + satellites("05"));
    QTRY_COMPARE_WITH_TIMEOUT(catcher.boxes.size(), 2, 3000);
    QCOMPARE(catcher.titles(), QStringList({"Fehler", "Reboot"}));
    for (const BoxCatcher::Box &box : std::as_const(catcher.boxes))
        QVERIFY2(!box.modal, qPrintable(box.title));
    QTRY_COMPARE_WITH_TIMEOUT(window->label_sat->text(), QStringLiteral("5"), 3000);

    // Both boxes stay open while the stream goes on: the displays and the
    // data-file record follow it, and the same notices open nothing more.
    for (const QByteArray count : {"06", "07", "08"}) {
        device->send(sentence("GPTXT,SHELL,REBOOT"));
        device->send(satellites(count));
        QTRY_COMPARE_WITH_TIMEOUT(window->label_sat->text(), QString::number(count.toInt()), 3000);
    }
    QCOMPARE(catcher.openStatusBoxes().size(), 2);
    QCOMPARE(catcher.boxes.size(), 2);
    QVERIFY(window->df_fields.value(9).endsWith(QStringLiteral("=8")));

    // Closed by the user, the notice may come again.
    catcher.answerStatusBoxes();
    device->send(sentence("GPTXT,SHELL,REBOOT") + satellites("09"));
    QTRY_COMPARE_WITH_TIMEOUT(catcher.boxes.size(), 3, 3000);
    QCOMPARE(catcher.boxes.last().title, QStringLiteral("Reboot"));
}

void TestLinks::trim_history_list_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("expected");
    const QStringList six = {"a", "b", "c", "d", "e", "f"};
    QTest::newRow("6 to 4") << 4 << QStringList({"c", "d", "e", "f"});
    QTest::newRow("room left") << 8 << six;
    QTest::newRow("zero") << 0 << QStringList();
    QTest::newRow("negative") << -1 << QStringList();
}

void TestLinks::trim_history_list()
{
    QFETCH(int, size);
    QFETCH(QStringList, expected);
    QStringList list = {"a", "b", "c", "d", "e", "f"};
    window->cfg.history_size = size;
    window->trim_history_list(list);
    QCOMPARE(list, expected);
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
