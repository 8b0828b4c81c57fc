// The window against the device simulator's status cycle, over every link
// kind: what each panel shows and what the data file holds once the whole
// road (link, framing, queue, dispatcher, handlers) has carried the stream.

#include "displayfixture.h"
#include "simfixture.h"

#include <QCheckBox>
#include <QDate>
#include <QDial>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

using namespace DisplayFixture;
using namespace SimFixture;

namespace {

class Window : public KestrovaProbe
{
public:
    using KestrovaProbe::KestrovaProbe;

    // Everything received so far has been dispatched: the data paused long
    // enough for the look-ahead queue to hand out its last sentence.
    bool settled() const { return !road.flush_timer()->isActive() && !road.queue().hasWaiting(); }
    // All of `cycles` status cycles have gone through the handlers.
    bool received(int cycles) const { return history.size() == cycles && settled(); }
};

// The simulator's default cycle, as the panels show it.
QStringList expected_labels(int cycles)
{
    const Counters counters = intt_counters(cycles);
    return {
        // Signal and details.
        "label_rx=-71 dBm",
        QString::fromUtf8("label_temp=41 °C"),
        "label_state=REGISTERED",
        "label_mode=LTE",
        "label_cellid=3E8F12A",
        "label_batt=12.3 V",
        // Data rate: the bytes moved since the previous cycle.
        QStringLiteral("label_up_down=%1 / %2 Bytes")
            .arg(counters.up_delta)
            .arg(counters.down_delta),
        // GPS: the receiver's position replaces the static one of the cycle.
        "label_sat=8",
        QString::fromUtf8("label_gps1=47° 23' 27.4\" N"),
        QString::fromUtf8("label_gps2=8° 30' 7.4\" O"),
        // Dead reckoning.
        "label_cali1=98.50%",
        "label_cali2=97.20%",
        "label_cali3=95.00%",
        QString::fromUtf8("label_direction=Vorwärts"),
        "label_sensor1=Sensor:",
        "label_sensor=Status ok",
        // Mobile IP, IPsec, roaming.
        "label_mip_status=Connected",
        "label_mip_device=ppp0",
        "label_ipsec_status=verbunden",
        "label_net=\"Swisscom\"",
        "label_roaming=aus",
        "label_roaming1=",
        "label_roaming2=",
    };
}

QStringList shown_labels(const Window &window, const QStringList &expected)
{
    QStringList shown;
    for (const QString &line : expected) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        const auto *label = window.findChild<QLabel *>(name);
        shown << name + QLatin1Char('=') + (label ? label->text() : QStringLiteral("(missing)"));
    }
    return shown;
}

const QString ekf_page = QStringLiteral("Sensor Data:\n"
                                        "Temperature: 35.20 C\n"
                                        "Scale Factor Ticks: 0.0254 98.50%\n"
                                        "Scale Factor Gyro: 1.0021 97.20%\n"
                                        "Bias Gyro: 0.0013 95.00%\n"
                                        "Direction:Forward\n"
                                        "Sensor Failure:-\n"
                                        "Speed Ticks: 50\n"
                                        "Period:1000 [ms]");

// The data file after `cycles` default cycles; date and time are patterns.
QStringList expected_data_file(int cycles)
{
    const Counters counters = intt_counters(cycles);
    return {
        "# Kestrova Data File",
        "",
        "date00000000000000000000=\\d{4}-\\d{2}-\\d{2}",
        "time00000000000000000000=\\d{2}:\\d{2}:\\d{2}",
        "mode00000000000000000000=LTE",
        "signal000000000000000000=-71",
        "connection00000000000000=REGISTERED",
        "temperature0000000000000=41",
        "supply_voltage0000000000=12.3",
        QStringLiteral("data_upload0000000000000=%1").arg(counters.up),
        QStringLiteral("data_download00000000000=%1").arg(counters.down),
        "gps_satellites0000000000=8",
        "latitude0000000000000000=4723.4567,N",
        "longitude000000000000000=00830.1234,E",
        "gps_speed000000000000000=010.2",
        "gps_direction00000000000=054.7",
        "dead_reckoning0000000000=ON",
        "dr_direction000000000000=Forward",
        "dr_calibration_ticks0000=98.50%",
        "dr_calibration_gyro00000=97.20%",
        "dr_calibration_bias_gyro=95.00%",
        "gps_or_dr000000000000000=gps",
        "DIgn00000000000000000000=ON",
        "DIn100000000000000000000=OFF",
        "DIn200000000000000000000=OFF",
        "DIn300000000000000000000=OFF",
        "mobile_ip_status00000000=Connected",
        "mobile_ip_device00000000=ppp0",
        // Ticks per period and the speed from ticks, period and factor.
        "speed_ticks0000000000000=0.05",
        "speed_from_ticks00000000=7086.61",
        // The file ends with the last entry's line end.
        "",
    };
}

// The data file's lines with date and time replaced by the patterns they
// must match, so that one comparison shows every wrong line.
QStringList data_file_lines(const QByteArray &content)
{
    QStringList lines = QString::fromLatin1(content).split(QLatin1Char('\n'));
    const QList<std::pair<QString, QString>> stamps = {
        {"date00000000000000000000=", "\\d{4}-\\d{2}-\\d{2}"},
        {"time00000000000000000000=", "\\d{2}:\\d{2}:\\d{2}"}};
    for (QString &line : lines) {
        for (const auto &[key, pattern] : stamps) {
            if (line.startsWith(key) &&
                QRegularExpression(QRegularExpression::anchoredPattern(pattern))
                    .match(line.mid(key.size()))
                    .hasMatch())
                line = key + pattern;
        }
    }
    return lines;
}

} // namespace

class TestStatusEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void status_cycle_fills_every_panel_data();
    void status_cycle_fills_every_panel();
    void records_that_act_on_each_other_data();
    void records_that_act_on_each_other();
    void data_file_follows_the_stream();

private:
    // Starts the simulator for `kind` and writes the configuration that
    // points the window at it; the window is built by the caller.
    bool start_link(const QString &kind, Simulator &sim, const QStringList &extra_args,
                    const QByteArray &extra_keys = {});

    TestBed *bed = nullptr;
    Simulator *sim = nullptr;
    quint16 udp_port = 0;
};

void TestStatusEndToEnd::init()
{
    bed = new TestBed;
    writePictures(*bed);
    kestrova::tray_override = true;
    sim = new Simulator;
    udp_port = free_udp_port();
    QVERIFY(udp_port);
}

void TestStatusEndToEnd::cleanup()
{
    delete sim;
    sim = nullptr;
    kestrova::tray_override.reset();
    delete bed;
}

bool TestStatusEndToEnd::start_link(const QString &kind, Simulator &simulator,
                                    const QStringList &extra_args, const QByteArray &extra_keys)
{
    QByteArray keys = "data_input = " + kind.toLatin1() +
                      "\nudp_port = " + QByteArray::number(udp_port) + "\n" + extra_keys;
    QStringList args{"--link", kind, "--udp-port", QString::number(udp_port)};
    if (kind == "tcp") {
        const quint16 tcp_port = free_tcp_port();
        args << "--tcp-port" << QString::number(tcp_port);
        keys += "tcp_port = " + QByteArray::number(tcp_port) + "\n";
    }
    // The UDP stream is sent at once: the window binds first. TCP and the
    // serial line send only once the window has opened them.
    if (kind != "udp") {
        if (!simulator.start(args + extra_args))
            return false;
    }
    if (kind == "serial")
        keys += "serial_port = " + simulator.value("PTY ") + "\nbaud_rate = 38400\n";
    bed->writeConfig(TestBed::loopbackConfig(keys));
    return true;
}

void TestStatusEndToEnd::status_cycle_fills_every_panel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("serial") << "serial";
}

void TestStatusEndToEnd::status_cycle_fills_every_panel()
{
    QFETCH(QString, kind);
    constexpr int cycles = 3;
    const QStringList sim_args{"--rate", "200", "--cycles", QString::number(cycles)};
    QVERIFY(start_link(kind, *sim, sim_args));

    Window window(QStringList{"kestrova"});
    if (kind == "udp")
        QVERIFY(sim->start(QStringList{"--link", "udp", "--udp-port", QString::number(udp_port)} +
                           sim_args));
    QTRY_VERIFY_WITH_TIMEOUT(window.received(cycles), 10000);

    // The texts of every panel.
    const QStringList expected = expected_labels(cycles);
    QCOMPARE(shown_labels(window, expected), expected);
    // Device text is never read as markup.
    for (const QString &line : expected) {
        if (!line.endsWith(QLatin1Char('=')))
            QCOMPARE(window.findChild<QLabel *>(line.section('=', 0, 0))->textFormat(),
                     Qt::PlainText);
    }

    // Signal: -71 dBm lies in the third band, so do the bars, the tray
    // picture and every history column so far.
    QCOMPARE(bars(window), QStringLiteral("YYYTTT"));
    QCOMPARE(trayPicture(window), QStringLiteral("Icons/Icon3.png"));
    QCOMPARE(window.history, QList<int>(cycles, -71));
    for (int c = 0; c < cycles; ++c)
        QCOMPARE(column(window, c), QStringLiteral("TTYTTT"));
    // Columns without a level keep the form's look.
    QCOMPARE(column(window, cycles), QStringLiteral("------"));
    // The seconds since the last level run on once the stream has stopped.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+ Sekunden$"))
                .match(window.label_timer->text())
                .hasMatch());
    QTRY_VERIFY(window.sec >= 1);
    QCOMPARE(window.label_timer->text(), QString::number(window.sec) + QStringLiteral(" Sekunden"));

    // Both counters grew: both arrows busy.
    QCOMPARE(labelPicture(window.label_arr_up), QStringLiteral("data/Pfeilup_3.png"));
    QCOMPARE(labelPicture(window.label_arr_down), QStringLiteral("data/Pfeildown_3.png"));

    // GPS position in decimal degrees, from the receiver's sentence.
    QVERIFY(qAbs(window.lat_dec - (47 + 23.4567 / 60)) < 1e-9);
    QVERIFY(qAbs(window.long_dec - (8 + 30.1234 / 60)) < 1e-9);

    // Dead reckoning: one page per cycle, the sensor state in green.
    QVERIFY(window.dr_on);
    QCOMPARE(window.dr_page.text(), ekf_page);
    QCOMPARE(window.label_sensor->styleSheet(), QStringLiteral("QLabel {color : green; }"));

    // GPIO: the ignition is active (0 in the "IO" record, 1 in the reply to
    // the input query), the inputs are not; the analog dial.
    QCOMPARE((QList<bool>{window.gpio1->isChecked(), window.gpio2->isChecked(),
                          window.gpio3->isChecked()}),
             (QList<bool>{true, false, false}));
    QCOMPARE(window.gpio_analog->value(), 6593);

    // Roaming off: the button offers to switch it on.
    QVERIFY(window.ButtonRoaming->isEnabled());
    QCOMPARE(window.ButtonRoaming->text(), QStringLiteral("Roaming einschalten"));

    // The first status sentence asked for the WLAN devices.
    QTRY_VERIFY(sim->commands().contains("SHELL: wlan devs"));
}

void TestStatusEndToEnd::records_that_act_on_each_other_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("arrows");

    // Roaming starts: the warning comes once, however many records follow.
    QTest::newRow("roaming") << QByteArray("ROAMING.2=enabled\nROAMING.3=roaming\n"
                                           "ROAMING.4=22802\n")
                             << QStringList{"label_net=\"Sunrise\"", "label_roaming=ein",
                                            "label_roaming1=ROAMING", "label_roaming2=AKTIV!",
                                            "label_up_down=1500 / 6000 Bytes"}
                             << QStringList{QString::fromUtf8(
                                    "Roaming|Achtung:\nEs können hohe Roamingkosten anfallen")}
                             << QStringList{"data/Pfeilup_3.png", "data/Pfeildown_3.png"};
    // Without registration there is no network, and with roaming off the
    // growing counters moved nothing over it.
    QTest::newRow("deregistered") << QByteArray("MGSTC.2=DEREGISTERED\n")
                                  << QStringList{"label_state=DEREGISTERED",
                                                 "label_net=keine Verbindung", "label_roaming=aus",
                                                 "label_up_down=0 / 0 Bytes"}
                                  << QStringList{}
                                  << QStringList{"data/Pfeilup_1.png", "data/Pfeildown_1.png"};
    // Mobile IP over a WLAN network names the network in the WLAN panel.
    QTest::newRow("mobile ip over wlan")
        << QByteArray("MIP.2=wlan0(Depot)\nMIP.7=not_active\n")
        << QStringList{"label_mip_device=wlan0(Depot)", "label_mip_status=Connected",
                       QString::fromUtf8("label_wlan_status=verbunden über MobileIP"),
                       "label_wlan=Depot", "label_ipsec_status=nicht aktiv"}
        << QStringList{} << QStringList{"data/Pfeilup_3.png", "data/Pfeildown_3.png"};
}

void TestStatusEndToEnd::records_that_act_on_each_other()
{
    QFETCH(QByteArray, values);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, arrows);

    QFile file(bed->filePath("cycle.values"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(values);
    file.close();
    QVERIFY(start_link("udp", *sim, {}));
    BoxCatcher catcher;
    Window window(QStringList{"kestrova"});
    constexpr int cycles = 3;
    QVERIFY(sim->start({"--link", "udp", "--udp-port", QString::number(udp_port), "--rate", "200",
                        "--cycles", QString::number(cycles), "--values", file.fileName()}));
    QTRY_VERIFY_WITH_TIMEOUT(window.received(cycles), 10000);

    QCOMPARE(shown_labels(window, labels), labels);
    QStringList shown_boxes;
    for (const BoxCatcher::Box &box : std::as_const(catcher.boxes))
        shown_boxes << box.title + QLatin1Char('|') + box.text;
    QCOMPARE(shown_boxes, boxes);
    QCOMPARE((QStringList{labelPicture(window.label_arr_up), labelPicture(window.label_arr_down)}),
             arrows);
    if (!boxes.isEmpty()) {
        // The warning brought the window up and holds off the next one.
        QVERIFY(window.isVisible());
        QVERIFY(window.roaming_timer->isActive());
        QCOMPARE(window.label_roaming1->styleSheet(), QStringLiteral("QLabel {color : red; }"));
        QCOMPARE(window.ButtonRoaming->text(), QStringLiteral("Roaming ausschalten"));
    }
    // The data file still takes the counters as received.
    QCOMPARE(dfValue(window, 7), QString::number(intt_counters(cycles).up));
}

void TestStatusEndToEnd::data_file_follows_the_stream()
{
    {
        QSettings *settings = TestBed::settings();
        settings->setValue("df_status", true);
        settings->setValue("df_interval", 1);
        settings->sync();
    }
    QVERIFY(start_link("udp", *sim, {}));
    Window window(QStringList{"kestrova"});

    // Switched on in the settings: written at start, with no values yet.
    QStringList empty;
    for (const QString &line : expected_data_file(1)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        empty << (equals < 0 || line.startsWith("date") || line.startsWith("time")
                      ? line
                      : line.left(equals + 1));
    }
    QCOMPARE(data_file_lines(bed->readFile("kestrova.data")), empty);

    // Two cycles: the next rewrite holds their values.
    const QStringList args{"--link", "udp", "--udp-port", QString::number(udp_port),
                           "--rate", "200"};
    QVERIFY(sim->start(args + QStringList{"--cycles", "2"}));
    QTRY_VERIFY_WITH_TIMEOUT(window.received(2), 10000);
    const QByteArray upload_2 =
        "data_upload0000000000000=" + QByteArray::number(intt_counters(2).up);
    QTRY_VERIFY_WITH_TIMEOUT(bed->readFile("kestrova.data").contains(upload_2), 3000);
    QCOMPARE(data_file_lines(bed->readFile("kestrova.data")), expected_data_file(2));

    // The device restarts and sends three cycles: its counters moved on, and
    // the timer's next rewrite shows them.
    sim->stop();
    Simulator again;
    QVERIFY(again.start(args + QStringList{"--cycles", "3"}));
    QTRY_VERIFY_WITH_TIMEOUT(window.history.size() == 5 && window.settled(), 10000);
    const QByteArray upload_3 =
        "data_upload0000000000000=" + QByteArray::number(intt_counters(3).up);
    QTRY_VERIFY_WITH_TIMEOUT(bed->readFile("kestrova.data").contains(upload_3), 3000);
    QCOMPARE(data_file_lines(bed->readFile("kestrova.data")), expected_data_file(3));
}

QTEST_MAIN(TestStatusEndToEnd)
#include "tst_status_e2e.moc"
