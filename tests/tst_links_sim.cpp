// Kestrova's links against the device simulator, a separate process on
// 127.0.0.2, over real sockets and a pseudo-terminal.

#include "simfixture.h"

#include <QElapsedTimer>
#include <QTest>

using namespace SimFixture;

class TestLinksSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void udp_link();
    void udp_stranger_is_ignored();
    void tcp_link_and_paced_commands();
    void tcp_device_closes();
    void tcp_device_refuses_then_listens();
    void tcp_silent_device();
    void serial_link();

private:
    WindowBed *bed = nullptr;
    KestrovaProbe *window = nullptr;
    Simulator *sim = nullptr;
};

void TestLinksSim::init()
{
    bed = new WindowBed(false);
    sim = new Simulator;
    window = new KestrovaProbe(QStringList{"kestrova", "-di", "none", "-devip", device_ip});
}

void TestLinksSim::cleanup()
{
    delete window;
    window = nullptr;
    delete sim;
    sim = nullptr;
    delete bed;
}

void TestLinksSim::udp_link()
{
    const quint16 port = free_udp_port();
    QVERIFY(sim->start({"--link", "udp", "--udp-port", QString::number(port), "--rate", "200"}));
    window->change_udp(device_ip, QStringLiteral("udp"), program_ip, port, {}, {}, {});
    // The first status sentence asks for the WLAN devices, whose answer
    // brings the request for their status; the settings reply (dead
    // reckoning on) switches the EKF status messages on.
    QTRY_COMPARE_WITH_TIMEOUT(sim->commands().size(), 5, 3000);
    QCOMPARE(sim->commands().mid(0, 2), QList<QByteArray>({"FXCTL:gpi", "FXCTL:ekfsettings"}));
    QList<QByteArray> followers = sim->commands().mid(2);
    std::sort(followers.begin(), followers.end());
    QCOMPARE(followers,
             QList<QByteArray>({"FXCTL:ekfon", "SHELL: wlan devs", "SHELL: wlan status wlan0"}));
    QVERIFY(!window->wlan_session.wlan_query_pending());
    // The stream keeps flowing without asking again.
    QTest::qWait(500);
    QCOMPARE(sim->commands().size(), 5);
}

void TestLinksSim::udp_stranger_is_ignored()
{
    const quint16 port = free_udp_port();
    QVERIFY(sim->start({"--link", "udp", "--udp-port", QString::number(port), "--rate", "100",
                        "--sender-ip", "127.0.0.3"}));
    window->change_udp(device_ip, QStringLiteral("udp"), program_ip, port, {}, {}, {});
    QTest::qWait(1000);
    // Only the set-up commands: no status sentence reached the dispatcher.
    QCOMPARE(sim->commands(), QList<QByteArray>({"FXCTL:gpi", "FXCTL:ekfsettings"}));
    QVERIFY(window->wlan_session.wlan_query_pending());
    QCOMPARE(window->debugText().count(QStringLiteral("127.0.0.3")), 1);
}

void TestLinksSim::tcp_link_and_paced_commands()
{
    const quint16 port = free_tcp_port();
    QVERIFY(sim->start({"--link", "tcp", "--tcp-port", QString::number(port), "--rate", "200"}));
    window->change_tcp(QStringLiteral("tcp"), device_ip, port, {}, {});
    // The settings reply (dead reckoning on) switches the EKF status
    // messages on; the WLAN interface's answer brings its status request.
    QTRY_COMPARE_WITH_TIMEOUT(sim->commands().size(), 4, 3000);
    QCOMPARE(sim->commands().first(), QByteArray("FXCTL:ekfsettings"));
    QList<QByteArray> followers = sim->commands().mid(1);
    std::sort(followers.begin(), followers.end());
    QCOMPARE(followers,
             QList<QByteArray>({"FXCTL:ekfon", "SHELL: wlan devs", "SHELL: wlan status wlan0"}));

    // Lines are stamped when this process reads them, which a loaded machine
    // may delay but never advance: the second command cannot be seen before
    // one gap after the first was sent.
    const qint64 sent = sim->clock.elapsed();
    window->send_device_command(QStringLiteral("SHELL: orientation"));
    window->send_device_command(QStringLiteral("SHELL: gyro"));
    QTRY_COMPARE(sim->commands().size(), 6);
    QCOMPARE(sim->commands().mid(4), QList<QByteArray>({"SHELL: orientation", "SHELL: gyro"}));
    const QList<qint64> at = sim->times("CMD ");
    QVERIFY2(at[5] - sent >= 140, QByteArray::number(at[5] - sent));
    QCOMPARE(sim->count("CONNECTED"), 1);
}

// Refused once (the next wait would be 2 s), then connected: the wait goes
// back to 1 s, so the loss that follows is mended after 1 s.
void TestLinksSim::tcp_device_closes()
{
    const quint16 port = free_tcp_port();
    QVERIFY(sim->start({"--link", "tcp", "--tcp-port", QString::number(port), "--rate", "200",
                        "--refuse-for", "0.5", "--close-after", "0.5"}));
    window->change_tcp(QStringLiteral("tcp"), device_ip, port, {}, {});
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("CONNECTED"), 2, 5000);
    const QList<qint64> connected = sim->times("CONNECTED");
    // Closed after 0.5 s, connected again one back-off step later.
    const qint64 gap = connected[1] - connected[0];
    QVERIFY2(gap >= 1300 && gap < 2300, QByteArray::number(gap));
    QVERIFY(window->debugText().contains(
        QStringLiteral("TCP Verbindung: The remote host closed the connection")));
    QTRY_COMPARE(sim->commands().count("FXCTL:ekfsettings"), 2);
}

void TestLinksSim::tcp_device_refuses_then_listens()
{
    const quint16 port = free_tcp_port();
    QVERIFY(sim->start({"--link", "tcp", "--tcp-port", QString::number(port), "--rate", "200",
                        "--refuse-for", "1.5"}));
    QElapsedTimer clock;
    clock.start();
    window->change_tcp(QStringLiteral("tcp"), device_ip, port, {}, {});
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("CONNECTED"), 1, 5000);
    // Refused at 0 s and 1 s; the third attempt, 2 s later, gets through.
    QCOMPARE(window->debugText().count(QStringLiteral("Verbindungsaufbau...")), 3);
    QCOMPARE(window->debugText().count(QStringLiteral("TCP Verbindung: ")), 2);
    QVERIFY2(clock.elapsed() >= 2700, QByteArray::number(clock.elapsed()));
    QTRY_COMPARE(sim->commands().value(0), QByteArray("FXCTL:ekfsettings"));
}

void TestLinksSim::tcp_silent_device()
{
    const quint16 port = free_tcp_port();
    QVERIFY(sim->start({"--link", "tcp", "--tcp-port", QString::number(port), "--rate", "100",
                        "--silent-after", "0.3"}));
    window->road.watchdog_interval = 500;
    window->change_tcp(QStringLiteral("tcp"), device_ip, port, {}, {});
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("DISCONNECTED"), 1, 3000);
    QVERIFY(window->debugText().contains(QStringLiteral("TCP Verbindung unterbrochen")));
    QTRY_COMPARE_WITH_TIMEOUT(sim->count("CONNECTED"), 2, 3000);
}

void TestLinksSim::serial_link()
{
    const quint16 port = free_udp_port();
    QVERIFY(sim->start({"--link", "serial", "--udp-port", QString::number(port), "--rate", "200"}));
    const QString pty = QString::fromLocal8Bit(sim->value("PTY "));
    QVERIFY(!pty.isEmpty());
    window->cfg.udp_port = port;
    window->change_serial(device_ip, QStringLiteral("serial"), pty, QStringLiteral("38400"));
    QVERIFY(window->road.serial.port()->isOpen());
    // The port that opened is a link set-up. The stream arrives on the line;
    // the requests (and "ekfon", which the settings answer asks for) leave
    // as datagrams.
    const QList<QByteArray> set_up = {"FXCTL:ekfsettings", "FXCTL:ekfon", "SHELL: wlan devs",
                                      "SHELL: wlan status wlan0"};
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands().size() == set_up.size(), 3000);
    QCOMPARE(sim->commands().first(), set_up.first());
    for (const QByteArray &command : set_up)
        QVERIFY2(sim->commands().contains(command), command.constData());
    window->send_device_command(QStringLiteral("SHELL: orientation"));
    QTRY_COMPARE(sim->commands().size(), set_up.size() + 1);
    QCOMPARE(sim->commands().last(), QByteArray("SHELL: orientation"));
}

QTEST_MAIN(TestLinksSim)
#include "tst_links_sim.moc"
