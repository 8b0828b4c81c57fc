#include "demochecks.h"
#include "statuslog.h"
#include "testbed.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUdpSocket>

namespace {

// Opens protected members of kestrova to the tests and can copy each dispatched sentence into a
// list that the test owns.
class Probe : public kestrova
{
public:
    // Passes no command-line arguments to the window.
    Probe() : kestrova(QStringList{}) {}
    using kestrova::debug_window;
    using kestrova::demo;
    using kestrova::demo_data;
    using kestrova::demo_polling;
    using kestrova::record;
    using kestrova::road;
    using kestrova::run_demo;
    using kestrova::timer_demo;
    using kestrova::timer_polling;
    using kestrova::wlan_session;
    using kestrova::write_log_file;

    // Counts how often the text occurs anywhere in the debug window's plain text, so tests can
    // require a message exactly once or not at all.
    int debugCount(const QString &text) const { return debug_window->toPlainText().count(text); }

    // Every sentence that reaches the dispatcher, also after the window is gone.
    QStringList *dispatched = nullptr;
    // Appends to the outside list first and then runs the base dispatcher, so the list holds every
    // sentence in dispatch order; with no list set it only dispatches.
    void analyze_msg_new(const QString &msg) override
    {
        if (dispatched)
            *dispatched << msg;
        kestrova::analyze_msg_new(msg);
    }
};

// The device's end of a UDP link: counts the link set-ups it hears of.
class UdpDevice
{
public:
    UdpDevice() { socket.bind(QHostAddress("127.0.0.2"), 0, QAbstractSocket::DontShareAddress); }
    quint16 port() const { return socket.localPort(); }
    // Drains every pending datagram into received before counting, so the count covers all traffic
    // heard so far; each FXCTL:gpi the window sends counts as one link set-up.
    int setups()
    {
        while (socket.hasPendingDatagrams())
            received << socket.receiveDatagram().data();
        return received.count("FXCTL:gpi");
    }
    void useBy(kestrova &window)
    {
        window.change_udp("127.0.0.2", "udp", "127.0.0.1", port(), {}, {}, {});
    }

    // Public so tests can send status sentences from the device's own address and port.
    QUdpSocket socket;
    QByteArrayList received;
};

const char log_name[] = "Kestrova_log.txt";
// Closes each block in the log; the demo treats the file as blocks separated by this marker.
const char end_of_data[] = "\n\r***end of data***\n\r";

// One block of the log as recording writes it: three records, the last one
// closing the block. Block n carries the level -6n and the cell "cell-n".
QByteArray block(int n)
{
    const QByteArray i = QByteArray::number(n);
    // The stamp is 20 bytes with its trailing space for n from 1 to 9, the length
    // size_limit_cuts_at_end_of_data expects for an appended record; from n = 10 it would grow by
    // a digit.
    const QByteArray stamp = "01.01.2024 10:00:0" + i + ' ';
    // For n = 2 this gives the level -62, shown as "-62 dBm", and the cell "cell-2"; the checksum
    // digits are constants, not computed.
    return stamp + "$GPGGA,10000" + i + ".00,5231.1,N,01323.4,E,1,08*4a\n" + stamp +
           "$GPTXT,MGSTA,-6" + i + ",x,35*11\n" + stamp + "$GPTXT,MGSMIA,1,2,cell-" + i + "*22\n" +
           end_of_data;
}

// Blocks 1 to count in order, so blocks(3) holds three markers and ends with cell-3.
QByteArray blocks(int count)
{
    QByteArray log;
    for (int i = 1; i <= count; ++i)
        log += block(i);
    return log;
}

// Kestrova's side of the demo checks both windows pass.
struct KestrovaDemo
{
    using Window = Probe;
    static QString logName() { return QString::fromLatin1(log_name); }
    // As recording writes it, with its time stamp.
    static QByteArray record(const QByteArray &state)
    {
        // Wraps the given state in an MGSTC record with a fixed stamp.
        return "01.01.2024 10:00:00 $GPTXT,01,01,02,MGSTC," + state + "*11\n";
    }
    // The sentences that reach the dispatcher.
    static QStringList played(const QByteArray &log, const QByteArrayList &)
    {
        // Ignores the second argument and splits the log text with logBlockPieces.
        return logBlockPieces(QString::fromLatin1(log));
    }
    // Noted outside the window, also after it is gone.
    static const QStringList *watch(Probe *window, QStringList *outside)
    {
        // Hooks the outside list into the dispatch override; the window does not own it, so it
        // stays readable after the window is deleted.
        window->dispatched = outside;
        return outside;
    }
    static constexpr bool seen_without_window = true;
    // A link change empties the continuation queue, and what waits in it.
    static constexpr bool link_change_drops_waiting = true;
};

} // namespace

// Recording the accepted sentences, and playing the log back.
class TestLogDemo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void records_sentences_byte_exact();
    void recording_follows_its_action();
    void records_what_the_link_accepts();
    void size_limit_cuts_at_end_of_data_data();
    void size_limit_cuts_at_end_of_data();
    void write_failure_shown_once_until_a_write_works();
    void refusals_between_recording_and_demo_data();
    void refusals_between_recording_and_demo();
    void demo_plays_blocks_and_starts_over();
    void demo_reads_a_large_log_in_blocks_data();
    void demo_reads_a_large_log_in_blocks();
    void demo_timer_and_polling_tick_play_blocks();
    void demo_empties_the_stream();
    void demo_closes_and_reopens_the_link_data();
    void demo_closes_and_reopens_the_link();
    void demo_sends_no_commands_data();
    void demo_sends_no_commands();
    void demo_stop_ends_playback();
    void demo_plays_a_block_without_markers_in_slices_data();
    void demo_plays_a_block_without_markers_in_slices();
    void demo_start_failure_leaves_demo_mode_data();
    void demo_start_failure_leaves_demo_mode();
    void demo_restart_failure_shows_one_box();

private:
    void writeLog(const QByteArray &bytes) const;
    // Fresh for each test: init creates both and cleanup deletes them.
    WindowBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
};

void TestLogDemo::init()
{
    bed = new WindowBed(false);
    catcher = new BoxCatcher;
}

void TestLogDemo::cleanup()
{
    delete catcher;
    delete bed;
}

void TestLogDemo::writeLog(const QByteArray &bytes) const
{
    QFile file(bed->filePath(log_name));
    // A failed open records a failure and returns from this helper only; the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// write_log_file is called directly, without switching recording on, so the test sees exactly what
// each call writes.
void TestLogDemo::records_sentences_byte_exact()
{
    Probe window;
    // Five sentences go in but four records come out: the VTG sentence is left out, and the MGSMIA
    // record is followed by end_of_data, closing a block.
    const QStringList sentences = {
        "$GPGGA,101500.00,5231.12345,N,01323.54321,E,1,08,0.9,35.2,M,,,,*6b",
        "$GPVTG,54.7,T,,M,005.5,N,010.2,K*48",
        "$GPTXT,01,01,02,MGSTA,-67,REGISTERED,LTE*3c",
        "$GPTXT,01,01,02,MGSMIA,123,456*11",
        "$GPTXT,01,01,02,ADCA,12.1,40*0a",
    };
    // One second of slack on each side lets stamps at second resolution fall inside even if the
    // clock ticks over during the writes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    for (const QString &sentence : sentences)
        window.write_log_file(sentence);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QByteArray log = bed->readFile(log_name);
    // Each record line starts with its own time stamp; take them from the
    // file and check that they are now.
    const QRegularExpression stamp("(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d) ");
    QStringList stamps;
    for (auto it = stamp.globalMatch(QString::fromLatin1(log)); it.hasNext();)
        stamps << it.next().captured(1);
    // Four, not five: no stamp for the VTG sentence.
    QCOMPARE(stamps.size(), 4);
    for (const QString &text : stamps) {
        const QDateTime time = QDateTime::fromString(text, "dd.MM.yyyy hh:mm:ss");
        QVERIFY2(time >= before && time <= after, qPrintable(text));
    }
    // In order: GGA, MGSTA, MGSMIA, the marker, then ADCA opening the next block; each record is
    // stamp, space, sentence and newline.
    const QByteArray expected =
        stamps[0].toLatin1() + ' ' + sentences[0].toLatin1() + '\n' + stamps[1].toLatin1() + ' ' +
        sentences[2].toLatin1() + '\n' + stamps[2].toLatin1() + ' ' + sentences[3].toLatin1() +
        '\n' + end_of_data + stamps[3].toLatin1() + ' ' + sentences[4].toLatin1() + '\n';
    QCOMPARE(log, expected);
    QVERIFY(catcher->boxes.isEmpty());
}

void TestLogDemo::recording_follows_its_action()
{
    Probe window;
    // One trigger both checks the action and sets record; a second trigger clears record.
    window.actionSpeichern->trigger();
    QVERIFY(window.actionSpeichern->isChecked());
    QVERIFY(window.record);
    window.actionSpeichern->trigger();
    QVERIFY(!window.record);
}

void TestLogDemo::records_what_the_link_accepts()
{
    // Builds a sentence as a device sends it: XOR of every body byte as two lowercase hex digits,
    // zero-padded, then CR LF. For body "A" the sum is 0x41, giving "$A*41\r\n".
    const auto sentence = [](const QByteArray &body) {
        uchar sum = 0;
        for (char c : body)
            sum ^= uchar(c);
        return '$' + body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0') + "\r\n";
    };
    const QByteArray gga = sentence("GPGGA,101010.00,5030.1234,N,00820.5678,E,1,07,1.2,100.0,M");
    const QByteArray vtg = sentence("GPVTG,54.7,T,,M,5.5,N,10.2,K");
    const QByteArray mgsmia = sentence("GPTXT,MGSMIA,1,2,cell");
    // Written by hand with checksum digits 00; the test expects it to stay out of the log.
    const QByteArray broken = "$GPTXT,MGSTA,-70,x,35*00\r\n";

    Probe window;
    UdpDevice device;
    device.useBy(window);
    // Waits until the window has set the link up, so its socket is bound before any sentence is
    // sent.
    QTRY_COMPARE(device.setups(), 1);
    window.actionSpeichern->trigger();
    // Sent in this order from the device socket to the window's address and port; only gga and
    // mgsmia are expected in the log.
    for (const QByteArray &data : {gga, vtg, broken, mgsmia})
        device.socket.writeDatagram(data, QHostAddress("127.0.0.1"), device.port());
    // MGSMIA is sent last, so once it is in the file the earlier sentences have been handled too.
    QTRY_VERIFY(bed->readFile(log_name).contains("MGSMIA"));

    // Time stamps aside, the accepted sentences without their line ends.
    QString log = QString::fromLatin1(bed->readFile(log_name));
    log.remove(QRegularExpression("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d "));
    // chopped(2) drops CR LF; the log ends with end_of_data because MGSMIA closes a block, while
    // vtg and broken are absent.
    QCOMPARE(log.toLatin1(), gga.chopped(2) + '\n' + mgsmia.chopped(2) + '\n' + end_of_data);
}

void TestLogDemo::size_limit_cuts_at_end_of_data_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("logsize");
    QTest::addColumn<QByteArray>("kept");

    const QByteArray one = block(1);
    const QByteArray two = block(2);
    const QByteArray tail = "01.01.2024 10:00:09 $GPGGA,open,block*4a\n";
    const QByteArray log = one + two + tail;
    // A log exactly at the limit is left as it is.
    QTest::newRow("at the limit: untouched") << log << int(log.size()) << log;
    // The limit is twice one + two, so the log is tail bytes over it and half the limit is one +
    // two: the file is kept up to the second marker, which ends exactly at half.
    QTest::newRow("one byte over: half ends on the second marker")
        << log << int((one.size() + two.size()) * 2) << one + two;
    // Two bytes less puts half one byte short of the second marker's end, so only the first block
    // is kept.
    QTest::newRow("half one byte short of it: the first marker")
        << log << int((one.size() + two.size()) * 2 - 2) << one;
    // Three unmarked lines with a limit of two lines: half is one line, and the cut falls at its
    // line end.
    QTest::newRow("no marker: last line end") << tail + tail + tail << int(tail.size() * 2) << tail;
}

void TestLogDemo::size_limit_cuts_at_end_of_data()
{
    QFETCH(QByteArray, log);
    QFETCH(int, logsize);
    QFETCH(QByteArray, kept);
    Probe window;
    // Below what config.txt accepts, to see the cut with a few records.
    window.cfg.logsize = logsize;
    writeLog(log);
    const QString sentence = "$GPTXT,01,01,02,MGSTA,-70*00";
    // This write sees the log over the limit, cuts it, then appends its record behind the kept
    // part.
    window.write_log_file(sentence);

    const QByteArray now = bed->readFile(log_name);
    QVERIFY2(now.startsWith(kept), now.constData());
    QVERIFY(now.endsWith(" " + sentence.toLatin1() + "\n"));
    // Kept bytes, plus the 20-byte stamp with its space, the sentence and its newline; no marker
    // follows because MGSTA does not close a block.
    QCOMPARE(now.size(), kept.size() + 20 + sentence.size() + 1);
    // The cut rewrites the log in place: no other file matching Kestrova_log* is left in the
    // directory.
    QCOMPARE(QDir(bed->path()).entryList({"Kestrova_log*"}, QDir::Files), QStringList{log_name});
}

void TestLogDemo::write_failure_shown_once_until_a_write_works()
{
    Probe window;
    window.actionSpeichern->trigger();
    const QString failure = "Fehler: Log-Datei kann nicht geschrieben werden";
    const QString gga = "$GPGGA,1*00";
    // A directory in the log's place cannot be opened for writing.
    QVERIFY(QDir(bed->path()).mkdir(log_name));
    // Three failing writes give one box and one debug line, not three.
    for (int i = 0; i < 3; ++i)
        window.write_log_file(gga);
    QCOMPARE(catcher->titles(), QStringList{"Fehler"});
    QCOMPARE(catcher->texts(), QStringList{"Log-Datei kann nicht geschrieben werden"});
    // The box is not modal, and recording stays switched on after the failures.
    QVERIFY(!catcher->boxes.first().modal);
    QCOMPARE(window.debugCount(failure), 1);
    QVERIFY(window.record);
    QVERIFY(window.actionSpeichern->isChecked());

    // Removing the directory lets the next write succeed, which re-arms the failure message.
    QVERIFY(QDir(bed->path()).rmdir(log_name));
    window.write_log_file(gga);
    // The successful write adds no box; the first one is still the only one.
    QCOMPARE(catcher->boxes.size(), 1);
    catcher->answerStatusBoxes();
    // The file just written is removed so a directory can take its place again.
    QVERIFY(QFile::remove(bed->filePath(log_name)));
    QVERIFY(QDir(bed->path()).mkdir(log_name));
    // Two failures after a successful write give exactly one new box and one new debug line.
    window.write_log_file(gga);
    window.write_log_file(gga);
    QCOMPARE(catcher->boxes.size(), 2);
    QCOMPARE(window.debugCount(failure), 2);
}

void TestLogDemo::refusals_between_recording_and_demo_data()
{
    QTest::addColumn<bool>("recordFirst");
    QTest::newRow("demo while recording") << true;
    QTest::newRow("recording in demo mode") << false;
}

void TestLogDemo::refusals_between_recording_and_demo()
{
    QFETCH(bool, recordFirst);
    Probe window;
    // A demo rate of 100000 ms keeps the demo timer from ticking during the test.
    window.cfg.demo_rate = 100000;
    writeLog(blocks(2));
    // Whichever mode runs first, the other action is refused with its own text and left unchecked,
    // while the first stays on.
    QAction *first = recordFirst ? window.actionSpeichern : window.actionDemo;
    QAction *second = recordFirst ? window.actionDemo : window.actionSpeichern;
    first->trigger();
    QVERIFY(recordFirst ? window.record : window.demo);
    QVERIFY(catcher->boxes.isEmpty());

    second->trigger();
    QCOMPARE(catcher->titles(), QStringList{"Fehler"});
    QCOMPARE(catcher->texts().value(0),
             recordFirst ? QString::fromUtf8("Demo Modus kann nicht ausgeführt werden\nwährend "
                                             "Daten aufgezeichnet werden")
                         : QString::fromUtf8("Demo Modus \nDaten können nicht gespeichert werden"));
    QVERIFY(!second->isChecked());
    QVERIFY(first->isChecked());
    QCOMPARE(window.record, recordFirst);
    QCOMPARE(window.demo, !recordFirst);
}

void TestLogDemo::demo_plays_blocks_and_starts_over()
{
    Probe window;
    window.cfg.demo_rate = 100000;
    writeLog(blocks(3));
    window.actionDemo->trigger();

    QVERIFY(window.demo);
    QCOMPARE(window.label_demo->text(), "* Demo Modus *");
    QCOMPARE(window.label_demo->styleSheet(), "QLabel {color : red; }");
    QCOMPARE(window.debugCount("Demo Modus: Daten kommen aus der Log Datei"), 1);
    QVERIFY(window.timer_demo->isActive());
    // The timer interval is the configured demo rate.
    QCOMPARE(window.timer_demo->interval(), 100000);
    // The first block is played at once, its three records dispatched: the
    // last one when the block's tail piece reaches the queue.
    QCOMPARE(window.label_rx->text(), "-61 dBm");
    QCOMPARE(window.label_cellid->text(), "cell-1");
    // After the first block only the marker's line ends wait in the queue, no sentence.
    QVERIFY(window.road.queue().hasWaiting());
    QVERIFY(!window.road.queue().waiting().contains('$'));

    // run_demo plays one block per call, as a timer tick would.
    window.run_demo();
    QCOMPARE(window.label_rx->text(), "-62 dBm");
    QCOMPARE(window.label_cellid->text(), "cell-2");
    window.run_demo();
    QCOMPARE(window.label_cellid->text(), "cell-3");
    // The line ends behind the last marker are a block of their own.
    QVERIFY(!window.demo_data.atEnd());
    // The fourth call plays the trailing line ends: no label changes and the reader reaches the
    // end.
    window.run_demo();
    QCOMPARE(window.label_cellid->text(), "cell-3");
    QVERIFY(window.demo_data.atEnd());
    QCOMPARE(window.debugCount("Demo Modus: Daten kommen aus der Log Datei"), 1);
    // After the last block the file is read again: a changed log shows.
    writeLog(blocks(5));
    window.run_demo();
    QCOMPARE(window.label_cellid->text(), "cell-1");
    QCOMPARE(window.debugCount("Demo Modus: Daten kommen aus der Log Datei"), 2);
    for (int n = 2; n <= 5; ++n) {
        window.run_demo();
        QCOMPARE(window.label_cellid->text(), "cell-" + QString::number(n));
    }
    QVERIFY(window.demo);
    QVERIFY(catcher->boxes.isEmpty());
}

void TestLogDemo::demo_reads_a_large_log_in_blocks_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("firstCell");
    QTest::addColumn<QString>("secondCell");
    QByteArray many;
    // n runs 1 to 9 and back to 1, so stamps and levels keep their one-digit form; blocks are
    // appended until the log spans 40 LogReadBlock.
    for (int n = 1; many.size() < 40 * LogReadBlock; n = n % 9 + 1)
        many += block(n);
    QTest::newRow("many blocks") << many << "cell-1"
                                 << "cell-2";
    // Without a marker the whole log is one block, played in slices.
    const QByteArray last = block(7).chopped(qstrlen(end_of_data));
    QByteArray one;
    while (one.size() < 40 * LogReadBlock)
        one += block(3).chopped(qstrlen(end_of_data));
    QTest::newRow("one block") << one + last << "cell-7"
                               << "cell-7";
}

// A log many times larger than the reader's blocks plays as the small ones
// do, and is never held whole.
void TestLogDemo::demo_reads_a_large_log_in_blocks()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, firstCell);
    QFETCH(QString, secondCell);
    Probe window;
    window.cfg.demo_rate = 100000;
    writeLog(log);
    window.actionDemo->trigger();
    QVERIFY(window.demo);
    // QTRY because a large block plays over several event-loop turns.
    QTRY_COMPARE(window.label_cellid->text(), firstCell);
    // Playback of the first block must have finished before the next one is asked for.
    QTRY_VERIFY(!window.demo_data.isPlaying());
    window.run_demo();
    QTRY_COMPARE(window.label_cellid->text(), secondCell);
    // The reader holds at most three LogReadBlock at once, well below the 40 the log spans.
    QVERIFY2(window.demo_data.largestHeld() <= 3 * LogReadBlock,
             QByteArray::number(window.demo_data.largestHeld()));
    QVERIFY(catcher->boxes.isEmpty());
}

void TestLogDemo::demo_timer_and_polling_tick_play_blocks()
{
    Probe window;
    // 100 ms ticks let the timer play all three blocks within the one-second waits.
    window.cfg.demo_rate = 100;
    // A client that must not be started while the demo plays.
    window.cfg.snmp_process = bed->filePath("client.sh");
    QFile client(window.cfg.snmp_process);
    QVERIFY(client.open(QIODevice::WriteOnly));
    // If the client ever runs it leaves a file named started behind; the test checks that none
    // appears in the bed directory.
    client.write("#!/bin/sh\ntouch started\n");
    client.close();
    client.setPermissions(client.permissions() | QFile::ExeOwner);

    writeLog(blocks(3));
    const QString start = "Demo Modus: Daten kommen aus der Log Datei";
    window.actionDemo->trigger();
    QCOMPARE(window.label_cellid->text(), "cell-1");
    // The demo timer plays the rest, then starts over from the file.
    QTRY_COMPARE_WITH_TIMEOUT(window.label_cellid->text(), "cell-3", 1000);
    // A second start line shows the timer passed the end and reread the file.
    QTRY_COMPARE_WITH_TIMEOUT(window.debugCount(start), 2, 1000);

    // With polling on, its ticks play blocks as well.
    window.timer_demo->stop();
    window.cfg.polling_rate = 100;
    window.ButtonPolling->click();
    QVERIFY(window.timer_polling->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(window.label_cellid->text(), "cell-3", 1000);
    QTRY_COMPARE_WITH_TIMEOUT(window.debugCount(start), 3, 1000);
    QVERIFY(!QFile::exists(bed->filePath("started")));

    // Without demo a polling tick plays nothing.
    window.actionDemo->trigger();
    QVERIFY(!window.demo);
    const QString cell = window.label_cellid->text();
    window.demo_polling();
    QCOMPARE(window.label_cellid->text(), cell);
    QCOMPARE(window.debugCount(start), 3);
}

void TestLogDemo::demo_empties_the_stream()
{
    Probe window;
    window.cfg.demo_rate = 100000;
    writeLog(blocks(1));
    // A sentence of the link waits in the look-ahead queue.
    QString waiting = "$GPTXT,MGSTC,FROM LINK*00";
    // The link sentence waits in the look-ahead queue until a following piece dispatches it.
    window.road.queue_msg(waiting);
    QVERIFY(window.road.queue().hasWaiting());

    window.actionDemo->trigger();
    // It would have been dispatched by the first played piece.
    QVERIFY(window.label_state->text() != "FROM LINK");
    QCOMPARE(window.label_rx->text(), "-61 dBm");
    // What waits now is the demo's own tail piece, not the link sentence.
    QVERIFY(window.road.queue().hasWaiting());

    // Nor does the demo's tail piece outlive the demo.
    window.actionDemo->trigger();
    QVERIFY(!window.demo);
    QVERIFY(!window.road.queue().hasWaiting());
}

void TestLogDemo::demo_closes_and_reopens_the_link_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
}

void TestLogDemo::demo_closes_and_reopens_the_link()
{
    QFETCH(QString, link);
    Probe window;
    window.cfg.demo_rate = 100000;
    writeLog(blocks(2));
    UdpDevice udp;
    QTcpServer tcp;
    QVERIFY(tcp.listen(QHostAddress("127.0.0.2"), 0));
    // The link restored after the demo binds the port held in the config, so it is set to the
    // device's port number here.
    window.cfg.udp_port = udp.port();
    if (link == "udp") {
        udp.useBy(window);
        QTRY_COMPARE(udp.setups(), 1);
        QVERIFY(window.road.udp_active());
    } else {
        window.change_tcp("tcp", "127.0.0.2", tcp.serverPort(), {}, {});
        QVERIFY(tcp.waitForNewConnection(2000));
        QTRY_COMPARE(window.road.tcp.socket()->state(), QAbstractSocket::ConnectedState);
        QVERIFY(window.road.tcp_wanted());
        QVERIFY(window.road.watchdog()->isActive());
    }

    // Starting the demo takes down whichever link was up.
    window.actionDemo->trigger();
    QVERIFY(window.demo);
    QVERIFY(!window.road.udp_active() && !window.road.tcp_wanted() && !window.road.serial_active());
    // The link's port is free again.
    {
        QUdpSocket taker;
        QVERIFY(
            taker.bind(QHostAddress("127.0.0.1"), udp.port(), QAbstractSocket::DontShareAddress));
    }
    QTRY_COMPARE(window.road.tcp.socket()->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!window.road.watchdog()->isActive());
    // Nothing comes back on its own while the demo plays.
    QVERIFY(!tcp.waitForNewConnection(1200));
    // UDP heard only its one earlier set-up; the TCP case sent no datagrams at all.
    QCOMPARE(udp.setups(), link == "udp" ? 1 : 0);

    window.actionDemo->trigger();
    QVERIFY(!window.demo);
    if (link == "udp") {
        QVERIFY(window.road.udp_active());
        QTRY_COMPARE(udp.setups(), 2);
        // Restored on the same port number that cfg.udp_port holds.
        QCOMPARE(window.road.udp.socket()->localPort(), udp.port());
    } else {
        QVERIFY(window.road.tcp_wanted());
        QVERIFY(tcp.waitForNewConnection(2000));
    }
    QVERIFY(catcher->boxes.isEmpty());
}

void TestLogDemo::demo_sends_no_commands_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("serial") << "serial";
}

void TestLogDemo::demo_sends_no_commands()
{
    QFETCH(QString, link);
    Probe window;
    window.cfg.demo_rate = 100000;
    // The recorded settings reply (dead reckoning on) would switch the EKF
    // status messages on.
    writeLog("01.01.2024 10:00:00 $GPTXT,FXCTL, EKF enabled: yes*11\n" + blocks(2));
    UdpDevice device;
    QTcpServer tcp;
    QVERIFY(tcp.listen(QHostAddress("127.0.0.2"), 0));
    window.cfg.udp_port = device.port();
    if (link == "udp") {
        device.useBy(window);
        // Waits for the live link's set-up and settings request, so only later traffic would count
        // as sent during the demo.
        QTRY_VERIFY(device.setups() == 1 && device.received.contains("FXCTL:ekfsettings"));
    } else if (link == "tcp") {
        window.change_tcp("tcp", "127.0.0.2", tcp.serverPort(), {}, {});
        QTRY_COMPARE(window.road.tcp.socket()->state(), QAbstractSocket::ConnectedState);
    } else {
        // Commands of the serial link go out as datagrams from their own
        // socket; the port itself need not open for this.
        window.cfg.data_input = "serial";
        window.cfg.device_ip = "127.0.0.2";
    }
    // Datagrams heard before the demo; the count must not grow.
    const int before = int(device.received.size());
    // A query after a link set-up waits for a live status sentence: none of
    // the played ones asks the device anything.
    window.wlan_session.wlan_query = WlanQuery::Pending;

    window.actionDemo->trigger();
    QVERIFY(window.demo);
    QCOMPARE(window.label_cellid->text(), "cell-1");
    // The played settings reply asks for ekfon, which is logged as not sent; no WLAN request is
    // even attempted.
    QCOMPARE(window.debugCount("Demo Modus: Befehl nicht gesendet: FXCTL:ekfon"), 1);
    QCOMPARE(window.debugCount("Demo Modus: Befehl nicht gesendet: SHELL: wlan devs"), 0);
    QVERIFY(window.wlan_session.wlan_query_pending());
    QCOMPARE(window.debugCount("Befehl konnte nicht gesendet werden"), 0);
    // No socket was bound on the way: nothing of the playback's own making
    // could mix into it.
    QCOMPARE(window.road.udp.socket()->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(window.road.datagram_socket()->state(), QAbstractSocket::UnconnectedState);
    QTest::qWait(100);
    // Drains what arrived during the wait into received before comparing.
    device.setups();
    QCOMPARE(device.received.size(), before);
    QVERIFY(catcher->boxes.isEmpty());
}

void TestLogDemo::demo_stop_ends_playback()
{
    Probe window;
    window.cfg.demo_rate = 100000;
    writeLog(blocks(3));
    window.actionDemo->trigger();
    window.run_demo();
    // One run_demo after the start shows the second block.
    QCOMPARE(window.label_cellid->text(), "cell-2");
    // Stopping clears the demo label's text but keeps its style, and resets the level label.
    window.actionDemo->trigger();
    QVERIFY(!window.demo);
    QVERIFY(!window.actionDemo->isChecked());
    QVERIFY(!window.timer_demo->isActive());
    QCOMPARE(window.label_demo->text(), QString());
    QCOMPARE(window.label_demo->styleSheet(), "QLabel {color : red; }");
    QCOMPARE(window.label_rx->text(), "keine Daten");
    // Switching it on again starts from the first block.
    window.actionDemo->trigger();
    QCOMPARE(window.label_cellid->text(), "cell-1");
    QVERIFY(catcher->boxes.isEmpty());
}

void TestLogDemo::demo_plays_a_block_without_markers_in_slices_data()
{
    // Rows come from the shared DemoChecks, so both windows run the same cases.
    DemoChecks::sliceRows();
}

void TestLogDemo::demo_plays_a_block_without_markers_in_slices()
{
    // Created on the heap and deleted here after the shared check returns; the lambda gives it a
    // UDP link to the device when the check asks for one.
    auto *window = new Probe;
    window->cfg.demo_rate = 100000;
    UdpDevice device;
    DemoChecks::blockWithoutMarkersPlaysInSlices<KestrovaDemo>(window, *bed, *catcher,
                                                               [&] { device.useBy(*window); });
    delete window;
}

void TestLogDemo::demo_start_failure_leaves_demo_mode_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("debugLine");
    // Only a missing file also writes the error line to the debug window.
    QTest::newRow("no log file") << false << QByteArray()
                                 << "Log-Datei konnte nicht geöffnet werden \n Demo wird nicht "
                                    "ausgeführt"
                                 << true;
    QTest::newRow("empty log") << true << QByteArray() << "Leere Log-Datei" << false;
    // A log holding only markers counts as empty as well.
    QTest::newRow("only markers") << true << QByteArray("***end of data******end of data***")
                                  << "Leere Log-Datei" << false;
}

void TestLogDemo::demo_start_failure_leaves_demo_mode()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, log);
    QFETCH(QString, text);
    QFETCH(bool, debugLine);
    Probe window;
    if (exists)
        writeLog(log);
    UdpDevice device;
    // A live UDP link is set up first, so the test can see that a failed start leaves it alone.
    device.useBy(window);
    QTRY_COMPARE(device.setups(), 1);

    window.actionDemo->trigger();
    QCOMPARE(catcher->titles(), QStringList{"Fehler"});
    QCOMPARE(catcher->texts(), QStringList{text});
    QCOMPARE(window.debugCount("Fehler: Demo Modus kann nicht ausgeführt werden"),
             debugLine ? 1 : 0);
    QVERIFY(!window.demo);
    QVERIFY(!window.actionDemo->isChecked());
    QCOMPARE(window.label_demo->text(), QString());
    QVERIFY(!window.timer_demo->isActive());
    // This run never closed the link: it stays up and is not set up again.
    QVERIFY(window.road.udp_active());
    QCOMPARE(window.road.udp.socket()->state(), QAbstractSocket::BoundState);
    QTest::qWait(100);
    // Still one gpi after 100 ms: the link was not set up again.
    QCOMPARE(device.setups(), 1);
    // Recording is not refused afterwards.
    window.actionSpeichern->trigger();
    QVERIFY(window.record);
    QCOMPARE(catcher->boxes.size(), 1);
}

void TestLogDemo::demo_restart_failure_shows_one_box()
{
    Probe window;
    UdpDevice device;
    window.cfg.udp_port = device.port();
    device.useBy(window);
    QTRY_COMPARE(device.setups(), 1);
    // Demo and polling both tick every 100 ms.
    window.cfg.demo_rate = 100;
    window.cfg.polling_rate = 100;
    window.cfg.snmp_process = bed->filePath("no-client");
    writeLog(blocks(1));
    window.actionDemo->trigger();
    window.ButtonPolling->click();
    QVERIFY(window.demo);
    // The demo took the UDP link down, so its restore can be checked later.
    QVERIFY(!window.road.udp_active());

    // Both timers keep ticking while the box is open; it must stay one.
    int shown = 0;
    // Counts each new box once, marking it with a property so it is not counted again; the first
    // stays open 400 ms, over several ticks of both timers, and any later one closes at once.
    catcher->handler = [&shown](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && !box->property("caught").toBool()) {
            box->setProperty("caught", true);
            ++shown;
            // Only the first one stays open; a stacked one would end at once.
            QTimer::singleShot(shown == 1 ? 400 : 0, box, [box] { box->done(0); });
        }
        return true;
    };
    // Without the log the next tick cannot reopen it, which ends the demo.
    QVERIFY(QFile::remove(bed->filePath(log_name)));
    QTRY_VERIFY_WITH_TIMEOUT(!window.demo, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 2000);
    QTest::qWait(300);
    // Exactly one box was shown, though both timers ticked while it was open.
    QCOMPARE(shown, 1);
    QCOMPARE(catcher->texts().value(0),
             QString::fromUtf8("Log-Datei konnte nicht geöffnet werden \n Demo wird nicht "
                               "ausgeführt"));
    QVERIFY(!window.actionDemo->isChecked());
    QVERIFY(!window.timer_demo->isActive());
    QCOMPARE(window.label_demo->text(), QString());
    // This run had closed the link: it is back, and the display cleared.
    QVERIFY(window.road.udp_active());
    // The restore sends a second set-up to the same device port.
    QTRY_COMPARE(device.setups(), 2);
    QCOMPARE(window.road.udp.socket()->localPort(), device.port());
    QCOMPARE(window.label_rx->text(), "keine Daten");
    // Polling goes on and no longer plays anything.
    QVERIFY(window.timer_polling->isActive());
}

QTEST_MAIN(TestLogDemo)
#include "tst_logdemo.moc"
