/*
 * Tests the window's fast polling, where a timer starts an external SNMP client through a QProcess
 * and the signal level read from the client's output is handed to the display. Probe opens
 * kestrova's protected members so tests can call poll_data and inspect the timer and the process
 * directly. initTestCase installs a message handler that moves the polling category's trace into
 * `polled` and, while watchTerminal is set, copies every message into `terminal`; a category
 * filter forces that trace on. init gives each test a fresh WindowBed and BoxCatcher. The clients
 * are shell scripts that append a line to a "starts" file, so startCount can count launches.
 */
#include "testbed.h"

#include <QAction>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUdpSocket>

namespace {

// Built with an empty argument list; the using-declarations only widen access, so tests can drive
// the same members the window uses.
class Probe : public kestrova
{
public:
    Probe() : kestrova(QStringList{}) {}
    using kestrova::debug_window;
    using kestrova::demo;
    using kestrova::poll_data;
    using kestrova::process;
    using kestrova::snmp_timeout_least;
    using kestrova::snmp_timer;
    using kestrova::timer_polling;

    // QString::count counts every occurrence of text in the debug window, so a test can tell how
    // often a line was logged, e.g. one failure report versus one per tick.
    int debugCount(const QString &text) const { return debug_window->toPlainText().count(text); }
};

// The levels handed on to the signal display, seen through the window's
// developer trace.
QStringList polled;
// Every message while `watchTerminal` is set: the program's terminal.
QStringList terminal;
// Off outside poll_leaves_the_terminal_quiet, so other tests collect nothing in `terminal`.
bool watchTerminal = false;
// The handler that was in force before initTestCase; capturePolled forwards every non-polling
// message to it, and cleanupTestCase puts it back.
QtMessageHandler previousHandler = nullptr;
// Called first by enablePollingTrace so the rules already in force still apply, and reinstalled on
// its own when a test needs the program's own rules.
QLoggingCategory::CategoryFilter previousFilter = nullptr;
const char polling_category[] = "kestrova.polling";

// section(' ', 3) drops the first three space-separated words and keeps the rest, so a message "a
// b c -67" is recorded as "-67". Polling messages end here and are not forwarded to the previous
// handler.
void capturePolled(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (watchTerminal)
        terminal << message;
    if (context.category && qstrcmp(context.category, polling_category) == 0) {
        polled << message.section(QLatin1Char(' '), 3);
        return;
    }
    previousHandler(type, context, message);
}

// The previous filter sets the category's state first; only then is debug output forced on, and
// only for the polling category, so its trace reaches capturePolled whatever the logging rules
// say.
void enablePollingTrace(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), polling_category) == 0)
        category->setEnabled(QtDebugMsg, true);
}

// Tests count this text in the debug window to count reported client start failures.
const QString start_failure = QStringLiteral("kann nicht gestartet werden");

} // namespace

// Fast polling of the signal level through an external SNMP client.
class TestPolling : public QObject
{
    Q_OBJECT

public:
    // The terminal is judged as a user sees it, without logging rules.
    static void initMain() { qunsetenv("QT_LOGGING_RULES"); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void button_and_action_switch_together_data();
    void button_and_action_switch_together();
    void client_output_data();
    void client_output();
    void arguments_split_and_follow_the_device();
    void slow_client_lowers_the_rate();
    void client_that_cannot_start_is_reported_once();
    void client_that_hangs_is_ended_and_polling_goes_on();
    void demo_starts_no_client();
    void poll_leaves_the_terminal_quiet();
    void polls_a_real_snmp_agent();

private:
    // A shell script in the working directory, used as the SNMP client.
    QString writeClient(const QByteArray &body, const QString &name = "client.sh") const;
    // Number of client runs that got as far as the script's first line.
    int startCount() const;
    // Recreated by init and deleted by cleanup for each test, together with catcher.
    WindowBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
};

// Installed once for all tests; installing the filter also applies it to categories that already
// exist.
void TestPolling::initTestCase()
{
    previousHandler = qInstallMessageHandler(capturePolled);
    previousFilter = QLoggingCategory::installFilter(enablePollingTrace);
}

// Restores the filter and the handler saved in initTestCase.
void TestPolling::cleanupTestCase()
{
    QLoggingCategory::installFilter(previousFilter);
    qInstallMessageHandler(previousHandler);
}

// `polled` is cleared here so levels from one test never reach the next; `terminal` is cleared
// only by the test that reads it.
void TestPolling::init()
{
    bed = new WindowBed(false);
    catcher = new BoxCatcher;
    polled.clear();
}

void TestPolling::cleanup()
{
    delete catcher;
    delete bed;
}

// The script begins with a shebang and a line that appends "started" to the bed's "starts" file,
// then runs `body`, and is made executable by its owner. If the file cannot be opened the result
// is an empty path.
QString TestPolling::writeClient(const QByteArray &body, const QString &name) const
{
    const QString path = bed->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\necho started >> \"" + bed->filePath("starts").toLocal8Bit() + "\"\n" +
               body);
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
}

// Each launch appends one "started" line, so three runs give 3; without a "starts" file the count
// depends on readFile's result for a missing file.
int TestPolling::startCount() const
{
    return bed->readFile("starts").count("started");
}

// In `clicks`, 'b' clicks the button and 'a' triggers the action; `polling` is the expected state
// afterwards. E.g. "aba" toggles on, off, on and ends polling. With `sameTexts` a single click
// leaves polling off.
void TestPolling::button_and_action_switch_together_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<bool>("sameTexts");
    QTest::addColumn<bool>("polling");
    QTest::newRow("button") << "b" << false << true;
    QTest::newRow("action") << "a" << false << true;
    QTest::newRow("button, button") << "bb" << false << false;
    QTest::newRow("button, action") << "ba" << false << false;
    QTest::newRow("action, button") << "ab" << false << false;
    QTest::newRow("action, button, action") << "aba" << false << true;
    QTest::newRow("same texts: button") << "b" << true << false;
    QTest::newRow("same texts: action") << "a" << true << false;
}

void TestPolling::button_and_action_switch_together()
{
    QFETCH(QString, clicks);
    QFETCH(bool, sameTexts);
    QFETCH(bool, polling);
    Probe window;
    // A rate of 100000 ms keeps the timer from firing during the test, and a running timer must
    // use it as its interval.
    window.cfg.polling_rate = 100000;
    if (sameTexts)
        window.cfg.polling_text_2 = window.cfg.polling_text_1;
    // An empty body, so any client run does nothing beyond recording its start.
    window.cfg.snmp_process = writeClient({});
    QVERIFY(!window.timer_polling->isActive());

    for (QChar click : clicks) {
        if (click == QLatin1Char('b'))
            window.ButtonPolling->click();
        else
            window.actionPolling->trigger();
    }
    QCOMPARE(window.timer_polling->isActive(), polling);
    QCOMPARE(window.actionPolling->isChecked(), polling);
    QCOMPARE(window.ButtonPolling->text(),
             polling ? "Datenabfrage beenden" : "Schnelle Datenabfrage");
    if (polling)
        QCOMPARE(window.timer_polling->interval(), 100000);
    // Every click logs exactly one "start polling" or "stop polling" line, even in the same-texts
    // rows where polling stays off.
    const int starts = window.debugCount("start polling");
    const int stops = window.debugCount("stop polling");
    QCOMPARE(starts + stops, int(clicks.size()));
    // The action's own text stays.
    QCOMPARE(window.actionPolling->text(), "Schnelle Datenabfrage");
}

// `print` wraps the text in printf with single quotes, so "\\000" reaches printf as an escape that
// writes a NUL byte. Matching is case-sensitive ("lower case" gives nothing), and without a colon
// the word "RX" is what reaches the display.
void TestPolling::client_output_data()
{
    // The client's script; most rows print one text at once.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("levels");
    const auto print = [](const QByteArray &output) { return "printf '" + output + "'\n"; };
    QTest::newRow("net-snmp form")
        << print("iso.3.6.1 = STRING: \"RX level: -67 dBm\"\n") << QStringList{"-67"};
    QTest::newRow("plain") << print("RX level: -67 dBm\n") << QStringList{"-67"};
    QTest::newRow("blank before the colon") << print("RX level : -67 dBm\n") << QStringList{"-67"};
    QTest::newRow("no RX level") << print("Timeout: No Response from 127.0.0.2\n") << QStringList{};
    QTest::newRow("lower case") << print("rx level: -67 dBm\n") << QStringList{};
    QTest::newRow("no colon") << print("RX level -70 dBm\n") << QStringList{"RX"};
    QTest::newRow("NUL ends the text") << print("RX level: -71\\000 dBm\n") << QStringList{"-71"};
    // The output reaches the window in several reads.
    QTest::newRow("words split") << print("iso.3 = STRING: \"RX lev") + "sleep 0.3\n" +
                                        print("el: -64 dBm\"\n")
                                 << QStringList{"-64"};
    // The sleep makes the client's output arrive in two reads; "-6" and "8" must be joined into
    // "-68" before the level is taken.
    QTest::newRow("level split") << print("RX level: -6") + "sleep 0.3\n" + print("8 dBm\n")
                                 << QStringList{"-68"};
    // Two levels are printed in one run, but only the first, "-61", is passed on.
    QTest::newRow("one level per run")
        << print("RX level: -61 dBm\n") + "sleep 0.3\n" + print("RX level: -62 dBm\n")
        << QStringList{"-61"};
}

// A single poll_data call, with no timer; after the client finishes within 2 s, every level handed
// on must equal `levels`.
void TestPolling::client_output()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, levels);
    Probe window;
    window.cfg.snmp_process = writeClient(script);
    // The spy exists before the poll starts, so a fast client's finished signal is not missed.
    QSignalSpy finished(window.process, &QProcess::finished);
    window.poll_data();
    QVERIFY(finished.wait(2000));
    QCOMPARE(polled, levels);
}

// The client writes each argument it receives in brackets to the "args" file, so the split can be
// read back exactly.
void TestPolling::arguments_split_and_follow_the_device()
{
    Probe window;
    window.cfg.snmp_process = writeClient("for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" +
                                          bed->filePath("args").toLocal8Bit() + "\"\n");
    window.cfg.arguments1 = "-v  2c -c 'a b'";
    window.cfg.device_ip = "127.0.0.2";
    window.cfg.arguments2 = "1.3.6.1.4.1";
    // The expected output shows the order arguments1, device_ip, arguments2, and a split on single
    // spaces: the double space yields an empty argument "[]", and quotes are not honoured, so 'a
    // b' becomes "['a]" and "[b']".
    window.cfg.form_arguments();
    QSignalSpy finished(window.process, &QProcess::finished);
    window.poll_data();
    QVERIFY(finished.wait(2000));
    QCOMPARE(bed->readFile("args"), "[-v][][2c][-c]['a][b'][127.0.0.2][1.3.6.1.4.1]");

    // The connection dialog forms the arguments again for a new device.
    window.cfg.device_ip = "127.0.0.3";
    window.cfg.form_arguments();
    // The same spy serves again; wait() returns on the next finished signal, i.e. the second run.
    window.poll_data();
    QVERIFY(finished.wait(2000));
    QVERIFY(bed->readFile("args").contains("[127.0.0.3]"));
}

// The rate is 100 ms but each run takes 0.35 s. A warning containing "already running" fails the
// test, so ticks that find the client still busy must start nothing.
void TestPolling::slow_client_lowers_the_rate()
{
    QTest::failOnWarning(QRegularExpression("already running"));
    Probe window;
    window.cfg.polling_rate = 100;
    window.cfg.snmp_process = writeClient("sleep 0.35\necho 'RX level: -60 dBm'\n");
    QSignalSpy ticks(window.timer_polling, &QTimer::timeout);
    window.ButtonPolling->click();
    // About 1250 ms at 100 ms gives roughly 12 ticks, hence at least 10; a run spans about four
    // ticks, so 12 / 4 gives about 3 starts, allowed from 2 to 4.
    QTest::qWait(1250);
    window.ButtonPolling->click();
    QVERIFY(!window.timer_polling->isActive());
    // The last client may still be running after polling stops; it must finish within 2 s.
    QTRY_COMPARE_WITH_TIMEOUT(window.process->state(), QProcess::NotRunning, 2000);

    // About every fourth tick finds the client finished.
    QVERIFY2(ticks.size() >= 10, qPrintable(QString::number(ticks.size())));
    QVERIFY2(startCount() >= 2 && startCount() <= 4, qPrintable(QString::number(startCount())));
    // Every run that started delivers exactly one level.
    QCOMPARE(polled.size(), startCount());
    QCOMPARE(polled.value(0), "-60");
}

void TestPolling::client_that_cannot_start_is_reported_once()
{
    Probe window;
    window.cfg.polling_rate = 100;
    // A path to a file that does not exist, so every tick's start fails.
    window.cfg.snmp_process = bed->filePath("no-such-client");
    window.ButtonPolling->click();
    QTRY_COMPARE_WITH_TIMEOUT(window.debugCount(start_failure), 1, 1000);
    // Another 400 ms is about four more ticks at 100 ms; the failure is still reported only once,
    // and the report names the path.
    QTest::qWait(400);
    QCOMPARE(window.debugCount(start_failure), 1);
    QVERIFY(window.debugCount(bed->filePath("no-such-client")) >= 1);

    // Once a client started, a new failure is reported again.
    window.cfg.snmp_process = writeClient("echo 'RX level: -61 dBm'\n");
    QTRY_VERIFY_WITH_TIMEOUT(startCount() >= 1, 1000);
    // A file that is no program cannot be started either.
    QFile plain(bed->filePath("not-executable"));
    // An empty file without the execute permission.
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    window.cfg.snmp_process = plain.fileName();
    QTRY_COMPARE_WITH_TIMEOUT(window.debugCount(start_failure), 2, 1000);
    QTest::qWait(400);
    QCOMPARE(window.debugCount(start_failure), 2);
    QVERIFY(polled.contains("-61"));
    // Failures go to the debug window only; no message box is shown.
    QVERIFY(catcher->boxes.isEmpty());
}

void TestPolling::client_that_hangs_is_ended_and_polling_goes_on()
{
    Probe window;
    // A 100 ms interval sets the 200 ms limit that the expected message below names.
    window.cfg.polling_rate = 100;
    // The first client hangs after printing a level; the next ones answer.
    window.cfg.snmp_process = writeClient("if [ ! -e \"$0.hung\" ]; then\n"
                                          "  touch \"$0.hung\"\n"
                                          "  echo 'RX level: -55 dBm'\n"
                                          "  exec sleep 60\n"
                                          "fi\n"
                                          "echo 'RX level: -66 dBm'\n");
    // The 5 s least is shortened, so that the test need not wait for it.
    window.snmp_timeout_least = 0;
    // The "$0.hung" marker next to the script lets only the first run hang, and exec turns the
    // shell itself into the sleeping process, so the client ends only when the window ends it.
    window.ButtonPolling->click();
    QTRY_COMPARE_WITH_TIMEOUT(window.debugCount("antwortet nicht"), 1, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(polled.contains("-66"), 3000);
    window.ButtonPolling->click();
    // Waits, with the default QTRY timeout, until no client is left running after polling stops.
    QTRY_COMPARE(window.process->state(), QProcess::NotRunning);
    // One line for the one hung client, after twice the polling interval;
    // what it printed before is not used.
    QCOMPARE(window.debugCount("antwortet nicht"), 1);
    QCOMPARE(window.debugCount("SNMP Client \"" + window.cfg.snmp_process +
                               "\" antwortet nicht und wird nach 200 ms beendet"),
             1);
    QVERIFY(!polled.contains("-55"));
    QVERIFY(startCount() >= 2);
    QVERIFY(catcher->boxes.isEmpty());
}

// In demo mode a poll must start no process; the 100 ms wait gives a wrongly started script time
// to record itself.
void TestPolling::demo_starts_no_client()
{
    Probe window;
    window.cfg.snmp_process = writeClient({});
    window.demo = true;
    window.poll_data();
    QCOMPARE(window.process->state(), QProcess::NotRunning);
    QTest::qWait(100);
    QCOMPARE(startCount(), 0);
}

// Nothing reaches standard error at a poll unless the logging rules enable
// the trace.
void TestPolling::poll_leaves_the_terminal_quiet()
{
    Probe window;
    window.cfg.snmp_process = writeClient("echo 'RX level: -67 dBm'\n");
    QSignalSpy finished(window.process, &QProcess::finished);
    // The rules in force, as in the program.
    QLoggingCategory::installFilter(previousFilter);
    terminal.clear();
    watchTerminal = true;
    // Runs even when a check below returns early, so later tests get back the trace filter and
    // stop filling `terminal`.
    const auto restore = qScopeGuard([] {
        watchTerminal = false;
        QLoggingCategory::installFilter(enablePollingTrace);
    });
    window.poll_data();
    QVERIFY(finished.wait(10000));
    // The displayed text is the level with " dBm" appended, so the level reached the display even
    // with the trace off.
    QCOMPARE(window.label_rx->text(), QStringLiteral("-67 dBm"));
    QCOMPARE(terminal, QStringList());
}

// The agent is looked up first in the system sbin directories, then on PATH; without it the test
// is skipped, but snmpget is required once the agent is found.
void TestPolling::polls_a_real_snmp_agent()
{
    const QStringList system = {"/usr/sbin", "/usr/local/sbin", "/sbin"};
    const QString snmpd = QStandardPaths::findExecutable("snmpd", system).isEmpty()
                              ? QStandardPaths::findExecutable("snmpd")
                              : QStandardPaths::findExecutable("snmpd", system);
    if (snmpd.isEmpty())
        QSKIP("snmpd is not installed");
    QVERIFY2(!QStandardPaths::findExecutable("snmpget").isEmpty(), "snmpget is missing");

    // A free port for the agent on the device's loopback address.
    quint16 port = 0;
    {
        QUdpSocket probe;
        // Binding port 0 makes the system choose a free UDP port; the socket is destroyed at the
        // end of the block, freeing the port for the agent.
        QVERIFY(probe.bind(QHostAddress("127.0.0.2"), 0));
        port = probe.localPort();
    }
    // The process id makes the community differ between concurrent test runs.
    const QByteArray community =
        "kestrova" + QByteArray::number(QCoreApplication::applicationPid());
    {
        QFile conf(bed->filePath("snmpd.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("agentaddress udp:127.0.0.2:" + QByteArray::number(port) + "\n" +
                   "rocommunity " + community + " 127.0.0.1\n" +
                   "extend rxlevel /bin/echo \"RX level: -67 dBm\"\n");
    }
    QProcess agent;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Its persistent state stays in the test's directory.
    env.insert("SNMP_PERSISTENT_DIR", bed->filePath("snmp"));
    agent.setProcessEnvironment(env);
    // Merging the channels lets `ready` see the agent's messages whichever stream carries them.
    agent.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps snmpd in the foreground so QProcess owns it, -Lo logs to standard output, -C skips
    // the default configuration files, -c names this one and -p the pid file.
    agent.start(snmpd, {"-f", "-Lo", "-C", "-c", bed->filePath("snmpd.conf"), "-p",
                        bed->filePath("snmpd.pid")});
    QVERIFY(agent.waitForStarted(5000));
    QByteArray agentOutput;
    // Output is gathered until the agent prints its version banner or exits; if it exited, the
    // check below shows the last 2000 bytes.
    const auto ready = [&] {
        agentOutput += agent.readAll();
        return agentOutput.contains("NET-SNMP version") || agent.state() == QProcess::NotRunning;
    };
    QTRY_VERIFY_WITH_TIMEOUT(ready(), 10000);
    QVERIFY2(agent.state() == QProcess::Running, agentOutput.right(2000).constData());

    Probe window;
    window.cfg.polling_rate = 200;
    window.cfg.snmp_process = "snmpget";
    // --defaultPort makes snmpget use the agent's port; form_arguments puts device_ip between
    // these arguments and arguments2.
    window.cfg.arguments1 = "-v 2c -c " + community + " --defaultPort=" + QString::number(port);
    window.cfg.device_ip = "127.0.0.2";
    // nsExtendOutput1Line."rxlevel"
    window.cfg.arguments2 = "1.3.6.1.4.1.8072.1.3.2.3.1.1.7.114.120.108.101.118.101.108";
    window.cfg.form_arguments();
    window.actionPolling->trigger();
    // Two levels prove that at least two polls ran before polling is toggled off again.
    QTRY_VERIFY_WITH_TIMEOUT(polled.size() >= 2, 5000);
    window.actionPolling->trigger();
    QCOMPARE(polled.first(), "-67");
    // The level took the road of a received one.
    QCOMPARE(window.label_rx->text(), "-67 dBm");
    QCOMPARE(window.debugCount(start_failure), 0);

    // The agent gets 3 s to end on SIGTERM before it is killed.
    agent.terminate();
    if (!agent.waitForFinished(3000)) {
        agent.kill();
        agent.waitForFinished(1000);
    }
}

// QTEST_MAIN calls initMain before it creates the application, so the logging rules are gone
// before any category is set up.
QTEST_MAIN(TestPolling)
#include "tst_polling.moc"
