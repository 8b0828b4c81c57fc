// Pelzano against the device simulator, a separate process on 127.0.0.2:
// the window in this process with its log, and the real program.

#include "dialog.h"
#include "pelzanobed.h"
#include "picturefixture.h"
#include "simprocess.h"

#include <QImage>
#include <QNetworkDatagram>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>

using namespace SimFixture;

namespace {

// A record whose checksum cannot match: the simulator sums the whole body,
// the test reads two digits after the first "*".
const QByteArray broken_values = "MGSTC.2=REG*ISTERED\n";
const QByteArray broken_line = "Falsche Checksumme im String:$GPTXT,MGSTC,REG*ISTERED";

// The device takes the dead-reckoning reset on this port, whatever the link.
constexpr quint16 reset_port = 13181;

// A socket at the reset port of a device address of this test's own: other
// tests click the reset of 127.0.0.2, and their datagrams must not land here.
QString bind_reset_port(QUdpSocket &socket)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const QString address =
            QStringLiteral("127.0.18.%1").arg(2 + QRandomGenerator::global()->bounded(250));
        if (socket.bind(QHostAddress(address), reset_port, QAbstractSocket::DontShareAddress))
            return address;
    }
    return {};
}

} // namespace

class TestPelzanoSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void values_reach_the_log_data();
    void values_reach_the_log();
    void panels_show_the_device_data();
    void panels_show_the_device();
    void reset_datagram_whatever_the_link_data();
    void reset_datagram_whatever_the_link();
    void dialog_switches_the_link_data();
    void dialog_switches_the_link();
    void real_program_shows_the_device_data();
    void real_program_shows_the_device();
    void program_receives_and_sends_nothing_data();
    void program_receives_and_sends_nothing();
    void one_program_of_each_kind_per_folder();

private:
    // Starts the simulator for `link`; returns the program's link options.
    QStringList startSimulator(const QString &link, const QStringList &extra = {},
                               const QString &device = device_ip);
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

QStringList TestPelzanoSim::startSimulator(const QString &link, const QStringList &extra,
                                           const QString &device)
{
    const quint16 port =
        link == QLatin1String("tcp") ? free_tcp_port(device) : free_udp_port(device);
    if (!sim->start(QStringList{"--link", link, "--udp-port", QString::number(port), "--tcp-port",
                                QString::number(port), "--rate", "150"} +
                        extra,
                    device))
        return {};
    QStringList args = {
        "-di",    link,  "-uport", QString::number(port), "-tport", QString::number(port),
        "-devip", device};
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

void TestPelzanoSim::panels_show_the_device_data()
{
    values_reach_the_log_data();
}

// The simulator's cycle fills every panel of the window.
void TestPelzanoSim::panels_show_the_device()
{
    QFETCH(QString, link);
    DisplayFixture::writePictures(*bed);
    const QStringList args = startSimulator(link);
    QVERIFY(!args.isEmpty());
    PelzanoProbe window(QStringList{"pelzano"} + args);
    window.showSentences();
    QTRY_COMPARE_WITH_TIMEOUT(window.label_rx->text(), QStringLiteral("-71 dBm"), 5000);
    // Two cycles: the second one shows the bytes moved since the first.
    QTRY_VERIFY_WITH_TIMEOUT(window.history.size() >= 2, 5000);
    QTRY_VERIFY(window.label_up_down->text() != QLatin1String("0 / 0 Bytes"));

    QCOMPARE(DisplayFixture::bars(window), QStringLiteral("YYYTTT"));
    QCOMPARE(DisplayFixture::trayPicture(window), QStringLiteral("Icons/Icon3.png"));
    QCOMPARE(DisplayFixture::column(window, 0), QStringLiteral("TTYTTT"));
    QCOMPARE(DisplayFixture::column(window, 1), QStringLiteral("TTYTTT"));
    QVERIFY(window.label_timer->text().endsWith(QLatin1String(" Sekunden")));

    QCOMPARE(window.label_mode->text(), QStringLiteral("LTE"));
    QCOMPARE(window.label_state->text(), QStringLiteral("REGISTERED"));
    QCOMPARE(window.label_temp->text(), QStringLiteral("41 °C"));
    QCOMPARE(window.label_batt->text(), QStringLiteral("12.3 V"));

    // The counters grow by about the configured steps per cycle.
    const QRegularExpressionMatch rate =
        QRegularExpression(QStringLiteral("^(\\d+) / (\\d+) Bytes$"))
            .match(window.label_up_down->text());
    QVERIFY2(rate.hasMatch(), qPrintable(window.label_up_down->text()));
    QVERIFY(rate.captured(1).toInt() >= 1000 && rate.captured(1).toInt() <= 2000);
    QVERIFY(rate.captured(2).toInt() >= 4000 && rate.captured(2).toInt() <= 8000);
    QCOMPARE(DisplayFixture::labelPicture(window.label_arr_up),
             QStringLiteral("data/Pfeilup_3.png"));
    QCOMPARE(DisplayFixture::labelPicture(window.label_arr_down),
             QStringLiteral("data/Pfeildown_3.png"));

    // The receiver's position, not the static one of the GGASTAT record.
    QCOMPARE(window.label_sat->text(), QStringLiteral("8"));
    QCOMPARE(window.label_gps1->text(), QStringLiteral("47° 23' 27.4\" N"));
    QCOMPARE(window.label_gps2->text(), QStringLiteral("8° 30' 7.4\" O"));

    QCOMPARE(window.label_cali1->text(), QStringLiteral("98.50%"));
    QCOMPARE(window.label_cali2->text(), QStringLiteral("97.20%"));
    QCOMPARE(window.label_cali3->text(), QStringLiteral("95.00%"));
    QCOMPARE(window.label_sensor1->text(), QStringLiteral("Sensor:"));
    QCOMPARE(window.label_sensor->text(), QStringLiteral("Status ok"));
    QVERIFY(window.dr_page.text().startsWith(
        QLatin1String("Sensor Data:\nTemperature: 35.20 C\nScale Factor Ticks:")));
    QCOMPARE(sim->commands(), QList<QByteArray>());
}

void TestPelzanoSim::reset_datagram_whatever_the_link_data()
{
    values_reach_the_log_data();
}

// "Kalibrierung zurücksetzen" sends the eight bytes "dixugbca" to the
// device's port 13181, and nothing over the link; not while the demo plays.
void TestPelzanoSim::reset_datagram_whatever_the_link()
{
    QFETCH(QString, link);
    QUdpSocket device;
    const QString address = bind_reset_port(device);
    QVERIFY(!address.isEmpty());
    const QStringList args = startSimulator(link, {}, address);
    QVERIFY(!args.isEmpty());
    PelzanoProbe window(QStringList{"pelzano"} + args);
    // The link carries the stream.
    QTRY_VERIFY_WITH_TIMEOUT(window.handled.calls.contains(QStringLiteral("set_rxlevel(-71)")),
                             5000);

    window.demo = true;
    window.ButtonDR->click();
    QVERIFY(
        window.debugText().contains(QStringLiteral("Demo Modus: Befehl nicht gesendet: dixugbca")));
    window.demo = false;
    // On loopback a datagram is queued at the receiver while it is sent, so
    // a refused reset would arrive before the next one.
    for (int click = 0; click < 2; ++click) {
        window.ButtonDR->click();
        QTRY_VERIFY(device.hasPendingDatagrams());
        const QNetworkDatagram datagram = device.receiveDatagram();
        QCOMPARE(datagram.data(), QByteArray("dixugbca"));
        QVERIFY(datagram.senderAddress().isLoopback());
        QVERIFY(!device.hasPendingDatagrams());
    }
    // The reset socket lives only for the send.
    QVERIFY(!window.findChild<QUdpSocket *>(QString(), Qt::FindDirectChildrenOnly));
    QCOMPARE(sim->commands(), QList<QByteArray>());
}

void TestPelzanoSim::dialog_switches_the_link_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("udp to tcp") << "udp"
                                << "tcp";
    QTest::newRow("tcp to serial") << "tcp"
                                   << "serial";
    QTest::newRow("serial to udp") << "serial"
                                   << "udp";
}

// OK in the connection dialog: the old device's link closes, the display
// reads no data, and the new device's values arrive; config.txt stays.
void TestPelzanoSim::dialog_switches_the_link()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    DisplayFixture::writePictures(*bed);
    const QStringList old_args = startSimulator(from);
    QVERIFY(!old_args.isEmpty());

    // The new device: another simulator, another level, on 127.0.0.3.
    Simulator other;
    // A new UDP device sends from the configured device address.
    const quint16 port = to == "tcp"   ? free_tcp_port(other_device_ip)
                         : to == "udp" ? free_udp_port(device_ip)
                                       : free_udp_port(other_device_ip);
    QVERIFY(port);
    QFile values(bed->filePath("other.values"));
    QVERIFY(values.open(QIODevice::WriteOnly));
    values.write("MGSTA.2=-55\nMCNTI.3=HSPA+\n");
    values.close();
    const QStringList other_args = {"--link",
                                    to,
                                    "--rate",
                                    "150",
                                    "--values",
                                    values.fileName(),
                                    to == "tcp" ? "--tcp-port" : "--udp-port",
                                    QString::number(port)};
    if (to != "udp")
        QVERIFY(other.start(other_args, other_device_ip));
    const QByteArray config = bed->readFile("config.txt");

    // The dialog offers the configured serial port beside the system's.
    QStringList args = QStringList{"pelzano"} + old_args;
    if (to == "serial")
        args << "-sport" << QString::fromLocal8Bit(other.value("PTY "));
    PelzanoProbe window(args);
    window.showSentences();
    QTRY_COMPARE_WITH_TIMEOUT(window.label_rx->text(), QStringLiteral("-71 dBm"), 5000);

    BoxCatcher catcher;
    bool filled = false;
    catcher.handler = [&](QWidget *widget) {
        auto *dialog = qobject_cast<Dialog *>(widget);
        if (!dialog)
            return false;
        filled = dialog
                     ->findChild<QRadioButton *>(from == "udp"   ? "radioButtonUDP"
                                                 : from == "tcp" ? "radioButtonTCP"
                                                                 : "radioButtonSerial")
                     ->isChecked();
        if (to == "udp") {
            dialog->radioButtonUDP->click();
            dialog->editUDPHost->setText(program_ip);
            dialog->editUDPPort->setText(QString::number(port));
        } else if (to == "tcp") {
            dialog->radioButtonTCP->click();
            dialog->editTCPIP->setText(other_device_ip);
            dialog->editTCPPort->setText(QString::number(port));
        } else {
            dialog->radioButtonSerial->click();
            dialog->BoxSerialPort->setCurrentText(QString::fromLocal8Bit(other.value("PTY ")));
            dialog->BoxBaudRate->setCurrentText(QStringLiteral("38400"));
        }
        dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
        return true;
    };
    window.actionVerbindungsoptionen->trigger();
    catcher.handler = nullptr;
    QVERIFY(filled);
    QCOMPARE(catcher.titles(), QStringList{"Verbindungsoptionen"});

    QCOMPARE(window.cfg.data_input, to);
    QCOMPARE((QList<bool>{window.road.udp_active(), window.road.tcp_wanted(),
                          window.road.serial_active()}),
             (QList<bool>{to == "udp", to == "tcp", to == "serial"}));
    QCOMPARE(window.label_rx->text(), QStringLiteral("keine Daten"));
    QCOMPARE(window.label_mode->text(), QStringLiteral("keine Daten"));
    QCOMPARE(DisplayFixture::bars(window), QStringLiteral("TTTTTT"));
    if (to == "tcp")
        QCOMPARE(window.cfg.arguments,
                 window.cfg.arguments1 + " " + other_device_ip + " " + window.cfg.arguments2);

    if (to == "udp") {
        // The device address stays: the new stream must come from it.
        QVERIFY(other.start(other_args, device_ip));
    }
    QTRY_COMPARE_WITH_TIMEOUT(window.label_rx->text(), QStringLiteral("-55 dBm"), 5000);
    QTRY_COMPARE(window.label_mode->text(), QStringLiteral("HSPA+"));
    QCOMPARE(DisplayFixture::bars(window), QStringLiteral("GGGGGT"));
    if (from != "udp")
        QTRY_VERIFY(sim->has("DISCONNECTED"));
    QCOMPARE(bed->readFile("config.txt"), config);
}

void TestPelzanoSim::real_program_shows_the_device_data()
{
    values_reach_the_log_data();
}

// The real program on a screen of its own (Xvfb, no tray, so the window
// opens): with every panel switched on, the device's level paints three
// yellow bars and three yellow history cells, and the traffic arrows show
// the busy pictures.
void TestPelzanoSim::real_program_shows_the_device()
{
    QFETCH(QString, link);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed (scripts/install-deps installs it)");
    DisplayFixture::writePictures(*bed);
    QDir().mkpath(bed->filePath("settings/Brunsel"));
    QFile store(bed->filePath("settings/Brunsel/Pelzano.conf"));
    QVERIFY(store.open(QIODevice::WriteOnly));
    store.write("[General]\nshow_history=true\nshow_details=true\nshow_datarate=true\n"
                "show_gps=true\nshow_dr=true\n");
    store.close();

    QProcess screen;
    screen.start(xvfb,
                 {"-displayfd", "1", "-screen", "0", "640x800x24", "-nolisten", "tcp", "-ac"});
    QVERIFY(screen.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(screen.canReadLine(), 10000);
    const QString display = QLatin1Char(':') + QString::fromLatin1(screen.readLine().trimmed());

    const QStringList args = startSimulator(link);
    QVERIFY(!args.isEmpty());
    QProcess pelzano;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), bed->filePath("settings"));
    pelzano.setProcessEnvironment(env);
    pelzano.setWorkingDirectory(bed->path());
    pelzano.start(QStringLiteral(TARVOLIN_BIN_DIR "/pelzano"), args);
    QVERIFY(pelzano.waitForStarted());

    const QString shot_file = bed->filePath("screen.png");
    QImage shot;
    const auto count = [&shot](const QColor &colour) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixelColor(x, y) == colour;
        }
        return n;
    };
    const QColor yellow(255, 204, 0);
    const QColor busy_up = DisplayFixture::pictureColour(8);
    const QColor busy_down = DisplayFixture::pictureColour(11);
    const auto grab = [&] {
        QProcess grabber;
        grabber.setProcessEnvironment(env);
        grabber.start(QStringLiteral(TARVOLIN_BIN_DIR "/grab_screen"), {shot_file});
        grabber.waitForFinished(10000);
        shot = QImage(shot_file).convertToFormat(QImage::Format_RGB32);
        return !shot.isNull() && count(busy_up) > 0 && count(busy_down) > 0 && count(yellow) > 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(grab(), 20000);
    // The bars of band 3 and one cell per shown level; no other band's colour.
    QVERIFY(count(yellow) >= 3 * 3 * 10);
    QCOMPARE(count(QColor(255, 0, 0)), 0);
    QCOMPARE(count(QColor(85, 255, 0)), 0);
    QCOMPARE(count(busy_up), 16);
    QCOMPARE(count(busy_down), 16);
    QCOMPARE(sim->commands(), QList<QByteArray>());

    pelzano.terminate();
    QVERIFY(pelzano.waitForFinished(5000));
    screen.terminate();
    screen.waitForFinished(5000);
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
