// Pelzano against the device simulator, a separate process on 127.0.0.2:
// the window in this process with its log, and the real program.

#include "pelzanobed.h"
#include "simprocess.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace SimFixture;

namespace {

// A record whose checksum cannot match: the simulator sums the whole body,
// the test reads two digits after the first "*".
const QByteArray broken_values = "MGSTC.2=REG*ISTERED\n";
const QByteArray broken_line = "Falsche Checksumme im String:$GPTXT,MGSTC,REG*ISTERED";

} // namespace

class TestPelzanoSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void values_reach_the_log_data();
    void values_reach_the_log();
    void program_receives_and_sends_nothing_data();
    void program_receives_and_sends_nothing();
    void one_program_of_each_kind_per_folder();

private:
    // Starts the simulator for `link`; returns the program's link options.
    QStringList startSimulator(const QString &link, const QStringList &extra = {});
    void startProgram(QProcess &process, const QString &program, const QStringList &args);

    PelzanoBed *bed = nullptr;
    Simulator *sim = nullptr;
};

void TestPelzanoSim::init()
{
    bed = new PelzanoBed(false);
    sim = new Simulator;
}

void TestPelzanoSim::cleanup()
{
    delete sim;
    sim = nullptr;
    delete bed;
}

QStringList TestPelzanoSim::startSimulator(const QString &link, const QStringList &extra)
{
    const quint16 port = link == QLatin1String("tcp") ? free_tcp_port() : free_udp_port();
    if (!sim->start(QStringList{"--link", link, "--udp-port", QString::number(port), "--tcp-port",
                                QString::number(port), "--rate", "150"} +
                    extra))
        return {};
    QStringList args = {
        "-di", link, "-uport", QString::number(port), "-tport", QString::number(port)};
    if (link == QLatin1String("serial"))
        args << "-sport" << QString::fromLocal8Bit(sim->value("PTY ")) << "-baud"
             << "38400";
    return args;
}

void TestPelzanoSim::startProgram(QProcess &process, const QString &program,
                                  const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The debug window's entries, on the standard error output.
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("*.debug=false\npelzano.debugwindow.info=true"));
    // The settings store of the child lies in the test's own directory.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), bed->filePath("settings"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(bed->path());
    process.start(QStringLiteral(TARVOLIN_BIN_DIR "/") + program, args);
    QVERIFY(process.waitForStarted());
}

void TestPelzanoSim::values_reach_the_log_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("serial") << "serial";
}

// The simulator's cycle through the whole road into the log, as recorded
// sentences without time stamps, each cycle a block.
void TestPelzanoSim::values_reach_the_log()
{
    QFETCH(QString, link);
    const QStringList args = startSimulator(link);
    QVERIFY(!args.isEmpty());
    PelzanoProbe window(QStringList{"pelzano"} + args);
    window.actionSpeichern->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(bed->readFile("pelzano_log.txt").count("***end of data***") >= 2,
                             5000);
    const QByteArray log = bed->readFile("pelzano_log.txt");
    // Cut at a block's end, the rest of the log holds whole cycles.
    const QByteArray cycle = log.mid(log.indexOf("***end of data***\n\r") + 19);
    const QList<QByteArray> lines = cycle.left(cycle.indexOf("\n\r***end")).split('\n');
    QStringList types;
    QByteArray mgsta;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(',');
        const QByteArray type =
            fields[0] == "$GPTXT" ? fields[0] + ',' + fields.value(1) : fields[0];
        // The dead-reckoning text comes as several records.
        if (types.isEmpty() || types.last() != QString::fromLatin1(type))
            types << QString::fromLatin1(type);
        if (type == "$GPTXT,MGSTA")
            mgsta = line;
    }
    QCOMPARE(types,
             QStringList({"$GPTXT,GGASTAT", "$GPGGA", "$GPTXT,ADCA", "$GPTXT,INTT", "$GPTXT,MGSTA",
                          "$GPTXT,MGSTC", "$GPTXT,MCNTI", "$GPTXT,EKF", "$GPTXT,IO", "$GPTXT,MIP",
                          "$GPTXT,ROAMING", "$GPTXT,FXCTL", "$GPTXT,MGSMIA"}));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\$GPTXT,MGSTA,-71,99,41\\*[0-9A-Fa-f]{2}$"))
                 .match(QString::fromLatin1(mgsta))
                 .hasMatch(),
             mgsta.constData());
    QVERIFY(window.handled.calls.contains(QStringLiteral("set_rxlevel(-71)")));
    QVERIFY(window.handled.calls.contains(QStringLiteral("set_sys_mode(LTE)")));
    // The signal display sends nothing to the device.
    QCOMPARE(sim->commands(), QList<QByteArray>());
}

void TestPelzanoSim::program_receives_and_sends_nothing_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("set_up");
    QTest::newRow("udp") << "udp"
                         << "Daten Eingang über UDP";
    QTest::newRow("tcp") << "tcp"
                         << "TCP Verbindung aufgebaut";
    QTest::newRow("serial") << "serial"
                            << "Daten Eingang über die serielle Schnittstelle";
}

// The real program on each link: the stream reaches its framing (a broken
// record of every cycle is reported), and nothing reaches the device.
void TestPelzanoSim::program_receives_and_sends_nothing()
{
    QFETCH(QString, link);
    QFETCH(QString, set_up);
    {
        QFile values(bed->filePath("values.txt"));
        QVERIFY(values.open(QIODevice::WriteOnly));
        values.write(broken_values);
    }
    const QStringList args = startSimulator(link, {"--values", bed->filePath("values.txt")});
    QVERIFY(!args.isEmpty());
    QProcess pelzano;
    startProgram(pelzano, QStringLiteral("pelzano"), args);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += pelzano.readAllStandardError()).count(broken_line) >= 2,
                             10000);
    QVERIFY2(said.contains(set_up.toUtf8()), said.constData());
    QCOMPARE(sim->commands(), QList<QByteArray>());
    QVERIFY(!sim->has("CMD"));
    pelzano.terminate();
    QVERIFY(pelzano.waitForFinished(5000));
}

// Each program keeps its own lock: a second Pelzano is refused, a Kestrova
// beside it runs.
void TestPelzanoSim::one_program_of_each_kind_per_folder()
{
    QProcess first;
    startProgram(first, QStringLiteral("pelzano"), {});
    QTRY_VERIFY(QFile::exists(bed->filePath(".pelzano.lock")));

    QProcess second;
    startProgram(second, QStringLiteral("pelzano"), {});
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += second.readAllStandardError())
                                 .contains("Pelzano läuft bereits in diesem Verzeichnis."),
                             10000);
    second.kill();
    second.waitForFinished();

    QProcess kestrova;
    startProgram(kestrova, QStringLiteral("kestrova"), {});
    QTRY_VERIFY(QFile::exists(bed->filePath(".kestrova.lock")));
    QTest::qWait(300);
    QCOMPARE(kestrova.state(), QProcess::Running);
    QCOMPARE(first.state(), QProcess::Running);
    kestrova.kill();
    kestrova.waitForFinished();
    first.kill();
    first.waitForFinished();
}

QTEST_MAIN(TestPelzanoSim)
#include "tst_pelzano_sim.moc"
