#include "config.h"
#include "devicefixture.h"
#include "fakehandlers.h"
#include "statusroad.h"
#include "udpflood.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using DeviceFixture::sentence;

namespace {

// The sentence as framing hands it on: without the line end.
QString text(const QByteArray &wire)
{
    return QString::fromLatin1(wire.chopped(2));
}

QString logged(const QByteArray &wire)
{
    return u"log_sentence("_s + text(wire) + u')';
}

const QByteArray regis = sentence("GPTXT,MGSTC,REGIS");
const QByteArray tered = sentence("GPTXT,CONT,TERED");
const QByteArray lte = sentence("GPTXT,MCNTI,1,LTE");

// The clock the road's deadlines read, set by the test.
qint64 fake_now = 0;
qint64 fake_clock()
{
    return fake_now;
}

// Kestrova's receiver, also noting the link events.
class Receiver : public FakeWindow
{
public:
    void link_set_up(LinkKind kind) override
    {
        calls << (kind == LinkKind::Udp ? u"link_set_up(udp)"_s : u"link_set_up(other)"_s);
    }
    void serial_open_failed() override { calls << u"serial_open_failed()"_s; }
};

// Notes each sentence and the turns of the event loop between them: a
// zero-timer runs once per turn.
class TurnRecorder : public FakePelzanoWindow
{
public:
    TurnRecorder()
    {
        QObject::connect(&turns, &QTimer::timeout, [this] {
            if (!calls.isEmpty() && calls.last() != u"turn"_s)
                calls << u"turn"_s;
        });
        turns.start(0);
    }
    void log_sentence(const QString &) override {}

    QTimer turns;
};

// A receiver for a flood: counts what reaches it, and spends a fixed amount
// of work per sentence, as a window does, so that the sender is faster.
class FloodReceiver : public StatusReceiver
{
public:
    void analyze_msg_new(const QString &msg) override
    {
        ++sentences;
        for (int i = 0; i < 40; ++i)
            work += msg.split(u',').size();
    }
    void write_debug_window(const QString &line) override { debug << line; }

    qint64 sentences = 0;
    qint64 work = 0;
    QStringList debug;
};

} // namespace

// The road of both programs without a window: what reaches the receiver,
// and when.
class tst_StatusRoad : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void link_kind_data();
    void link_kind();
    void queue_waits_for_successor_or_flush_data();
    void queue_waits_for_successor_or_flush();
    void clear_drops_what_waits();
    void pelzano_dispatches_at_once_data();
    void pelzano_dispatches_at_once();
    void played_sentences_take_the_received_way();
    void tcp_watchdog_kicked_by_accepted_sentences_data();
    void tcp_watchdog_kicked_by_accepted_sentences();
    void idle_flush_counts_from_the_last_byte_data();
    void idle_flush_counts_from_the_last_byte();
    void tcp_watchdog_counts_from_the_last_sentence_data();
    void tcp_watchdog_counts_from_the_last_sentence();
    void burst_beyond_the_batch_is_read_over_turns_data();
    void burst_beyond_the_batch_is_read_over_turns();
    void read_outside_a_turn_takes_a_batch();
    void udp_flood_leaves_the_event_loop_running();
    void open_by_kind_data();
    void open_by_kind();
    void commands_without_link_follow_the_device_address();
};

void tst_StatusRoad::cleanup()
{
    IdleDeadline::clock = IdleDeadline::monotonic_clock;
}

void tst_StatusRoad::link_kind_data()
{
    QTest::addColumn<QString>("data_input");
    QTest::addColumn<LinkKind>("kind");
    QTest::newRow("udp") << "udp" << LinkKind::Udp;
    QTest::newRow("tcp") << "tcp" << LinkKind::Tcp;
    QTest::newRow("serial") << "serial" << LinkKind::Serial;
    QTest::newRow("upper case") << "UDP" << LinkKind::None;
    QTest::newRow("blank around") << " tcp" << LinkKind::None;
    QTest::newRow("empty") << "" << LinkKind::None;
    QTest::newRow("none") << "none" << LinkKind::None;
}

// The configured text is compared exactly; the road follows a change.
void tst_StatusRoad::link_kind()
{
    QFETCH(QString, data_input);
    QFETCH(LinkKind, kind);
    QCOMPARE(::link_kind(data_input), kind);
    KestrovaConfig config;
    FakeWindow window;
    StatusRoad road(RoadProfile::kestrova(), window, config);
    QCOMPARE(road.kind(), LinkKind::Udp);
    config.data_input = data_input;
    QCOMPARE(road.kind(), kind);
}

void tst_StatusRoad::queue_waits_for_successor_or_flush_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<bool>("oneChunk");
    QTest::newRow("udp") << false << false;
    QTest::newRow("udp, one datagram") << false << true;
    QTest::newRow("tcp") << true << false;
}

// Kestrova's road: a record and its continuation reach the receiver as one
// sentence when the next sentence comes, the last one when the data pauses;
// each was logged as it was framed.
void tst_StatusRoad::queue_waits_for_successor_or_flush()
{
    QFETCH(bool, tcp);
    QFETCH(bool, oneChunk);
    const KestrovaConfig config;
    FakeWindow window;
    StatusRoad road(RoadProfile::kestrova(), window, config);
    const QByteArrayList chunks =
        oneChunk ? QByteArrayList{regis + tered + lte} : QByteArrayList{regis, tered, lte};
    for (const QByteArray &chunk : chunks) {
        if (tcp)
            road.add_data_tcp(chunk);
        else
            road.add_data(chunk);
    }
    QStringList expected = {logged(regis), logged(tered), logged(lte), u"set_state(REGISTERED)"_s};
    if (tcp) {
        // Every record is echoed over TCP, after it was logged.
        expected = QStringList{logged(regis),
                               u"write_debug_window("_s + text(regis) + u')',
                               logged(tered),
                               u"write_debug_window("_s + text(tered) + u')',
                               logged(lte),
                               u"write_debug_window("_s + text(lte) + u')',
                               u"set_state(REGISTERED)"_s};
    }
    QCOMPARE(window.calls, expected);
    QVERIFY(road.queue().hasWaiting());
    QVERIFY(road.flush_timer()->isActive());

    road.flush();
    QCOMPARE(window.calls.last(), u"set_sys_mode(LTE)"_s);
    QVERIFY(!road.queue().hasWaiting());
    const qsizetype count = window.calls.size();
    road.flush();
    QCOMPARE(window.calls.size(), count);
}

// Link change and demo: neither a waiting sentence nor half a line survives.
void tst_StatusRoad::clear_drops_what_waits()
{
    const KestrovaConfig config;
    FakeWindow window;
    StatusRoad road(RoadProfile::kestrova(), window, config);
    road.add_data(regis);
    road.add_data_tcp(lte.left(10));
    road.clear();
    QVERIFY(!road.flush_timer()->isActive());
    road.flush();
    road.add_data_tcp(lte.mid(10));
    QCOMPARE(window.calls, QStringList{logged(regis)});
    QVERIFY(road.udp_framer().pending().isEmpty());
    QVERIFY(road.tcp_framer().pending().isEmpty());
}

void tst_StatusRoad::pelzano_dispatches_at_once_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("udp") << false;
    QTest::newRow("tcp") << true;
}

// Pelzano's road has no queue: each sentence goes on in the call that
// brought its line end, a continuation as a sentence of its own.
void tst_StatusRoad::pelzano_dispatches_at_once()
{
    QFETCH(bool, tcp);
    const PelzanoConfig config;
    FakePelzanoWindow window;
    StatusRoad road(RoadProfile::pelzano(), window, config);
    QVERIFY(!road.flush_timer());
    QVERIFY(!road.watchdog());
    const QByteArray mgsta = sentence("GPTXT,MGSTA,-71,99,41");
    for (const QByteArray &wire : {regis, tered, mgsta}) {
        if (tcp)
            road.add_data_tcp(wire);
        else
            road.add_data(wire);
    }
    QCOMPARE(window.calls, (QStringList{logged(regis), u"set_state(REGIS)"_s, logged(tered),
                                        logged(mgsta), u"set_rxlevel(-71)"_s, u"set_temp(41)"_s}));
}

// Demo playback: Kestrova's played sentences wait in the queue as received
// ones do, Pelzano's are dispatched at once; neither is logged again.
void tst_StatusRoad::played_sentences_take_the_received_way()
{
    const KestrovaConfig config;
    FakeWindow kestrova;
    StatusRoad kestrova_road(RoadProfile::kestrova(), kestrova, config);
    kestrova_road.play(u"$GPTXT,MGSTC,REGIS"_s);
    kestrova_road.play(u"$GPTXT,CONT,TERED"_s);
    QVERIFY(kestrova.calls.isEmpty());
    kestrova_road.flush();
    QCOMPARE(kestrova.calls, QStringList{u"set_state(REGISTERED)"_s});

    FakePelzanoWindow pelzano;
    StatusRoad pelzano_road(RoadProfile::pelzano(), pelzano, config);
    pelzano_road.play(u"$GPTXT,MGSTC,HOME"_s);
    QCOMPARE(pelzano.calls, QStringList{u"set_state(HOME)"_s});
}

void tst_StatusRoad::tcp_watchdog_kicked_by_accepted_sentences_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("kicked");
    QTest::newRow("accepted") << sentence("GPTXT,MGSTA,-71,x,35") << true;
    QTest::newRow("bad checksum") << QByteArray("$GPTXT,MGSTA,-71,x,35*00\r\n") << false;
    QTest::newRow("other type") << sentence("GPRMC,101010.00,A") << false;
}

void tst_StatusRoad::tcp_watchdog_kicked_by_accepted_sentences()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, kicked);
    const KestrovaConfig config;
    FakeWindow window;
    StatusRoad road(RoadProfile::kestrova(), window, config);
    QCOMPARE(road.watchdog_interval, 30000);
    road.watchdog_interval = 60000;
    road.add_data_tcp(stream);
    QCOMPARE(road.watchdog()->isActive(), kicked);
    if (kicked)
        QCOMPARE(road.watchdog()->interval(), 60000);
    // UDP brings no kick.
    road.watchdog()->stop();
    road.add_data(stream);
    QVERIFY(!road.watchdog()->isActive());
}

void tst_StatusRoad::idle_flush_counts_from_the_last_byte_data()
{
    QTest::addColumn<int>("later");        // ms after the sentence was queued; -1: nothing
    QTest::addColumn<QByteArray>("bytes"); // received then (none: a played continuation)
    QTest::addColumn<int>("fired");        // when the timer fires
    QTest::addColumn<int>("rest");         // for how long it is armed again; 0: flushed
    QTest::newRow("quiet") << -1 << QByteArray() << 500 << 0;
    QTest::newRow("fired late") << -1 << QByteArray() << 530 << 0;
    // A coarse timer restarted at the last byte could fire early.
    QTest::newRow("fired a millisecond early") << -1 << QByteArray() << 499 << 1;
    QTest::newRow("fired a twentieth early") << -1 << QByteArray() << 475 << 25;
    QTest::newRow("fired early") << -1 << QByteArray() << 400 << 100;
    // The timer runs on from the sentence: the rest is due from the noise.
    QTest::newRow("noise right after the sentence") << 1 << QByteArray("xx") << 500 << 1;
    QTest::newRow("noise 20 ms after the sentence") << 20 << QByteArray("xx") << 500 << 20;
    QTest::newRow("noise just before the deadline") << 499 << QByteArray("xx") << 500 << 499;
    QTest::newRow("half a line just before the deadline") << 499 << lte.left(10) << 500 << 499;
    QTest::newRow("noise at the deadline") << 500 << QByteArray("xx") << 500 << 500;
    // The timer is restarted then, and fires half an interval later.
    QTest::newRow("noise after half the interval") << 300 << QByteArray("xx") << 800 << 0;
    QTest::newRow("continuation played just before the deadline")
        << 499 << QByteArray() << 500 << 499;
}

// Kestrova's waiting sentence is dispatched once 500 ms pass without any
// byte received (or sentence played), never before; the one timer behind it
// may fire earlier and is armed again for the rest, however short.
void tst_StatusRoad::idle_flush_counts_from_the_last_byte()
{
    QFETCH(int, later);
    QFETCH(QByteArray, bytes);
    QFETCH(int, fired);
    QFETCH(int, rest);
    IdleDeadline::clock = fake_clock;
    fake_now = 1000;
    const KestrovaConfig config;
    FakeWindow window;
    StatusRoad road(RoadProfile::kestrova(), window, config);
    IdleDeadline &flush = *road.flush_deadline();
    road.play(u"$GPTXT,MGSTC,REGIS"_s);
    QVERIFY(road.flush_timer()->isActive());
    if (later >= 0) {
        fake_now = 1000 + later;
        if (bytes.isEmpty())
            road.play(u"$GPTXT,CONT,TERED"_s);
        else
            road.add_data(bytes);
    }
    fake_now = 1000 + fired;
    flush.expire();
    if (rest == 0) {
        QCOMPARE(window.calls.filter(u"set_state"_s), QStringList{u"set_state(REGIS)"_s});
        QVERIFY(!road.flush_timer()->isActive());
        return;
    }
    QVERIFY(window.calls.filter(u"set_state"_s).isEmpty());
    QVERIFY(road.flush_timer()->isActive());
    QCOMPARE(road.flush_timer()->interval(), rest);
    fake_now += rest;
    flush.expire();
    QCOMPARE(window.calls.filter(u"set_state"_s).size(), 1);
    QVERIFY(!road.queue().hasWaiting());
    QVERIFY(!road.flush_timer()->isActive());
}

void tst_StatusRoad::tcp_watchdog_counts_from_the_last_sentence_data()
{
    QTest::addColumn<int>("at");           // ms after the first sentence
    QTest::addColumn<QByteArray>("later"); // what arrives then
    QTest::addColumn<bool>("kept");
    const QByteArray accepted = sentence("GPTXT,MGSTA,-71,x,35");
    QTest::newRow("nothing") << 29999 << QByteArray() << false;
    QTest::newRow("accepted just before the deadline") << 29999 << accepted << true;
    // Sentences a second apart: the timer was started at the one before.
    QTest::newRow("accepted a second later") << 1000 << accepted << true;
    QTest::newRow("accepted a twentieth later") << 1500 << accepted << true;
    QTest::newRow("accepted a millisecond later") << 1 << accepted << true;
    QTest::newRow("bad checksum") << 29999 << QByteArray("$GPTXT,MGSTA,-71,x,35*00\r\n") << false;
    QTest::newRow("other type") << 29999 << sentence("GPRMC,101010.00,A") << false;
}

// Kestrova's TCP watchdog closes the connection 30 s after the last accepted
// sentence, not after the first and never before; it stays armed after
// closing, as a repeating timer does.
void tst_StatusRoad::tcp_watchdog_counts_from_the_last_sentence()
{
    QFETCH(int, at);
    QFETCH(QByteArray, later);
    QFETCH(bool, kept);
    IdleDeadline::clock = fake_clock;
    fake_now = 1000;
    const KestrovaConfig config;
    FakeWindow window;
    StatusRoad road(RoadProfile::kestrova(), window, config);
    IdleDeadline &watchdog = *road.watchdog_deadline();
    road.add_data_tcp(sentence("GPTXT,MGSTA,-70,x,35"));
    QVERIFY(road.watchdog()->isActive());
    fake_now = 1000 + at;
    road.add_data_tcp(later);
    fake_now = 1000 + 30000;
    watchdog.expire();
    const QString lost = u"write_debug_window(TCP Verbindung unterbrochen)"_s;
    QCOMPARE(window.calls.count(lost), kept ? 0 : 1);
    QVERIFY(road.watchdog()->isActive());
    QCOMPARE(road.watchdog()->interval(), kept ? at : 30000);
    fake_now += road.watchdog()->interval();
    watchdog.expire();
    QCOMPARE(window.calls.count(lost), kept ? 1 : 2);
}

void tst_StatusRoad::burst_beyond_the_batch_is_read_over_turns_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<int>("count"); // sentences, sent at once
    QTest::addColumn<int>("turns"); // at least this many turns between the first and the last
    // Few enough to fit the smallest receive buffer a system grants.
    QTest::newRow("udp") << false << 2 * UdpLink::batch + 10 << 2;
    // 25 bytes each.
    QTest::newRow("tcp") << true << 2000 << 2000 * 25 / DeviceLink::read_chunk - 1;
}

// What waits on the link is read a batch per turn of the event loop, and
// every sentence reaches the receiver, in order.
void tst_StatusRoad::burst_beyond_the_batch_is_read_over_turns()
{
    QFETCH(bool, tcp);
    QFETCH(int, count);
    QFETCH(int, turns);
    PelzanoConfig config;
    config.data_input = tcp ? u"tcp"_s : u"udp"_s;
    config.ip = u"127.0.0.1"_s;
    config.udp_port = 0;
    config.device_ip = DeviceFixture::device_ip.toString();
    QTcpServer server;
    QVERIFY(server.listen(DeviceFixture::device_ip, 0));
    config.tcp_port = server.serverPort();
    TurnRecorder window;
    StatusRoad road(RoadProfile::pelzano(), window, config);
    road.open_configured();

    QByteArrayList wire;
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        wire << sentence("GPTXT,MGSTC,S" + QByteArray::number(100000 + i));
        expected << u"set_state(S"_s + QString::number(100000 + i) + u')';
    }
    if (tcp) {
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket *peer = server.nextPendingConnection();
        QTRY_COMPARE(road.tcp.socket()->state(), QAbstractSocket::ConnectedState);
        const QByteArray all = wire.join();
        QCOMPARE(peer->write(all), all.size());
        QVERIFY(peer->waitForBytesWritten(5000));
    } else {
        QUdpSocket device;
        QVERIFY(device.bind(DeviceFixture::device_ip, 0));
        const quint16 port = road.udp.socket()->localPort();
        for (const QByteArray &datagram : std::as_const(wire))
            QCOMPARE(device.writeDatagram(datagram, DeviceFixture::program_ip, port),
                     datagram.size());
        QCOMPARE(road.udp.kernel_drops(), 0);
    }
    QTRY_COMPARE(window.calls.filter(u"set_state"_s).size(), count);
    QCOMPARE(window.calls.filter(u"set_state"_s), expected);
    const QStringList between = window.calls.mid(window.calls.indexOf(expected.first()),
                                                 window.calls.indexOf(expected.last()) -
                                                     window.calls.indexOf(expected.first()));
    QVERIFY2(between.count(u"turn"_s) >= turns,
             qPrintable(QString::number(between.count(u"turn"_s))));
}

// A read called directly, after a turn of the event loop long ago, takes
// what waits up to a batch, not one datagram.
void tst_StatusRoad::read_outside_a_turn_takes_a_batch()
{
    PelzanoConfig config;
    config.data_input = u"udp"_s;
    config.ip = u"127.0.0.1"_s;
    config.udp_port = 0;
    config.device_ip = DeviceFixture::device_ip.toString();
    FakePelzanoWindow window;
    StatusRoad road(RoadProfile::pelzano(), window, config);
    road.open_configured();
    QUdpSocket device;
    QVERIFY(device.bind(DeviceFixture::device_ip, 0));
    const quint16 port = road.udp.socket()->localPort();
    const auto send = [&](int n) {
        const QByteArray datagram = sentence("GPTXT,MGSTC,S" + QByteArray::number(n));
        QCOMPARE(device.writeDatagram(datagram, DeviceFixture::program_ip, port), datagram.size());
    };
    send(0);
    QTRY_COMPARE(window.calls.filter(u"set_state"_s).size(), 1);
    QTest::qSleep(2 * UdpLink::batch_time);
    for (int i = 1; i <= 5; ++i)
        send(i);
    // On loopback the datagrams wait at the socket once sent.
    road.read_udp();
    QCOMPARE(window.calls.filter(u"set_state"_s).size(), 6);
}

// Datagrams from the device address, faster than the receiver can take
// them: the event loop keeps turning and the receiver's timers run while the
// flood lasts; the sentences keep coming through, and what the system drops
// is said in the debug window.
void tst_StatusRoad::udp_flood_leaves_the_event_loop_running()
{
    KestrovaConfig config;
    config.ip = u"127.0.0.1"_s;
    config.udp_port = 0;
    config.device_ip = DeviceFixture::device_ip.toString();
    FloodReceiver window;
    StatusRoad road(RoadProfile::kestrova(), window, config);
    road.udp.drop_check_interval = 100;
    road.open(LinkKind::Udp);
    QCOMPARE(road.udp.socket()->state(), QAbstractSocket::BoundState);

    // A window's timer, and the sentences it saw come in between its ticks.
    QTimer window_timer;
    QList<qint64> seen;
    UdpFlood flood(sentence("GPTXT,MGSTA,-71,x,35"), road.udp.socket()->localPort());
    connect(&window_timer, &QTimer::timeout, this, [&] {
        if (flood.running())
            seen << window.sentences;
    });
    window_timer.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 10, 30000);
    const QString dropped = u"Datagramme verworfen (Empfangspuffer voll)"_s;
    QTRY_VERIFY(!window.debug.filter(dropped).isEmpty());
    QVERIFY(flood.running());
    flood.stop();
    window_timer.stop();
    // The sentences came through while the timer ticked.
    QVERIFY2(seen.last() > seen.first(), qPrintable(QString::number(seen.last())));
    const QString line = window.debug.filter(dropped).first();
    const QRegularExpression count(
        u"^UDP: ([1-9][0-9]*) Datagramme verworfen \\(Empfangspuffer voll\\)$"_s);
    QVERIFY2(count.match(line).hasMatch(), qPrintable(line));
    // Each line counts what was dropped since the line before; once the
    // flood is over, the lines add up to all the system dropped.
    const auto said = [&] {
        qint64 sum = 0;
        for (const QString &l : window.debug.filter(dropped))
            sum += count.match(l).captured(1).toLongLong();
        return sum;
    };
    // The buffer the flood filled drains at the receiver's pace, which a
    // loaded machine slows down; only that it drains counts.
    QTRY_COMPARE_WITH_TIMEOUT(said(), road.udp.kernel_drops(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!road.udp.socket()->hasPendingDatagrams(), 30000);
}

void tst_StatusRoad::open_by_kind_data()
{
    QTest::addColumn<QString>("data_input");
    QTest::addColumn<QList<bool>>("active"); // UDP, TCP, serial
    QTest::addColumn<QStringList>("events");
    QTest::newRow("none") << "none" << QList<bool>{false, false, false} << QStringList{};
    QTest::newRow("udp") << "udp" << QList<bool>{true, false, false}
                         << QStringList{u"link_set_up(udp)"_s};
    // A rate outside the table is refused before the port is touched.
    QTest::newRow("serial refused")
        << "serial" << QList<bool>{false, false, true} << QStringList{u"serial_open_failed()"_s};
}

// The configured link is opened by its kind; what the receiver hears.
void tst_StatusRoad::open_by_kind()
{
    QFETCH(QString, data_input);
    QFETCH(QList<bool>, active);
    QFETCH(QStringList, events);
    KestrovaConfig config;
    config.data_input = data_input;
    config.ip = u"127.0.0.1"_s;
    config.udp_port = 0;
    config.baud_rate = u"31250"_s;
    Receiver window;
    StatusRoad road(RoadProfile::kestrova(), window, config);
    road.open_configured();
    QCOMPARE((QList<bool>{road.udp_active(), road.tcp_wanted(), road.serial_active()}), active);
    QStringList seen;
    for (const QString &call : std::as_const(window.calls)) {
        if (!call.startsWith(u"write_debug_window"_s))
            seen << call;
    }
    QCOMPARE(seen, events);

    road.close();
    QCOMPARE((QList<bool>{road.udp_active(), road.tcp_wanted(), road.serial_active()}),
             (QList<bool>{false, false, false}));
}

// On the serial link and without a link, commands leave as datagrams from a
// socket of their own, to the device address as it is now.
void tst_StatusRoad::commands_without_link_follow_the_device_address()
{
    QUdpSocket device;
    QVERIFY(device.bind(DeviceFixture::device_ip, 0));
    KestrovaConfig config;
    config.data_input = u"serial"_s;
    config.device_ip = DeviceFixture::device_ip.toString();
    config.udp_port = device.localPort();
    FakeWindow window;
    StatusRoad road(RoadProfile::kestrova(), window, config);
    QVERIFY(road.link_up());
    QVERIFY(road.send(u"SHELL: reboot"_s));
    QTRY_VERIFY(device.hasPendingDatagrams());
    QCOMPARE(device.receiveDatagram().data(), QByteArray("SHELL: reboot"));
    QCOMPARE(road.udp.socket()->state(), QAbstractSocket::UnconnectedState);

    config.device_ip = u"192.0.2.1"_s;
    QCOMPARE(road.device_address(), QHostAddress(u"192.0.2.1"_s));
    DeviceLink::loopback_only = true;
    const bool sent = road.send(u"SHELL: reboot"_s);
    DeviceLink::loopback_only = false;
    QVERIFY(!sent);
    QCOMPARE(
        window.calls,
        QStringList{u"write_debug_window(Nicht gesendet (nur Loopback erlaubt): 192.0.2.1)"_s});
}

QTEST_GUILESS_MAIN(tst_StatusRoad)
#include "tst_statusroad.moc"
