#include "devicefixture.h"
#include "testbed.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

#include <memory>

// Under AddressSanitizer freed memory waits in a quarantine before it is
// used again; a small one keeps the peak memory a measure of what is held.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=8";
}

using namespace DeviceFixture;

namespace {

// kB from /proc/self/status ("VmRSS", "VmHWM").
qint64 status_kb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// From here on VmHWM is the peak since now.
bool reset_peak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

qsizetype open_files()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
        .size();
}

QByteArray satellites(int count)
{
    return sentence("GPGGA,101010.00,5030.1234,N,00820.5678,E,1," +
                    QByteArray::number(count).rightJustified(2, '0') + ",1.2,100.0,M,,,,");
}

} // namespace

// A bounded flood of hostile input over both links: the program keeps its
// memory and file descriptors, and valid sentences still reach the labels.
class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hostile_flood_leaves_memory_and_files_flat();
    void reply_flood_leaves_memory_flat_data();
    void reply_flood_leaves_memory_flat();

private:
    // Sends the sentence until the label shows it: datagrams of a flood may
    // be dropped by the system, as on a real link.
    bool reaches_label(int count, bool tcp);
    void drain_udp();

    std::unique_ptr<TestBed> bed;
    std::unique_ptr<Device> device;
    std::unique_ptr<KestrovaProbe> window;
};

void TestSoak::init()
{
    bed = std::make_unique<TestBed>();
    bed->writeConfig(TestBed::loopbackConfig("data_input = none\n"));
    kestrova::tray_override = true;
    device = std::make_unique<Device>();
    window = std::make_unique<KestrovaProbe>(QStringList{});
    window->change_udp(device_ip.toString(), QStringLiteral("udp"), program_ip.toString(),
                       device->udpPort(), {}, {}, {});
}

void TestSoak::cleanup()
{
    window.reset();
    device.reset();
    bed.reset();
    kestrova::tray_override.reset();
}

bool TestSoak::reaches_label(int count, bool tcp)
{
    const QString expected = QString::number(count);
    return QTest::qWaitFor(
        [&] {
            if (tcp)
                device->peer()->write(satellites(count));
            else
                device->send(satellites(count));
            QTest::qWait(20);
            return window->label_sat->text() == expected;
        },
        10000);
}

void TestSoak::drain_udp()
{
    while (window->road.udp.socket()->hasPendingDatagrams())
        QCoreApplication::processEvents();
}

void TestSoak::hostile_flood_leaves_memory_and_files_flat()
{
    QVERIFY(reaches_label(1, false));
    // Spoofed senders, each on its own loopback address.
    std::vector<std::unique_ptr<QUdpSocket>> strangers;
    for (int i = 1; i <= 64; ++i) {
        strangers.push_back(std::make_unique<QUdpSocket>());
        QVERIFY(strangers.back()->bind(QHostAddress(QStringLiteral("127.0.2.%1").arg(i)), 0));
    }
    const qint64 before = status_kb("VmRSS:");
    const qsizetype files = open_files();
    // The peak of the first half of each flood, then of the second: a program
    // that holds what it gets keeps growing, a bounded one levels off.
    QList<qint64> peaks;
    const auto half_done = [&peaks] {
        peaks << status_kb("VmHWM:");
        return reset_peak();
    };
    QVERIFY(reset_peak());

    QRandomGenerator random(11);
    const QByteArray cont = sentence("GPTXT,CONT," + QByteArray(1000, 'c'));
    for (int round = 1; round <= 20; ++round) {
        // A reply that continuations keep growing, a thousand at a time.
        device->send(sentence("GPTXT,SHELL,WLAN,start"));
        for (int burst = 0; burst < 10; ++burst) {
            for (int i = 0; i < 100; ++i)
                device->send(cont);
            drain_udp();
        }
        // Over-long lines, noise, NULs, bad checksums, UBX headers, strangers.
        for (int i = 0; i < 50; ++i) {
            QByteArray noise(int(random.bounded(1, 3000)), '\0');
            for (char &c : noise)
                c = char(random.bounded(256));
            device->send(noise);
            device->send("$GPTXT," + QByteArray(20000, 'x'));
            device->send("$GPGGA,1,2,3*00\r\n\xb5\x62\x01\x40$\r\r\n\n");
            strangers[size_t(random.bounded(64))]->writeDatagram(cont, program_ip,
                                                                 device->udpPort());
            drain_udp();
        }
        QVERIFY2(reaches_label(1 + round, false), qPrintable(window->label_sat->text()));
        if (round % 10 == 0)
            QVERIFY(half_done());
    }
    QVERIFY(window->road.udp.foreign_senders().size() <= UdpLink::max_foreign_senders);
    QCOMPARE(open_files(), files);

    // Over TCP nothing is dropped on the way: one reply grown by twenty
    // thousand continuations, with over-long lines and binary bytes between.
    window->change_tcp(QStringLiteral("tcp"), device_ip.toString(), device->tcpPort(), {}, {});
    QTRY_VERIFY(device->peer() && device->peer()->state() == QAbstractSocket::ConnectedState);
    QVERIFY(reaches_label(30, true));
    const qsizetype tcp_files = open_files();
    QVERIFY(reset_peak());
    QTcpSocket *peer = device->peer();
    peer->write(sentence("GPTXT,SHELL,WLAN,start"));
    for (int chunk = 1; chunk <= 200; ++chunk) {
        QByteArray data;
        for (int i = 0; i < 100; ++i)
            data += cont;
        data += "$GPTXT," + QByteArray(30000, 'y') + "\x00\xff\r\n";
        peer->write(data);
        QTRY_VERIFY(peer->bytesToWrite() == 0);
        QTRY_VERIFY(window->road.tcp.socket()->bytesAvailable() == 0);
        if (chunk % 100 == 0)
            QVERIFY(half_done());
    }
    QVERIFY(reaches_label(31, true));
    QCOMPARE(open_files(), tcp_files);

    qInfo() << "memory before" << before << "kB, peaks of the halves" << peaks;
    QCOMPARE(peaks.size(), 4);
    for (int flood : {0, 2}) {
        QVERIFY2(peaks[flood + 1] - peaks[flood] < 8 * 1024,
                 qPrintable(QStringLiteral("grew by %1 kB").arg(peaks[flood + 1] - peaks[flood])));
    }
    QVERIFY(*std::max_element(peaks.cbegin(), peaks.cend()) - before < 64 * 1024);
}

void TestSoak::reply_flood_leaves_memory_flat_data()
{
    // What the device answers first, and the replies that each ask for a
    // command, repeated by the device as fast as it can.
    QTest::addColumn<QList<QByteArray>>("first");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::newRow("settings answer: on")
        << QList<QByteArray>{} << QList<QByteArray>{"GPTXT,FXCTL, EKF enabled: yes"};
    QTest::newRow("switched on") << QList<QByteArray>{}
                                 << QList<QByteArray>{"GPTXT,FXCTL,Dead Reckoning enabled"};
    QTest::newRow("switched off") << QList<QByteArray>{}
                                  << QList<QByteArray>{"GPTXT,FXCTL,Dead Reckoning disabled"};
    QTest::newRow("a switch exchange")
        << QList<QByteArray>{}
        << QList<QByteArray>{"GPTXT,FXCTL,Dead Reckoning enabled",
                             "GPTXT,FXCTL,EKF status message enabled.",
                             "GPTXT,FXCTL,GPS configuration saved"};
    QTest::newRow("a failed save")
        << QList<QByteArray>{}
        << QList<QByteArray>{"GPTXT,FXCTL,Dead Reckoning disabled",
                             "GPTXT,FXCTL,GPS configuration save failed"};
    // Each connection asks the status of the interface the device named.
    QTest::newRow("a WLAN connection") << QList<QByteArray>{"GPTXT,SHELL,WLAN,wlan0"}
                                       << QList<QByteArray>{"GPTXT,DHCPCON,wlan0,10.20.30.41"};
}

// Over TCP every command waits for its gap: replies that ask for commands
// faster than they may leave must not pile them up.
void TestSoak::reply_flood_leaves_memory_flat()
{
    QFETCH(QList<QByteArray>, first);
    QFETCH(QList<QByteArray>, replies);

    window->change_tcp(QStringLiteral("tcp"), device_ip.toString(), device->tcpPort(), {}, {});
    QTRY_VERIFY(device->peer() && device->peer()->state() == QAbstractSocket::ConnectedState);
    QVERIFY(reaches_label(30, true));
    for (const QByteArray &reply : std::as_const(first))
        device->peer()->write(sentence(reply));
    QByteArray chunk;
    while (chunk.size() < 64 * 1024) {
        for (const QByteArray &reply : std::as_const(replies))
            chunk += sentence(reply);
    }
    QTcpSocket *peer = device->peer();
    // Writes the chunk `chunks` times, and a mark behind it that shows once
    // the window has read them all.
    int marks = 0;
    const auto flood = [&](int chunks) {
        for (int i = 0; i < chunks; ++i) {
            peer->write(chunk);
            while (peer->bytesToWrite() > 0)
                QCoreApplication::processEvents();
        }
        const QString mark = QStringLiteral("MARK%1").arg(++marks);
        peer->write(sentence("GPTXT,MGSTC," + mark.toLatin1()) + satellites(marks));
        QDeadlineTimer deadline(60000);
        while (window->label_state->text() != mark) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    };
    // Once the debug window has filled up, what stays is what the flood holds.
    QVERIFY(flood(10));
    QList<qint64> peaks;
    QVERIFY(reset_peak());
    for (int half = 0; half < 2; ++half) {
        QVERIFY(flood(100));
        QVERIFY2(window->road.tcp.waiting() <= TcpLink::max_commands,
                 QByteArray::number(window->road.tcp.waiting()));
        peaks << status_kb("VmHWM:");
        QVERIFY(reset_peak());
    }
    // The window still answers.
    QVERIFY(reaches_label(31, true));
    qInfo() << "peaks of the halves" << peaks << "kB";
    QVERIFY2(peaks[1] - peaks[0] < 8 * 1024,
             qPrintable(QStringLiteral("grew by %1 kB").arg(peaks[1] - peaks[0])));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
