#include "demochecks.h"
#include "fakehandlers.h"
#include "pelzanobed.h"
#include "ptyfixture.h"
#include "udpflood.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

namespace {

// The program's side binds here on the device's port number, so the device and the program use the
// same port on two loopback addresses.
const QHostAddress program_ip(QStringLiteral("127.0.0.1"));
const QHostAddress device_ip(QStringLiteral("127.0.0.2"));

// A status sentence with its checksum and line end.
QByteArray sentence(const QByteArray &body)
{
    // The checksum is the XOR of every body byte, written as two upper-case hex digits. For
    // example, "AB" gives 0x41 ^ 0x42 = 0x03, which is written as "*03".
    uchar sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    // '$' + body is a QByteArray, so the following + operations append bytes rather than doing
    // char arithmetic.
    return '$' + body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// The GNGGA line below differs only in its talker and field count. The rows expect it to reach no
// handler on either link.
const QByteArray gga = sentence("GPGGA,101010.00,4723.4567,N,00830.1234,E,1,08,0.9,432.1,M");
const QByteArray gn_gga = sentence("GNGGA,101010.00,4723.4567,N,00830.1234,E,1,08");
const QByteArray vtg = sentence("GPVTG,054.7,T,052.4,M,005.5,N,010.2,K");
const QByteArray mgsta = sentence("GPTXT,MGSTA,-71,99,41");
const QByteArray mgstc = sentence("GPTXT,MGSTC,REGISTERED");
// MGSMIA reaches no handler, but the log tests expect it to be written, followed by a block
// marker.
const QByteArray mgsmia = sentence("GPTXT,MGSMIA,a,b,1A2B");

// The device's end of the links: it records what the program sends.
class Device : public QObject
{
public:
    Device()
    {
        // DontShareAddress keeps any other socket off this address and port, so datagrams sent to
        // it reach only the device.
        udp.bind(device_ip, 0, QAbstractSocket::DontShareAddress);
        // The queue is drained in a loop because one readyRead can announce several datagrams.
        // Empty datagrams are kept too, so the tests see everything that arrives.
        connect(&udp, &QUdpSocket::readyRead, this, [this] {
            while (udp.hasPendingDatagrams())
                datagrams << udp.receiveDatagram().data();
        });
        server.listen(device_ip, 0);
        // Every accepted connection is kept in peers, so the tests can count connection attempts
        // and close single connections.
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                peers << peer;
                connect(peer, &QTcpSocket::readyRead, this,
                        [this, peer] { received += peer->readAll(); });
            }
        });
    }

    quint16 udpPort() const { return udp.localPort(); }
    quint16 tcpPort() const { return server.serverPort(); }
    // Sends to the program's address on the device's own port number, which is where the tests
    // bind the window's UDP link.
    void send(const QByteArray &data) { udp.writeDatagram(data, program_ip, udpPort()); }

    QUdpSocket udp;
    QTcpServer server;
    QList<QByteArray> datagrams;
    // The sockets are not deleted here. They belong to the server and go with it when the Device
    // is deleted.
    QList<QTcpSocket *> peers;
    // Bytes from all peers are appended together. The watchdog test expects this to stay empty.
    QByteArray received;
};

// Pelzano's side of the demo checks both windows pass.
struct PelzanoDemo
{
    using Window = PelzanoProbe;
    // These static members are the traits DemoChecks::blockWithoutMarkersPlaysInSlices reads for
    // Pelzano.
    static QString logName() { return QStringLiteral("pelzano_log.txt"); }
    // The log holds the sentences without time stamps.
    static QByteArray record(const QByteArray &state) { return "$GPTXT,MGSTC," + state + "*11\n"; }
    // The handlers the sentences reach.
    static QStringList played(const QByteArray &, const QByteArrayList &states)
    {
        // Each state becomes one set_state call, in order. The first argument is ignored.
        QStringList calls;
        for (const QByteArray &state : states)
            calls << "set_state(" + QString::fromLatin1(state) + ')';
        return calls;
    }
    // Noted by the window itself: they go with it.
    static const QStringList *watch(PelzanoProbe *window, QStringList *)
    {
        // Returns the probe's own list of calls. The second argument goes unused because the calls
        // are noted by the window itself.
        return &window->handled.calls;
    }
    static constexpr bool seen_without_window = false;
    // Pelzano joins no continuations: it has no queue a link change empties.
    static constexpr bool link_change_drops_waiting = false;
};

} // namespace

// Pelzano's status road on the shared links and framer: its own framing
// rules and dispatcher, its log and demo, its TCP watchdog.
class TestPelzanoLinks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void framing_and_dispatch_data();
    void framing_and_dispatch();
    void udp_link_takes_only_the_device_and_sends_nothing();
    void flood_leaves_the_window_running();
    void log_holds_the_sentences_without_time_stamp();
    void log_size_rule_data();
    void log_size_rule();
    void failed_log_write_is_told_once();
    void demo_plays_blocks_and_reopens_the_link();
    void demo_plays_a_block_without_markers_in_slices_data();
    void demo_plays_a_block_without_markers_in_slices();
    void recording_and_demo_exclude_each_other();
    void tcp_watchdog_opens_a_silent_link_again();
    void tcp_watchdog_waits_for_a_connection();
    void tcp_reconnects_after_the_device_closes();
    void serial_hang_up_closes_the_port_once();
    void serial_open_failure_names_the_reason_data();
    void serial_open_failure_names_the_reason();

private:
    PelzanoBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
    Device *device = nullptr;
    PelzanoProbe *window = nullptr;
};

void TestPelzanoLinks::init()
{
    // Created first and deleted last, so the log path it provides stays valid while the window
    // exists.
    bed = new PelzanoBed(false);
    catcher = new BoxCatcher;
    device = new Device;
    // A port of zero would mean the bind or listen failed, and every later test would then measure
    // nothing.
    QVERIFY(device->udpPort() != 0);
    QVERIFY(device->tcpPort() != 0);
    window = new PelzanoProbe(QStringList{});
    // Cleared so that debugCount and debugText see only what the test itself causes.
    window->debug_window->clear();
}

void TestPelzanoLinks::cleanup()
{
    // The window goes before the device, so its links close while the device's sockets still
    // exist.
    delete window;
    window = nullptr;
    delete device;
    device = nullptr;
    delete catcher;
    delete bed;
}

void TestPelzanoLinks::framing_and_dispatch_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("checksum_lines");

    QTest::newRow("udp: GGA at once")
        << "udp" << QByteArrayList{gga}
        << QStringList{"get_coord($GPGGA,101010.00,4723.4567,N,00830.1234,E,1,08,0.9,432.1,M)"}
        << 0;
    QTest::newRow("udp: GGA of another talker")
        << "udp" << QByteArrayList{gn_gga} << QStringList{} << 0;
    // The dollar starts a line that is checked. The bytes before it are dropped, and the failed
    // check is the one counted checksum line.
    QTest::newRow("udp: noise line with a dollar is tested")
        << "udp" << QByteArrayList{"\x13\xff$\x80\x01\r\n"} << QStringList{} << 1;
    // Both complete lines of one datagram are dispatched, and MGSTA gives two calls: the level -71
    // and the temperature 41.
    QTest::newRow("udp: every complete line of a datagram")
        << "udp" << QByteArrayList{mgsta + mgstc}
        << QStringList{"set_rxlevel(-71)", "set_temp(41)", "set_state(REGISTERED)"} << 0;
    // The first nine bytes hold no line end, so nothing is dispatched until the second chunk
    // arrives.
    QTest::newRow("udp: a line waits for its end")
        << "udp" << QByteArrayList{mgstc.left(9), mgstc.mid(9)}
        << QStringList{"set_state(REGISTERED)"} << 0;
    QTest::newRow("udp: bad checksum drops only its line")
        << "udp" << QByteArrayList{"$GPTXT,MGSTA,-71*00\r\n" + mgstc}
        << QStringList{"set_state(REGISTERED)"} << 1;
    // The leading "zz" is cut before the first dollar. VTG yields no call and no checksum line.
    QTest::newRow("tcp: noise cut, VTG dropped silently")
        << "tcp" << QByteArrayList{"zz" + mgsta + vtg + gga}
        << QStringList{"set_rxlevel(-71)", "set_temp(41)",
                       "get_coord($GPGGA,101010.00,4723.4567,N,00830.1234,E,1,08,0.9,432.1,M)"}
        << 0;
    QTest::newRow("tcp: GGA of another talker")
        << "tcp" << QByteArrayList{gn_gga} << QStringList{} << 0;
    QTest::newRow("tcp: bad checksum drops only its line")
        << "tcp" << QByteArrayList{"$GPTXT,MGSTA,-71*00\r\n" + mgstc}
        << QStringList{"set_state(REGISTERED)"} << 1;
    // The eth0 line gives no call. The ppp0 line joins its two values with '|'.
    QTest::newRow("INTT only of ppp0")
        << "udp"
        << QByteArrayList{sentence("GPTXT,INTT,eth0,100,200"), sentence("GPTXT,INTT,ppp0,300,400")}
        << QStringList{"set_data_rate(300|400)"} << 0;
    QTest::newRow("ADCA: the voltage only")
        << "tcp" << QByteArrayList{sentence("GPTXT,ADCA,12340,0,0,6593")}
        << QStringList{"set_voltage(12340)"} << 0;
    // With only one value after MGSTA there is no temperature call, and the level is passed on
    // with its decimal.
    QTest::newRow("MGSTA of three entries")
        << "udp" << QByteArrayList{sentence("GPTXT,MGSTA,-85.7")}
        << QStringList{"set_rxlevel(-85.7)"} << 0;
    // "Рех" and "Cafà" in UTF-8: bytes A0 and 85 are no white space.
    QTest::newRow("udp: UTF-8 text byte for byte")
        << "udp" << QByteArrayList{sentence("GPTXT,MGSTC,Рех Cafà")}
        << QStringList{"set_state(" + QString::fromLatin1("Рех Cafà") + ')'} << 0;
    // The CONT line is not appended to the state before it, so only "REGIS" arrives.
    QTest::newRow("no continuation join")
        << "udp" << QByteArrayList{sentence("GPTXT,MGSTC,REGIS"), sentence("GPTXT,CONT,TERED")}
        << QStringList{"set_state(REGIS)"} << 0;
}

// Pelzano's road with a stand-in for the window: what reaches the handlers,
// and the lines of bad checksums.
void TestPelzanoLinks::framing_and_dispatch()
{
    QFETCH(QString, link);
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, calls);
    QFETCH(int, checksum_lines);
    const PelzanoConfig config;
    FakePelzanoWindow receiver;
    StatusRoad road(RoadProfile::pelzano(), receiver, config);
    // Log and debug-window calls are filtered out, so only display handlers are compared.
    const auto handled = [&receiver] {
        QStringList handler_calls;
        for (const QString &call : std::as_const(receiver.calls)) {
            if (!call.startsWith(QLatin1String("log_sentence(")) &&
                !call.startsWith(QLatin1String("write_debug_window(")))
                handler_calls << call;
        }
        return handler_calls;
    };
    QStringList seen;
    // seen is refreshed after each chunk, so the final comparison shows the state right after the
    // last chunk, with no later event processing.
    for (const QByteArray &chunk : chunks) {
        if (link == QLatin1String("udp"))
            road.add_data(chunk);
        else
            road.add_data_tcp(chunk);
        // Handed on within the call that brought the line's end: nothing waits.
        seen = handled();
    }
    QCOMPARE(seen, calls);
    // Counts the debug lines that report a bad checksum, one per rejected line.
    QCOMPARE(receiver.calls.filter(QStringLiteral("Falsche Checksumme im String:")).size(),
             checksum_lines);
}

void TestPelzanoLinks::udp_link_takes_only_the_device_and_sends_nothing()
{
    window->change_udp(QStringLiteral("udp"), program_ip.toString(), device->udpPort());
    QVERIFY(window->road.udp_active());
    QCOMPARE(window->road.udp.socket()->state(), QAbstractSocket::BoundState);
    QVERIFY(window->debugText().contains(QStringLiteral("Daten Eingang über UDP")));

    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    // The stranger uses the window's port but a third address. Its MGSTC must not reach any
    // handler and is reported once, naming 127.0.0.3.
    stranger.writeDatagram(mgstc, program_ip, device->udpPort());
    // An empty datagram from the device produces no handler call. Only the two MGSTA calls are
    // expected.
    device->send(QByteArray());
    device->send(mgsta);
    QTRY_COMPARE(window->handled.calls, QStringList({"set_rxlevel(-71)", "set_temp(41)"}));
    QCOMPARE(window->debugCount(QStringLiteral("127.0.0.3")), 1);

    // The signal display only listens.
    QTest::qWait(100);
    // The 100 ms wait gives any reply time to arrive before the device's inbox is checked.
    QVERIFY(device->datagrams.isEmpty());

    // A port that is taken is said.
    QUdpSocket squatter;
    // The exclusive bind holds the port, so the window's bind to the same address and port has to
    // fail.
    QVERIFY(squatter.bind(program_ip, 0, QAbstractSocket::DontShareAddress));
    window->change_udp(QStringLiteral("udp"), program_ip.toString(), squatter.localPort());
    QVERIFY(
        window->debugText().contains(QStringLiteral("UDP Port konnte nicht gebunden werden: ")));
    // The link stays selected even though its socket could not be bound.
    QVERIFY(window->road.udp_active());
    // The calibration reset leaves from a socket of its own: the link's
    // socket is not bound by it on some other port.
    QVERIFY(QHostAddress(window->cfg.device_ip).isLoopback());
    // The reset target is checked to be loopback first. After the click the link's socket is still
    // unbound, which is the state the failed bind left.
    window->ButtonDR->click();
    QCOMPARE(window->road.udp.socket()->state(), QAbstractSocket::UnconnectedState);
}

// Datagrams from the device address, faster than the window can take them:
// the window's timers run while the flood lasts, and the debug window says
// what the system dropped.
void TestPelzanoLinks::flood_leaves_the_window_running()
{
    window->change_udp(QStringLiteral("udp"), program_ip.toString(), device->udpPort());
    // Parented to the window and ticking every 50 ms. Twenty ticks need about a second of
    // event-loop time while the flood runs.
    QTimer ticker(window);
    int ticks = 0;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(50);
    UdpFlood flood(mgsta, device->udpPort());
    const QString dropped = QStringLiteral("Datagramme verworfen (Empfangspuffer voll)");
    // Waits up to 30 s for both running timers and at least one debug line about datagrams the
    // system dropped.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 20 && window->debugCount(dropped) > 0, 30000);
    QVERIFY(flood.running());
    QVERIFY(window->handled.calls.contains(QStringLiteral("set_rxlevel(-71)")));
    flood.stop();
}

void TestPelzanoLinks::log_holds_the_sentences_without_time_stamp()
{
    window->actionSpeichern->trigger();
    // The first trigger turns recording on. The second, further down, turns it off.
    QVERIFY(window->record);
    const QByteArray intt = sentence("GPTXT,INTT,ppp0,1000,5000");
    const QByteArray blanks = sentence("GPGGA,1,  2");
    // VTG and GNGGA are missing from the expected log. MGSMIA is followed by the block marker, and
    // the double blank is reduced to one while the checksum text stays as sent.
    window->road.add_data(mgsmia + intt + vtg + gn_gga);
    window->road.add_data_tcp(blanks);
    // The sentence as the framing passes it on: simplified, with its checksum.
    const QByteArray expected = mgsmia.trimmed() + "\n\n\r***end of data***\n\r" + intt.trimmed() +
                                "\n" + blanks.trimmed().replace("  ", " ") + "\n";
    // After recording is switched off, the MGSTA below must leave the file unchanged.
    QCOMPARE(bed->readFile("pelzano_log.txt"), expected);
    window->actionSpeichern->trigger();
    QVERIFY(!window->record);
    window->road.add_data(mgsta);
    QCOMPARE(bed->readFile("pelzano_log.txt"), expected);
}

void TestPelzanoLinks::log_size_rule_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("cut");
    QTest::newRow("one byte over") << 1 << true;
    QTest::newRow("exactly at the limit") << 0 << false;
}

// Past 200000 bytes the log keeps its first 100000, cut at a block's end.
void TestPelzanoLinks::log_size_rule()
{
    QFETCH(int, extra);
    QFETCH(bool, cut);
    const QByteArray marker = "\n\r***end of data***\n\r";
    QByteArray block = "$GPTXT,MGSMIA,a,b,1A2B*11\n";
    // The line is 26 bytes and the marker 21, so 952 'x' plus a newline fill the block to exactly
    // 1000 bytes.
    block += QByteArray(1000 - block.size() - marker.size() - 1, 'x') + '\n' + marker;
    QCOMPARE(block.size(), 1000);
    QByteArray log;
    for (int i = 0; i < 200; ++i)
        log += block;
    // 200 blocks make exactly 200000 bytes. One extra 'y' goes over the limit, and zero stays at
    // it.
    log += QByteArray(extra, 'y');
    {
        QFile file(bed->filePath("pelzano_log.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(log);
    }
    window->actionSpeichern->trigger();
    window->road.add_data(mgstc);
    const QByteArray written = bed->readFile("pelzano_log.txt");
    // When the log is cut, the first 100000 bytes are exactly 100 whole blocks, ending on a
    // marker.
    const QByteArray kept = cut ? log.left(100000) : log;
    // The appended line is MGSTC with "\r\n" replaced by "\n", which is one byte shorter than the
    // sentence sent.
    QCOMPARE(written.size(), kept.size() + mgstc.size() - 1);
    QVERIFY(written.startsWith(kept));
    QVERIFY(written.endsWith(mgstc.trimmed() + "\n"));
}

void TestPelzanoLinks::failed_log_write_is_told_once()
{
    // A directory at the log's path makes every write fail.
    QDir().mkdir(bed->filePath("pelzano_log.txt"));
    window->actionSpeichern->trigger();
    window->road.add_data(mgsta + mgstc + gga);
    // Three sentences are written, but only one non-modal box and one debug line report the
    // failure.
    QTRY_COMPARE(catcher->boxes.size(), 1);
    QCOMPARE(catcher->boxes[0].text, QStringLiteral("Log-Datei kann nicht geschrieben werden"));
    QVERIFY(!catcher->boxes[0].modal);
    QCOMPARE(window->debugCount(QStringLiteral("Log-Datei kann nicht geschrieben werden")), 1);
    // Recording stays on, and the data still reach the displays.
    QVERIFY(window->record);
    // The three sentences give four calls: level, temperature, state and coordinates.
    QCOMPARE(window->handled.calls.size(), 4);
}

void TestPelzanoLinks::demo_plays_blocks_and_reopens_the_link()
{
    {
        QFile file(bed->filePath("pelzano_log.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds two blocks, each ending in a marker. The first block's MGSMIA gives no
        // handler call.
        file.write(mgsta + mgstc + mgsmia + "\n\r***end of data***\n\r" +
                   sentence("GPTXT,MCNTI,1,LTE") + "\n\r***end of data***\n\r");
    }
    window->change_udp(QStringLiteral("udp"), program_ip.toString(), device->udpPort());
    window->actionDemo->trigger();
    QVERIFY(window->demo);
    // Starting the demo unbinds the UDP link, so received data cannot mix into the playback.
    QVERIFY(!window->road.udp_active());
    QCOMPARE(window->road.udp.socket()->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(window->label_demo->text(), QStringLiteral("* Demo Modus *"));
    // The first block at once, each sentence without its checksum.
    QCOMPARE(window->handled.calls,
             QStringList({"set_rxlevel(-71)", "set_temp(41)", "set_state(REGISTERED)"}));
    QVERIFY(!window->demo_data.atEnd());

    window->handled.calls.clear();
    // Each run_demo call plays the next block.
    window->run_demo();
    QCOMPARE(window->handled.calls, QStringList{"set_sys_mode(LTE)"});
    window->run_demo(); // the line ends after the last marker
    window->handled.calls.clear();
    window->run_demo(); // the file again
    // After the end of the file, playback starts again at the first block, giving its three calls.
    QCOMPARE(window->handled.calls.size(), 3);

    // Received data do not mix into the playback.
    device->send(mgstc);
    // The MGSTC sent by the device during playback must not add a fourth call.
    QTest::qWait(100);
    QCOMPARE(window->handled.calls.size(), 3);

    // Stopping the demo halts its timer, clears the label and binds the UDP link again, all
    // without a box.
    window->actionDemo->trigger();
    QVERIFY(!window->demo);
    QVERIFY(!window->timer_demo->isActive());
    QCOMPARE(window->label_demo->text(), QString());
    QVERIFY(window->road.udp_active());
    QCOMPARE(window->road.udp.socket()->state(), QAbstractSocket::BoundState);
    QVERIFY(catcher->boxes.isEmpty());
}

void TestPelzanoLinks::demo_plays_a_block_without_markers_in_slices_data()
{
    DemoChecks::sliceRows();
}

void TestPelzanoLinks::demo_plays_a_block_without_markers_in_slices()
{
    DemoChecks::blockWithoutMarkersPlaysInSlices<PelzanoDemo>(window, *bed, *catcher, [this] {
        window->change_udp(QStringLiteral("udp"), program_ip.toString(), device->udpPort());
    });
}

void TestPelzanoLinks::recording_and_demo_exclude_each_other()
{
    // While recording is on, demo mode is refused and its action is unchecked again.
    window->actionSpeichern->trigger();
    window->actionDemo->trigger();
    QVERIFY(!window->demo);
    QVERIFY(!window->actionDemo->isChecked());
    QTRY_COMPARE(catcher->boxes.size(), 1);
    QVERIFY(catcher->boxes[0].text.startsWith(
        QStringLiteral("Demo Modus kann nicht ausgeführt werden")));

    // Recording is switched off, and the log is removed so the demo has no file to open.
    window->actionSpeichern->trigger();
    QFile::remove(bed->filePath("pelzano_log.txt"));
    window->actionDemo->trigger();
    // Without a log the demo does not start and leaves demo mode.
    QTRY_COMPARE(catcher->boxes.size(), 2);
    QVERIFY(catcher->boxes[1].text.startsWith(
        QStringLiteral("Log-Datei konnte nicht geöffnet werden")));
    QVERIFY(!window->demo);
    QVERIFY(!window->actionDemo->isChecked());
}

// 60 s after the last signal level a connected link is opened again, once:
// the new connection waits for the next signal level. Counted here by the
// seconds counter itself.
void TestPelzanoLinks::tcp_watchdog_opens_a_silent_link_again()
{
    // The device's TCP server counts each connection, and received stays empty unless the window
    // sends something.
    window->change_tcp(QStringLiteral("tcp"), device_ip.toString(), device->tcpPort());
    QVERIFY(window->road.tcp_wanted());
    QTRY_COMPARE(device->peers.size(), 1);
    // Once connected, the watchdog value reads 60.
    QTRY_COMPARE(window->tcp_check, 60);
    QVERIFY(window->debugText().contains(QStringLiteral("TCP Verbindung aufgebaut")));

    // Starting at 58, one tick reaches 59 and leaves the connection alone.
    window->sec = 58;
    window->update_timer();
    QCOMPARE(window->sec, 59);
    QCOMPARE(window->label_timer->text(), QStringLiteral("59 Sekunden"));
    QTest::qWait(100);
    QCOMPARE(device->peers.size(), 1);

    // The tick that reaches 60 seconds sets tcp_check to 70 and opens one new connection.
    // tcp_check reads 60 again once that connection is up.
    window->update_timer();
    QCOMPARE(window->tcp_check, 70);
    // One new attempt, at once.
    QTRY_COMPARE(device->peers.size(), 2);
    QTRY_COMPARE(window->tcp_check, 60);
    QTest::qWait(1300);
    QCOMPARE(device->peers.size(), 2);
    // Still no signal level: no further attempt, however long it stays quiet.
    const int attempts = window->debugCount(QStringLiteral("Verbindungsaufbau..."));
    // Thirty more ticks with no signal level add no attempt.
    for (int i = 0; i < 30; ++i)
        window->update_timer();
    QCOMPARE(window->debugCount(QStringLiteral("Verbindungsaufbau...")), attempts);
    QCOMPARE(window->tcp_check, 60);
    QCOMPARE(device->peers.size(), 2);
    // Nothing was ever sent on the link.
    QCOMPARE(device->received, QByteArray());
}

void TestPelzanoLinks::tcp_watchdog_waits_for_a_connection()
{
    // With the server closed, the connection fails and is reported once.
    device->server.close(); // nothing listens
    window->change_tcp(QStringLiteral("tcp"), device_ip.toString(), device->tcpPort());
    QTRY_COMPARE(window->debugCount(QStringLiteral("TCP Verbindung: ")), 1);
    const int attempts = window->debugCount(QStringLiteral("Verbindungsaufbau..."));
    // Never armed: no count of seconds reaches the watchdog.
    for (int i = 0; i < 70; ++i)
        window->update_timer();
    // Seventy ticks after the failure start no new attempt.
    QCOMPARE(window->debugCount(QStringLiteral("Verbindungsaufbau...")), attempts);
}

void TestPelzanoLinks::tcp_reconnects_after_the_device_closes()
{
    window->change_tcp(QStringLiteral("tcp"), device_ip.toString(), device->tcpPort());
    QTRY_COMPARE(device->peers.size(), 1);
    QTRY_VERIFY(window->debugText().contains(QStringLiteral("TCP Verbindung aufgebaut")));
    QElapsedTimer clock;
    clock.start();
    // Closing the device's end makes the window connect again, after at least 900 ms but within 3
    // s.
    device->peers[0]->close();
    QTRY_COMPARE_WITH_TIMEOUT(device->peers.size(), 2, 3000);
    // From the event loop after the first back-off step, not at once.
    QVERIFY2(clock.elapsed() >= 900, QByteArray::number(clock.elapsed()));
    QVERIFY(window->debugText().contains(QStringLiteral("TCP-Verbindung beendet")) ||
            window->debugText().contains(QStringLiteral("TCP Verbindung: ")));

    // A link change ends the cycle.
    window->change_udp(QStringLiteral("udp"), program_ip.toString(), device->udpPort());
    // Switching to UDP ends the TCP link, so closing the second peer brings no third connection
    // within 1.3 s.
    QVERIFY(!window->road.tcp_wanted());
    device->peers[1]->close();
    QTest::qWait(1300);
    QCOMPARE(device->peers.size(), 2);
}

void TestPelzanoLinks::serial_hang_up_closes_the_port_once()
{
    // The shared helper opens a pseudo-terminal at 38400 baud and expects MGSTC to reach the
    // window as set_state(REGISTERED).
    serialHangUpClosesThePortOnce(
        window, *catcher,
        [this](const QString &path) {
            window->change_serial(QStringLiteral("serial"), path, QStringLiteral("38400"));
        },
        [this] { return window->handled.calls; }, QStringList{"set_state(REGISTERED)"});
}

void TestPelzanoLinks::serial_open_failure_names_the_reason_data()
{
    serialOpenFailureRows();
}

void TestPelzanoLinks::serial_open_failure_names_the_reason()
{
    // The rows come from serialOpenFailureRows. The lambda opens the given port at the given rate.
    serialOpenFailureNamesTheReason(window, *catcher,
                                    [this](const QString &port, const QString &rate) {
                                        window->change_serial(QStringLiteral("serial"), port, rate);
                                    });
}

// QTEST_MAIN builds the application object the sockets and timers need, then runs every private
// slot in turn, with init and cleanup around each one.
QTEST_MAIN(TestPelzanoLinks)
#include "tst_pelzano_links.moc"
