// The simulator's model of the device's dead reckoning and mounting
// position: what it answers to the orientation request, the gyro
// calibration and the dead-reckoning switch, and how its EKF records follow;
// a --replies line comes before it and before the WLAN model.

#include "simfixture.h"

#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace SimFixture;

// Each test gets a fresh Simulator and a fresh program-side UDP socket from init(), and cleanup()
// deletes both. So no device state, such as a calibrated orientation or a switched-off EKF,
// carries over from one test into the next.
class TestSimulatorControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void orientation_from_the_values_data();
    void orientation_from_the_values();
    void switch_follows_in_settings_and_records();
    void device_without_dead_reckoning();
    void gyro_answers_after_its_delay_data();
    void gyro_answers_after_its_delay();
    void bad_model_value_is_refused();
    void replies_file_comes_before_the_model_data();
    void replies_file_comes_before_the_model();

private:
    // Starts the simulator over UDP with these values; `cycles` status
    // cycles of EKF records only; `replies` as the lines of a --replies file,
    // `wlan` as those of a --wlan model.
    bool start(const QByteArray &values, int cycles = 0, const QByteArray &replies = {},
               const QByteArray &wlan = {});
    // Writes `text` into the file `name` of the test's folder.
    bool write_file(const QString &name, const QByteArray &text);
    // Sends `text` as a single datagram from the program socket to device_ip on the shared port,
    // where start() told the simulator to listen.
    void command(const QByteArray &text);
    // Sentence texts (without checksum) received so far, and forgets them.
    QList<QByteArray> take();
    // Waits up to 5 s for at least `count` sentences, then returns and clears all of them. The
    // result can hold more than `count` or, on timeout, fewer, so callers that compare the whole
    // list fail on both extra and missing answers.
    QList<QByteArray> wait_for(int count);

    // Lives as long as the test object, so each test rewrites the same file names in one folder.
    QTemporaryDir dir;
    Simulator *sim = nullptr;
    QUdpSocket *program = nullptr;
    // The program socket binds program_ip and the simulator is sent to device_ip, both on this one
    // port number.
    quint16 port = 0;
    // Appended to by the readyRead handler; holds trimmed sentence texts in arrival order.
    QList<QByteArray> received;
};

void TestSimulatorControl::init()
{
    // A port of 0 counts as failure to find a free one.
    port = free_udp_port();
    QVERIFY(port);
    program = new QUdpSocket;
    QVERIFY(program->bind(QHostAddress(program_ip), port));
    connect(program, &QUdpSocket::readyRead, this, [this] {
        // One readyRead can stand for several datagrams, so the loop drains them all.
        while (program->hasPendingDatagrams()) {
            QByteArray data = program->receiveDatagram().data().trimmed();
            // Cuts the checksum from '*' on, so "$GPTXT,SHELL,ERR*hh" is stored as
            // "$GPTXT,SHELL,ERR" and the tests can compare texts without checksums.
            data.truncate(data.indexOf('*'));
            received << data;
        }
    });
    sim = new Simulator;
    // Clears sentences from any earlier test so that each comparison sees only this test's
    // traffic.
    received.clear();
}

void TestSimulatorControl::cleanup()
{
    delete sim;
    sim = nullptr;
    delete program;
    program = nullptr;
}

bool TestSimulatorControl::write_file(const QString &name, const QByteArray &text)
{
    QFile file(dir.filePath(name));
    // WriteOnly truncates an existing file of the same name; success needs both the open and a
    // write of every byte.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool TestSimulatorControl::start(const QByteArray &values, int cycles, const QByteArray &replies,
                                 const QByteArray &wlan)
{
    // Every values file starts with "cycle=EKF", and the test's own values follow and can add to
    // it.
    if (!write_file("control.values", "cycle=EKF\n" + values))
        return false;
    QStringList args = {"--link", "udp", "--udp-port", QString::number(port), "--rate", "100"};
    // With the default of 0 cycles the tests expect nothing but answers to their commands, which
    // is why they can compare exact lists.
    args << "--cycles" << QString::number(cycles) << "--values" << dir.filePath("control.values");
    // An empty replies or wlan text leaves its option off, so the simulator runs with only its
    // built-in models.
    if (!replies.isEmpty()) {
        if (!write_file("control.replies", replies))
            return false;
        args << "--replies" << dir.filePath("control.replies");
    }
    if (!wlan.isEmpty()) {
        if (!write_file("control.wlan", wlan))
            return false;
        args << "--wlan" << dir.filePath("control.wlan");
    }
    return sim->start(args);
}

void TestSimulatorControl::command(const QByteArray &text)
{
    program->writeDatagram(text, QHostAddress(device_ip), port);
}

QList<QByteArray> TestSimulatorControl::take()
{
    QList<QByteArray> all = received;
    received.clear();
    return all;
}

QList<QByteArray> TestSimulatorControl::wait_for(int count)
{
    (void)QTest::qWaitFor([this, count] { return received.size() >= count; }, 5000);
    return take();
}

void TestSimulatorControl::orientation_from_the_values_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QByteArray>("reply");
    // Without orientation values the reply reads "2,2": the calibrated code comes first, the
    // actual one second, and the actual one may be a text instead of a number.
    QTest::newRow("default") << QByteArray() << QByteArray("$GPTXT,SHELL,orientation,2,2");
    QTest::newRow("differing codes")
        << QByteArray("orientation.calibrated=3\norientation.actual=4\n")
        << QByteArray("$GPTXT,SHELL,orientation,3,4");
    QTest::newRow("no valid position")
        << QByteArray("orientation.actual=no valid position\n")
        << QByteArray("$GPTXT,SHELL,orientation,2,no valid position");
    QTest::newRow("no sensor") << QByteArray("orientation.actual=no acceleration sensor\n")
                               << QByteArray("$GPTXT,SHELL,orientation,2,no acceleration sensor");
}

void TestSimulatorControl::orientation_from_the_values()
{
    QFETCH(QByteArray, values);
    QFETCH(QByteArray, reply);
    QVERIFY(start(values));
    command("SHELL: orientation");
    // wait_for(1) returns everything, so a second sentence would fail the comparison just as a
    // missing one would.
    QCOMPARE(wait_for(1), QList<QByteArray>{reply});
}

void TestSimulatorControl::switch_follows_in_settings_and_records()
{
    // 1000 cycles keep EKF records coming during the whole switch sequence below.
    QVERIFY(start({}, 1000));
    // The newest temperature line received since the last take().
    auto temperature = [this] {
        QByteArray found;
        for (const QByteArray &s : std::as_const(received)) {
            // The last match wins, so the newest record is kept. mid(11) drops the 11 characters
            // of "$GPTXT,EKF," and leaves "Temperature: …".
            if (s.startsWith("$GPTXT,EKF,Temperature"))
                found = s.mid(11);
        }
        return found;
    };
    // QTRY_ retries because records arrive one cycle at a time.
    QTRY_COMPARE(temperature(), QByteArray("Temperature: 35.20 C"));
    command("FXCTL:ekfsettings");
    QTRY_VERIFY(received.contains("$GPTXT,FXCTL, EKF enabled: yes"));

    command("FXCTL:ekfdisable");
    QTRY_VERIFY(received.contains("$GPTXT,FXCTL,Dead Reckoning disabled"));
    // The disable is saved before the settings query, which must then read "no".
    command("FXCTL:gps_save");
    QTRY_VERIFY(received.contains("$GPTXT,FXCTL,GPS configuration saved"));
    command("FXCTL:ekfsettings");
    QTRY_VERIFY(received.contains("$GPTXT,FXCTL, EKF enabled: no"));
    // Drops the temperature lines received while the EKF was still on, so the lambda can only see
    // records sent after the switch.
    take();
    // While off, the unit reports a temperature of 0.
    QTRY_COMPARE(temperature(), QByteArray("Temperature: 0.00 C"));

    command("FXCTL:ekfenable");
    QTRY_VERIFY(received.contains("$GPTXT,FXCTL,Dead Reckoning enabled"));
    command("FXCTL:ekfon");
    QTRY_VERIFY(received.contains("$GPTXT,FXCTL,EKF status message enabled."));
    // Cleared again so that the 0.00 lines from the off period cannot satisfy or spoil the next
    // check.
    take();
    QTRY_COMPARE(temperature(), QByteArray("Temperature: 35.20 C"));
    command("FXCTL:ekfsettings");
    QTRY_VERIFY(received.contains("$GPTXT,FXCTL, EKF enabled: yes"));
}

void TestSimulatorControl::device_without_dead_reckoning()
{
    // With dr.state=none the settings query and the enable switch give the same refusal.
    QVERIFY(start("dr.state=none\n"));
    command("FXCTL:ekfsettings");
    QCOMPARE(wait_for(1), QList<QByteArray>{"$GPTXT,FXCTL,No EKF settings available"});
    command("FXCTL:ekfenable");
    QCOMPARE(wait_for(1), QList<QByteArray>{"$GPTXT,FXCTL,No EKF settings available"});
}

void TestSimulatorControl::gyro_answers_after_its_delay_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QList<QByteArray>>("result");
    QTest::addColumn<QByteArray>("orientation");

    // Calibration stores the actual position as the calibrated one, so the later orientation reply
    // changes from 1,3 to 3,3.
    QTest::newRow("stores the actual position")
        << QByteArray("orientation.calibrated=1\norientation.actual=3\n")
        << QList<QByteArray>{"$GPTXT,SHELL,GYRO,calibration done: position 3",
                             "$GPTXT,SHELL,GYRO,GPS configuration saved"}
        << QByteArray("$GPTXT,SHELL,orientation,3,3");
    // On an error the calibrated code keeps its value of 1 from the values file.
    QTest::newRow("no valid position")
        << QByteArray("orientation.calibrated=1\norientation.actual=no valid position\n")
        << QList<QByteArray>{"$GPTXT,SHELL,GYRO,calibration error"}
        << QByteArray("$GPTXT,SHELL,orientation,1,no valid position");
    QTest::newRow("refused") << QByteArray("gyro.result=error\n")
                             << QList<QByteArray>{"$GPTXT,SHELL,GYRO,calibration error"}
                             << QByteArray("$GPTXT,SHELL,orientation,2,2");
    QTest::newRow("v2 device") << QByteArray("gyro.result=v2\n")
                               << QList<QByteArray>{"$GPTXT,SHELL,GYRO,v2: no gyrocontrol"}
                               << QByteArray("$GPTXT,SHELL,orientation,2,2");
}

void TestSimulatorControl::gyro_answers_after_its_delay()
{
    QFETCH(QByteArray, values);
    QFETCH(QList<QByteArray>, result);
    QFETCH(QByteArray, orientation);

    // gyro.delay is appended last, after the row's own values.
    QVERIFY(start(values + "gyro.delay=400\n"));
    command("SHELL: gyro");
    const QList<QByteArray> progress = wait_for(1);
    QCOMPARE(progress.size(), 1);
    QVERIFY(progress.first().startsWith("$GPTXT,SHELL,GYRO,gyro calibration started"));
    // The starting line names no position; the position only appears in the result after the
    // delay.
    QVERIFY(!progress.first().contains("position"));
    // The result only after the delay the values chose.
    QTest::qWait(150);
    // After 150 ms nothing more has arrived, which shows the result waits for the configured delay
    // rather than coming with the progress line.
    QCOMPARE(take(), QList<QByteArray>{});
    QCOMPARE(wait_for(result.size()), result);
    command("SHELL: orientation");
    QCOMPARE(wait_for(1), QList<QByteArray>{orientation});
}

void TestSimulatorControl::bad_model_value_is_refused()
{
    // Written without start(), since the simulator here runs only to check its values file, not to
    // serve a link.
    QFile file(dir.filePath("bad.values"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("dr.state=maybe\n");
    file.close();
    QProcess process;
    process.start(QStringLiteral(TARVOLIN_BIN_DIR "/tarvolin-sim"),
                  {"--values", file.fileName(), "--print-values"});
    QVERIFY(process.waitForFinished(5000));
    // An invalid dr.state makes the program exit with code 2 and name the file and line on stderr.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("bad.values:1"));
}

void TestSimulatorControl::replies_file_comes_before_the_model_data()
{
    // A replies line is "command<TAB>answer". An empty answer means the device stays silent, and a
    // command ending in '*' matches any command with that beginning.
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QByteArray>("wlan");
    QTest::addColumn<QByteArray>("replies");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("orientation fails")
        << QByteArray() << QByteArray() << QByteArray("SHELL: orientation\t$GPTXT,SHELL,ERR\n")
        << QList<QByteArray>{"SHELL: orientation"} << QList<QByteArray>{"$GPTXT,SHELL,ERR"};
    QTest::newRow("orientation silent")
        << QByteArray() << QByteArray() << QByteArray("SHELL: orientation\t\n")
        << QList<QByteArray>{"SHELL: orientation"} << QList<QByteArray>{};
    // A silent gyro command also drops the delayed result, so the only answer is the unchanged
    // "2,2" orientation.
    QTest::newRow("gyro silent, no result later")
        << QByteArray("gyro.delay=0\n") << QByteArray() << QByteArray("SHELL: gyro\t\n")
        << QList<QByteArray>{"SHELL: gyro", "SHELL: orientation"}
        << QList<QByteArray>{"$GPTXT,SHELL,orientation,2,2"};
    QTest::newRow("settings fail")
        << QByteArray() << QByteArray() << QByteArray("FXCTL:ekfsettings\t$GPTXT,FXCTL,ERR\n")
        << QList<QByteArray>{"FXCTL:ekfsettings"} << QList<QByteArray>{"$GPTXT,FXCTL,ERR"};
    QTest::newRow("a prefix line counts too")
        << QByteArray() << QByteArray() << QByteArray("SHELL: *\t$GPTXT,SHELL,busy\n")
        << QList<QByteArray>{"SHELL: orientation"} << QList<QByteArray>{"$GPTXT,SHELL,busy"};
    // A switch the table keeps silent does not switch the model either.
    QTest::newRow("switch silent, state kept")
        << QByteArray("dr.state=off\n") << QByteArray() << QByteArray("FXCTL:ekfenable\t\n")
        << QList<QByteArray>{"FXCTL:ekfenable", "FXCTL:ekfsettings"}
        << QList<QByteArray>{"$GPTXT,FXCTL, EKF enabled: no"};

    // The WLAN model: a refused command changes none of its entries.
    const QByteArray wlan = "interface\twlan0\nentry\t0\tDepot\tCURRENT\nentry\t1\tGast\n";
    // The answer to "wlan list wlan0" for the model above; entry 0 keeps CURRENT as long as no
    // command changes it.
    const QList<QByteArray> entries_as_saved{"$GPTXT,SHELL,WLAN,network id / ssid / bssid / flags",
                                             "$GPTXT,SHELL,WLAN,0 Depot any [CURRENT]",
                                             "$GPTXT,SHELL,WLAN,1 Gast any"};
    // The failed select leaves entry 1 unselected, so the list that follows still matches
    // entries_as_saved.
    QTest::newRow("wlan select fails, connection kept")
        << QByteArray() << wlan << QByteArray("SHELL: wlan select *\t$GPTXT,SHELL,WLAN,FAIL\n")
        << QList<QByteArray>{"SHELL: wlan select wlan0 1", "SHELL: wlan list wlan0"}
        << QList<QByteArray>{"$GPTXT,SHELL,WLAN,FAIL"} + entries_as_saved;
    QTest::newRow("wlan add fails, no entry added")
        << QByteArray() << wlan << QByteArray("SHELL: wlan add wlan0\t$GPTXT,SHELL,WLAN,FAIL\n")
        << QList<QByteArray>{"SHELL: wlan add wlan0", "SHELL: wlan list wlan0"}
        << QList<QByteArray>{"$GPTXT,SHELL,WLAN,FAIL"} + entries_as_saved;
    QTest::newRow("wlan scan silent")
        << QByteArray() << wlan << QByteArray("SHELL: wlan scan wlan0\t\n")
        << QList<QByteArray>{"SHELL: wlan scan wlan0"} << QList<QByteArray>{};
    QTest::newRow("wlan prefix line")
        << QByteArray() << wlan << QByteArray("SHELL: wlan set wlan0 *\t$GPTXT,SHELL,WLAN,FAIL\n")
        << QList<QByteArray>{"SHELL: wlan set wlan0 1 ssid '\"Depot\"'"}
        << QList<QByteArray>{"$GPTXT,SHELL,WLAN,FAIL"};
}

// A --replies line plays a failing or silent device, also for the commands
// the device model and the WLAN model answer.
void TestSimulatorControl::replies_file_comes_before_the_model()
{
    QFETCH(QByteArray, values);
    QFETCH(QByteArray, wlan);
    QFETCH(QByteArray, replies);
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QList<QByteArray>, expected);
    QVERIFY(start(values, 0, replies, wlan));
    for (const QByteArray &text : std::as_const(commands))
        command(text);
    // Datagrams on loopback keep their order: every answer to the commands
    // comes before the answer to this one.
    command("FXCTL:gpi");
    // One answer more than expected, for the fence; an empty `expected` then waits for the fence
    // alone.
    QList<QByteArray> answers = wait_for(expected.size() + 1);
    // value() gives an empty array when nothing arrived, so a timeout fails this comparison
    // instead of indexing out of range. removeLast() therefore only runs on a non-empty list.
    QCOMPARE(answers.value(answers.size() - 1), QByteArray("$GPTXT,FXCTL,1,0,0,0,0"));
    answers.removeLast();
    QCOMPARE(answers, expected);
}

// A test runner with a QCoreApplication and no GUI; sockets and timers are served by the event
// loop that qWait and QTRY_ run.
QTEST_GUILESS_MAIN(TestSimulatorControl)
#include "tst_simulator_control.moc"
