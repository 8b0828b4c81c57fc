// The acceptance test in the window: the checks before it starts with their
// boxes, the request for the mounting position over TCP and its guard, the
// report from what the panels show, and its save.

#include "acceptancefixture.h"
#include "devicefixture.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace AcceptanceFixture;
using namespace DeviceFixture;

namespace {

// One cycle of the simulator's status stream, as it sends it by default.
const QStringList simulator_cycle{
    "$GPTXT,GGASTAT,47.390945,8.502057",
    "$GPGGA,101010.00,4723.4567,N,00830.1234,E,1,08,0.9,432.1,M,48.0,M,,",
    "$GPVTG,054.7,T,052.4,M,005.5,N,010.2,K,A",
    "$GPTXT,ADCA,12340,0,0,6593",
    "$GPTXT,INTT,ppp0,1000000,5000000",
    "$GPTXT,MGSTA,-71,99,41",
    "$GPTXT,MGSTC,REGISTERED",
    "$GPTXT,MCNTI,1,LTE",
    "$GPTXT,EKF,Sensor Data:",
    "$GPTXT,EKF,Temperature: 35.20 C",
    "$GPTXT,EKF,Scale Factor Ticks: 0.0254 98.50%",
    "$GPTXT,EKF,Scale Factor Gyro: 1.0021 97.20%",
    "$GPTXT,EKF,Bias Gyro: 0.0013 95.00%",
    "$GPTXT,EKF,Direction:Forward",
    "$GPTXT,EKF,Sensor Failure:-",
    "$GPTXT,EKF,Speed Ticks: 50",
    "$GPTXT,EKF,Period:1000 [ms]",
    "$GPTXT,IO,0,0,1,1,1",
    "$GPTXT,MIP,ppp0,Connected,10.8.0.23,10.64.12.7,3600,up",
    "$GPTXT,ROAMING,disabled,not roaming,22801",
    "$GPTXT,FXCTL,1,0,0,0,0",
    "$GPTXT,MGSMIA,228,01,3E8F12A,1B2C",
};

// The first line of every refusal box text; each reason below is appended to it.
const QString refused = QStringLiteral("Der Abnahmetest kann nicht durchgeführt werden\n");
// The reason given when there is no connected TCP link: a UDP link or a lost connection, and also
// when the guard runs out before the device answers.
const QString no_link = refused + QStringLiteral("Keine Verbindung zum Tarvolin vorhanden.");
// Records the file dialogs shown, with what they offer.
class FileDialogSpy : public QObject
{
public:
    // One file dialog as it was when it became visible; proposed holds the files selected at that
    // moment, so its first entry is the file name the dialog offers.
    struct Shown
    {
        QString caption;
        QStringList filters;
        QStringList proposed;
        QWidget *parent;
    };

    // The filter sits on the application, so every object's events pass through it; cleanup
    // deletes the spy, which takes it off again.
    FileDialogSpy() { qApp->installEventFilter(this); }
    QList<Shown> shown;

protected:
    // Only Show events are looked at, and the base class result is returned, so no event is ever
    // swallowed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // qobject_cast leaves out every widget that is not a file dialog; the parent is kept
            // so a test can check which window owns the dialog.
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                shown.append({dialog->windowTitle(), dialog->nameFilters(), dialog->selectedFiles(),
                              dialog->parentWidget()});
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Each test gets a fresh test bed, box catcher, dialog spy, simulated device and window from init,
// and cleanup deletes them in the reverse order.
class TestAcceptance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void preconditions_refuse_in_turn_data();
    void preconditions_refuse_in_turn();
    void report_from_the_status_cycle_data();
    void report_from_the_status_cycle();
    void rows_follow_what_the_handlers_show();
    void start_up_captions_are_read_as_their_words();
    void time_out_leaves_later_replies_to_the_panel();
    void starting_again_asks_again();
    void waiting_ends_with_the_link_data();
    void waiting_ends_with_the_link();
    void failed_save_says_so_data();
    void failed_save_says_so();

private:
    // Feeds status sentences to the window's analyzer directly, past the link.
    void feed(const QStringList &sentences);
    // Starts the acceptance test and answers its orientation request with the given positions.
    void run_test(const QByteArray &positions);
    // The boxes shown so far, each as "title|text|modal" or "title|text|non-modal".
    QStringList message_boxes() const;

    // Created in init and deleted in cleanup, so no state carries from one test to the next.
    WindowBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
    FileDialogSpy *files = nullptr;
    Device *device = nullptr;
    Window *window = nullptr;
};

// The config is written before the window is made, so the window comes up with a TCP link to this
// device's port and the device's UDP port already set.
void TestAcceptance::init()
{
    bed = new WindowBed;
    catcher = new BoxCatcher;
    files = new FileDialogSpy;
    device = new Device;
    // A port of 0 would mean the device is not listening, and every later step would fail.
    QVERIFY(device->tcpPort() != 0);
    bed->writeConfig(TestBed::loopbackConfig(
        "data_input = tcp\ntcp_port = " + QByteArray::number(device->tcpPort()) +
        "\nudp_port = " + QByteArray::number(device->udpPort()) + '\n'));
    window = new Window(QStringList{});
    window->show();
    // The test waits first for the connection, then for the ekfsettings command the window sends;
    // only after that are the startup commands complete and can be dropped.
    QTRY_VERIFY(window->road.tcp.socket()->state() == QAbstractSocket::ConnectedState);
    QTRY_VERIFY(device->commands().contains("FXCTL:ekfsettings"));
    // The WLAN devices are not this test's business.
    window->wlan_session.wlan_query = WlanQuery::Idle;
    // Drops the recorded commands, so later checks such as the exact command list in
    // report_from_the_status_cycle see only what the test itself caused.
    device->forget();
}

// The window goes before the device it is linked to, and the bed goes last, since its destructor
// resets the tray override.
void TestAcceptance::cleanup()
{
    delete window;
    delete device;
    delete files;
    delete catcher;
    delete bed;
}

// The panels change as each call returns, with no waiting on the link.
void TestAcceptance::feed(const QStringList &sentences)
{
    for (const QString &sentence : sentences)
        window->analyze_msg_new(sentence);
}

// Example: positions "2,2" make the device reply "GPTXT,SHELL,orientation,2,2"; before that the
// window must be in "waiting" with its guard timer running.
void TestAcceptance::run_test(const QByteArray &positions)
{
    window->actionAbnahmetest->trigger();
    QCOMPARE(window->ac_orientation, QStringLiteral("waiting"));
    QVERIFY(window->ac_timer->isActive());
    QTRY_VERIFY(device->commands().contains("SHELL: orientation"));
    device->reply({"GPTXT,SHELL,orientation," + positions, "GPTXT,NOOP"});
    // The report window appears only once the reply has been handled.
    QTRY_VERIFY(window->ac_widget->isVisible());
}

// Example: a refusal gives "Abnahmetest|Der Abnahmetest kann nicht ...|modal".
QStringList TestAcceptance::message_boxes() const
{
    QStringList shown;
    for (const BoxCatcher::Box &box : catcher->boxes) {
        // File dialogs are recorded without text.
        if (!box.text.isEmpty())
            shown << box.title + QLatin1Char('|') + box.text +
                         (box.modal ? QLatin1String("|modal") : QLatin1String("|non-modal"));
    }
    return shown;
}

// Each row sets the link, the sentences fed and the reason expected; a sentence added after the
// cycle replaces that cycle's value, so one row breaks one check.
void TestAcceptance::preconditions_refuse_in_turn_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("sentences");
    QTest::addColumn<QString>("reason");

    const QString data = refused + QStringLiteral("Die Datenverbindung ist ungenügend");
    const QString signal = refused + QStringLiteral("Die Signalstärke ist ungenügend");
    const QString gps = refused + QStringLiteral("Der GPS-Empfang ist ungenügend");

    // The link is checked first: a UDP link is refused even though the data flow.
    QTest::newRow("UDP link, data flowing") << "udp" << simulator_cycle << no_link;
    QTest::newRow("TCP connection lost") << "lost" << simulator_cycle << no_link;
    // With nothing received, the data check fails before signal and GPS are looked at.
    QTest::newRow("nothing received yet") << "tcp" << QStringList() << data;
    QTest::newRow("EDGE") << "tcp" << (simulator_cycle + QStringList{"$GPTXT,MCNTI,1,EDGE"})
                          << data;
    QTest::newRow("GSM") << "tcp" << (simulator_cycle + QStringList{"$GPTXT,MCNTI,1,GSM"}) << data;
    QTest::newRow("mode unknown") << "tcp" << (simulator_cycle + QStringList{"$GPTXT,MCNTI,1,"})
                                  << data;
    // The cycle's -71 passes while -81 and -80.5 are refused.
    QTest::newRow("signal one below the limit")
        << "tcp" << (simulator_cycle + QStringList{"$GPTXT,MGSTA,-81,99,41"}) << signal;
    QTest::newRow("signal half below the limit")
        << "tcp" << (simulator_cycle + QStringList{"$GPTXT,MGSTA,-80.5,99,41"}) << signal;
    // A positive level and a level that is no number are both refused like a weak one.
    QTest::newRow("signal positive")
        << "tcp" << (simulator_cycle + QStringList{"$GPTXT,MGSTA,5,99,41"}) << signal;
    QTest::newRow("signal no number")
        << "tcp" << (simulator_cycle + QStringList{"$GPTXT,MGSTA,abc,99,41"}) << signal;
    // Only the mode is known, so the data check passes and the signal check finds no level.
    QTest::newRow("signal never received") << "tcp" << QStringList{"$GPTXT,MCNTI,1,LTE"} << signal;
    // Satellites are counted but the position fields are empty, which fails the GPS check.
    QTest::newRow("satellites without position")
        << "tcp"
        << (simulator_cycle + QStringList{"$GPGGA,101011.00,,N,,E,1,05,0.9,432.1,M,48.0,M,,"})
        << gps;
}

void TestAcceptance::preconditions_refuse_in_turn()
{
    QFETCH(QString, link);
    QFETCH(QStringList, sentences);
    QFETCH(QString, reason);

    // The link is switched to UDP through the same call the connection dialog makes.
    if (link == QLatin1String("udp")) {
        window->change_udp(device_ip.toString(), link, program_ip.toString(), device->udpPort(), {},
                           {}, {});
        QVERIFY(window->road.udp_active());
    } else if (link == QLatin1String("lost")) {
        // Aborting the device's end of the connection stands for a link lost in use.
        device->peer()->abort();
        QTRY_VERIFY(window->road.tcp.socket()->state() != QAbstractSocket::ConnectedState);
    }
    feed(sentences);
    // Forgetting here means any command seen later came from the trigger.
    device->forget();

    window->actionAbnahmetest->trigger();
    // Exactly one box, modal, with the expected reason.
    QCOMPARE(message_boxes(), QStringList{QStringLiteral("Abnahmetest|") + reason + "|modal"});
    QVERIFY(!window->ac_timer->isActive());
    QVERIFY(window->ac_orientation.isEmpty());
    // Nothing was asked: a request would be on its way by now.
    QTest::qWait(200);
    QVERIFY(!device->commands().contains("SHELL: orientation"));

    // With the cause gone the test starts (only a TCP link can be cured here).
    if (link == QLatin1String("tcp")) {
        // A whole cycle replaces the bad values, so a second trigger starts the test.
        feed(simulator_cycle);
        window->actionAbnahmetest->trigger();
        QCOMPARE(window->ac_orientation, QStringLiteral("waiting"));
        // Still one box: the second start showed none.
        QCOMPARE(message_boxes().size(), 1);
    }
}

void TestAcceptance::report_from_the_status_cycle_data()
{
    // The name picks the expected fixtures, e.g. "abnahme_anzeige_dr_ein.txt" and
    // "abnahme_dr_ein.txt".
    QTest::addColumn<bool>("dr_on");
    QTest::addColumn<QString>("name");
    QTest::newRow("dead reckoning on") << true << "dr_ein";
    QTest::newRow("dead reckoning off") << false << "dr_aus";
}

void TestAcceptance::report_from_the_status_cycle()
{
    QFETCH(bool, dr_on);
    QFETCH(QString, name);

    feed(simulator_cycle);
    // A temperature of 0.00 turns dead reckoning off, as the comparison below checks.
    if (!dr_on)
        feed({"$GPTXT,EKF,Temperature: 0.00 C"});
    QCOMPARE(window->dr_on, dr_on);

    // Taken before the test so the report's time stamp can be bounded.
    const QDateTime from = QDateTime::currentDateTime();
    run_test("2,2");
    // The guard keeps its 20000 ms interval but is stopped once the answer came.
    QCOMPARE(window->ac_timer->interval(), 20000);
    QVERIFY(!window->ac_timer->isActive());
    QCOMPARE(window->ac_orientation, QStringLiteral("2,2"));
    // The reply made the report and did not open the orientation panel.
    QVERIFY(!window->ori_widget->isVisible());
    // The orientation request is the only command sent for the test.
    QCOMPARE(device->commands(), QList<QByteArray>{"SHELL: orientation"});

    const QString expected =
        QString::fromUtf8(fixture(QStringLiteral("abnahme_anzeige_%1.txt").arg(name)));
    // An empty fixture would make the comparison below meaningless, so it must hold text.
    QVERIFY(!expected.isEmpty());
    // The newline is added because the fixture ends with one.
    QCOMPARE(shown_report(*window, from) + QLatin1Char('\n'), expected);
    QVERIFY(window->ac_display->isReadOnly());

    // Beside the main window: right of it when it fits, else left.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const int w = window->ac_widget->width();
    const QPoint main = window->pos();
    // Example: window at x 100 and 800 wide, report 400 wide: right is 920; it goes there if 100 +
    // 800 + 400 = 1300 fits within the desktop's right edge less 40, otherwise at 100 - 20 - 400 =
    // -320. The fit check leaves out the 20 gap.
    const int right = main.x() + window->width() + 20;
    QCOMPARE(window->ac_widget->pos(),
             main.x() + window->width() + w <= desktop.x() + desktop.width() - 40
                 ? QPoint(right, main.y())
                 : QPoint(main.x() - 20 - w, main.y()));

    // Saving through the dialog the catcher answers with the bed's abnahme.txt.
    const QByteArray file =
        save_report(*window, *catcher, bed->filePath(QStringLiteral("abnahme.txt")), from);
    const QByteArray expected_file = fixture(QStringLiteral("abnahme_%1.txt").arg(name));
    QVERIFY(!expected_file.isEmpty());
    QCOMPARE(file, expected_file);
    // A successful save shows no box.
    QCOMPARE(message_boxes(), QStringList());
    // One file dialog, titled, filtered to text files, offering abnahme.txt and owned by the debug
    // widget.
    QCOMPARE(files->shown.size(), 1);
    QCOMPARE(files->shown.first().caption, QStringLiteral("Inhalt speichern"));
    QCOMPARE(files->shown.first().filters, QStringList{"Text (*.txt)"});
    QCOMPARE(QFileInfo(files->shown.first().proposed.value(0)).fileName(),
             QStringLiteral("abnahme.txt"));
    QCOMPARE(files->shown.first().parent, window->debug_widget);
}

void TestAcceptance::rows_follow_what_the_handlers_show()
{
    feed(simulator_cycle);
    // Each sentence changes one row: deregistered, a low voltage, ticks at 50 %, gyro at 49.9 %, a
    // gyro failure, and MIP over a WLAN device.
    feed({"$GPTXT,MGSTC,DEREGISTERED", "$GPTXT,ADCA,8449,0,0,6593",
          "$GPTXT,EKF,Scale Factor Ticks: 0.0254 50.00%",
          "$GPTXT,EKF,Scale Factor Gyro: 1.0021 49.90%", "$GPTXT,EKF,Sensor Failure:Gyro",
          // Mobile IP over a WLAN whose name holds a ":".
          "$GPTXT,MIP,wlan0(Netz:7),Connected,10.8.0.23,10.64.12.7,3600,not_active"});
    // The name is taken from inside the parentheses and keeps its colon: "wlan0(Netz:7)" gives
    // "Netz:7".
    QCOMPARE(window->label_wlan->text(), QStringLiteral("Netz:7"));
    run_test("3,4");

    const QStringList shown = window->ac_display->toPlainText().split(QLatin1Char('\n'));
    // Each row must appear word for word; percentages lose trailing zeros, so "50.00%" reads "50%"
    // and "49.90%" reads "49.9%", and 50 % is ok while 49.9 % fails.
    for (const char *row : {
             "Verbindung:\t\tDEREGISTERED\t\tfail",
             "Status:\t\tnicht aktiv\tnicht aktiv",
             "Status:\t\tConnected\t\tok",
             "Device:\t\twlan0(Netz:7)\t\tok",
             "Kalibrierte Lage vs Einbaulage:\t3,4\tfail",
             "Ticks:\t\t50% kalibriert\t\tok",
             "Gyro:\t\t49.9% kalibriert\t\tfail",
             "Bias Gyro:\t\t95% kalibriert\t\tok",
             "Sensor:\t\tGyro\t\tfail",
             "SSID:\t\tNetz:7\tok",
             "Status:\t\tverbunden über MobileIP\t\tok",
             "Status:\t\t8.4 V\t\tkritisch",
         })
        QVERIFY2(shown.contains(QString::fromUtf8(row)), row);

    // The saved rows keep their three columns.
    const QList<QByteArray> lines =
        save_report(*window, *catcher, bed->filePath(QStringLiteral("abnahme.txt"))).split('\n');
    // Each column is padded to 32 characters, e.g. "SSID:" is followed by 27 spaces.
    auto pad = [](const QByteArray &text) { return text.leftJustified(32, ' '); };
    QVERIFY(lines.contains(pad("SSID:") + pad("Netz:7") + "ok"));
    QVERIFY(lines.contains(pad("Device:") + pad("wlan0(Netz:7)") + "ok"));
    // The saved file holds the umlaut as a single Latin-1 byte, unlike the UTF-8 rows shown.
    QVERIFY(lines.contains(pad("Status:") +
                           pad("verbunden \xfc"
                               "ber MobileIP") +
                           "ok"));
    // The same number of lines as the fixture, so no row was added or lost.
    QCOMPARE(lines.size(), fixture(QStringLiteral("abnahme_dr_ein.txt")).split('\n').size());
}

void TestAcceptance::start_up_captions_are_read_as_their_words()
{
    // Mode and level only: the state, voltage and position labels still hold
    // the form's rich-text captions.
    feed({"$GPTXT,MCNTI,1,LTE", "$GPTXT,MGSTA,-71,99,41"});
    // The state label still holds the form's rich text, which the report must turn into words.
    QVERIFY(Qt::mightBeRichText(window->label_state->text()));
    run_test("2,2");

    const QString text = window->ac_display->toPlainText();
    // No tag leaks into the report.
    QVERIFY2(!text.contains(QLatin1Char('<')), qPrintable(text));
    const QStringList shown = text.split(QLatin1Char('\n'));
    // Each row without data reads "keine Daten" and fails.
    for (const char *row :
         {"Verbindung:\t\tkeine Daten\t\tfail", "Koordinaten:\t\tkeine Daten keine Daten\tfail",
          "Anzahl Satelliten:\tkeine Daten\t\tfail", "Ticks:\t\tkeine Daten\t\tfail",
          "Sensor:\t\tkeine Daten\t\tfail", "Status:\t\tkeine Daten V\t\tfail"})
        QVERIFY2(shown.contains(QString::fromUtf8(row)), row);
    const QByteArray file =
        save_report(*window, *catcher, bed->filePath(QStringLiteral("abnahme.txt")));
    QVERIFY(!file.contains('<'));
    // "Verbindung:" has 11 characters, padded to 32 gives 21 spaces; "keine Daten" has 11 too, so
    // 21 more.
    QVERIFY(file.contains("Verbindung:" + QByteArray(21, ' ') + "keine Daten" +
                          QByteArray(21, ' ') + "fail\n"));
}

void TestAcceptance::time_out_leaves_later_replies_to_the_panel()
{
    feed(simulator_cycle);
    // A 50 ms guard runs out long before the device answers.
    window->ac_guard_interval = 50;
    // The box stays open, as a user may leave it.
    catcher->handler = [](QWidget *) { return true; };
    window->actionAbnahmetest->trigger();
    QCOMPARE(window->ac_timer->interval(), 50);
    // On time-out the box gives the no-link reason and is non-modal.
    QTRY_COMPARE(message_boxes(), QStringList{"Abnahmetest|" + no_link + "|non-modal"});
    // The waiting state is cleared, so a late answer is not taken as the test's.
    QVERIFY(window->ac_orientation.isEmpty());

    // The status road runs on behind the box.
    QCOMPARE(catcher->openStatusBoxes().size(), 1);
    // The new level must reach the panel as "-75 dBm" while the box is open.
    device->reply({"GPTXT,MGSTA,-75,99,41", "GPTXT,NOOP"});
    QTRY_COMPARE(window->label_rx->text(), QStringLiteral("-75 dBm"));

    // The late answer goes to the orientation panel; no report, no box more.
    device->reply({"GPTXT,SHELL,orientation,1,3", "GPTXT,NOOP"});
    QTRY_VERIFY(window->ori_widget->isVisible());
    QVERIFY(!window->ac_widget->isVisible());
    QVERIFY(window->ac_display->toPlainText().isEmpty());
    QVERIFY(window->ac_orientation.isEmpty());
    QCOMPARE(message_boxes().size(), 1);
    // Closes the box left open.
    catcher->answerStatusBoxes();

    // Saving without a report writes nothing.
    catcher->handler = {};
    catcher->fileAnswer = bed->filePath(QStringLiteral("abnahme.txt"));
    window->save_ac->click();
    QVERIFY(!QFile::exists(bed->filePath(QStringLiteral("abnahme.txt"))));
    // The second box says no file was made.
    QCOMPARE(message_boxes().value(1),
             QStringLiteral("Abnahmeprotokoll|Keine Datei erstellt|modal"));
}

void TestAcceptance::starting_again_asks_again()
{
    feed(simulator_cycle);
    // A long guard, so it cannot run out during the test.
    window->ac_guard_interval = 60000;
    window->actionAbnahmetest->trigger();
    // The timer is set to 100000 ms so the second trigger can be seen to set its own interval
    // again.
    window->ac_timer->start(100000);
    window->actionAbnahmetest->trigger();
    // The guard starts over (a coarse timer may run late by 5 %).
    QCOMPARE(window->ac_timer->interval(), 60000);
    // 60000 ms plus 5 % is 63000 ms.
    QVERIFY(window->ac_timer->remainingTime() <= 63000);
    // Each start sends its own request.
    QTRY_COMPARE(device->commands().count("SHELL: orientation"), 2);

    // One answer makes one report; a second one goes to the panel.
    device->reply({"GPTXT,SHELL,orientation,2,2", "GPTXT,NOOP"});
    QTRY_VERIFY(window->ac_widget->isVisible());
    device->reply({"GPTXT,SHELL,orientation,1,1", "GPTXT,NOOP"});
    QTRY_VERIFY(window->ori_widget->isVisible());
    // The first answer stays the report's; the second does not replace it.
    QCOMPARE(window->ac_orientation, QStringLiteral("2,2"));
    QVERIFY(!window->ac_timer->isActive());
    QCOMPARE(message_boxes(), QStringList());
}

void TestAcceptance::waiting_ends_with_the_link_data()
{
    QTest::addColumn<QString>("change");
    // Each row ends the link the request went over in another way.
    QTest::newRow("demo starts") << "demo";
    QTest::newRow("link switched to udp") << "udp";
    QTest::newRow("tcp link set up again") << "tcp";
    QTest::newRow("link switched to serial") << "serial";
}

// A test waiting for the mounting position stops waiting, without its box,
// once the link it asked over is gone: what another link brings goes to the
// orientation panel, and what the demo plays answers nothing.
void TestAcceptance::waiting_ends_with_the_link()
{
    QFETCH(QString, change);
    feed(simulator_cycle);
    window->actionAbnahmetest->trigger();
    QCOMPARE(window->ac_orientation, QStringLiteral("waiting"));
    QTRY_VERIFY(device->commands().contains("SHELL: orientation"));

    const QByteArray reply = "GPTXT,SHELL,orientation,1,3";
    if (change == QLatin1String("demo")) {
        // The log holds the orientation reply and then a cell record, each with a time stamp, and
        // ends with the end-of-data marker the demo plays up to.
        QFile log(bed->filePath(QStringLiteral("Kestrova_log.txt")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        const QByteArray stamp = "01.01.2024 10:00:01 ";
        log.write(stamp + sentence(reply).trimmed() + '\n' + stamp +
                  sentence("GPTXT,MGSMIA,228,01,3E8F12A,1B2C").trimmed() +
                  "\n\n\r***end of data***\n\r");
        log.close();
        window->cfg.demo_rate = 100000;
        window->actionDemo->trigger();
        QVERIFY(window->demo);
    } else {
        if (change == QLatin1String("udp")) {
            window->change_udp(device_ip.toString(), change, program_ip.toString(),
                               device->udpPort(), {}, {}, {});
        } else if (change == QLatin1String("tcp")) {
            window->change_tcp(change, device_ip.toString(), device->tcpPort(), {}, {});
            // A second connection to the device shows the link was set up again.
            QTRY_COMPARE(device->peers.size(), 2);
            QTRY_COMPARE(window->road.tcp.socket()->state(), QAbstractSocket::ConnectedState);
        } else {
            // The port cannot open; its box is the only one.
            window->change_serial(device_ip.toString(), change,
                                  QStringLiteral("/nonexistent/ttyTarvolin"),
                                  QStringLiteral("38400"));
        }
        // Set idle again after the link change, as in init.
        window->wlan_session.wlan_query = WlanQuery::Idle;
        // The reply comes the way of the new link: fed directly for serial, whose port cannot
        // open, as a datagram for UDP, and on the new connection for TCP.
        if (change == QLatin1String("serial"))
            feed({QLatin1Char('$') + QString::fromLatin1(reply)});
        else if (change == QLatin1String("udp"))
            device->send(sentence(reply) + sentence("GPTXT,NOOP"));
        else
            device->reply({reply, "GPTXT,NOOP"});
    }
    if (change == QLatin1String("demo")) {
        // The block's last record shows once the block has been played.
        QTRY_COMPARE(window->label_cellid->text(), QStringLiteral("3E8F12A"));
        // The played orientation reply opens nothing.
        QVERIFY(!window->ori_widget->isVisible());
    } else {
        QTRY_VERIFY(window->ori_widget->isVisible());
    }
    // Waiting is over: no guard, no state, no report.
    QVERIFY(!window->ac_timer->isActive());
    QVERIFY(window->ac_orientation.isEmpty());
    QVERIFY(!window->ac_widget->isVisible());
    QVERIFY(window->ac_display->toPlainText().isEmpty());
    // No box from the acceptance test is among those shown.
    for (const QString &box : message_boxes())
        QVERIFY2(!box.startsWith(QLatin1String("Abnahmetest|")), qPrintable(box));
}

// A full disk is tested with the other writers (tst_fulldisk).
void TestAcceptance::failed_save_says_so_data()
{
    QTest::addColumn<QString>("answer");
    // A folder that is missing, a path through a file, and a cancelled dialog.
    QTest::newRow("folder missing") << "fehlt/abnahme.txt";
    QTest::newRow("folder is a file") << "bericht.txt/abnahme.txt";
    QTest::newRow("dialog cancelled") << "";
}

void TestAcceptance::failed_save_says_so()
{
    QFETCH(QString, answer);

    {
        // The old file must stay as it was, though the second row uses it as a folder.
        QFile file(bed->filePath(QStringLiteral("bericht.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("alter Bericht\n");
    }
    feed(simulator_cycle);
    run_test("2,2");
    // Cleared so the save's message is the only text left.
    window->debug_window->clear();
    // An empty answer stays empty, which cancels the dialog, instead of becoming the bed's folder.
    catcher->fileAnswer = answer.isEmpty() ? answer : bed->filePath(answer);
    window->save_ac->click();

    QCOMPARE(message_boxes(), QStringList{"Abnahmeprotokoll|Keine Datei erstellt|modal"});
    QCOMPARE(window->debugText(), QStringLiteral("Inhalt wurde nicht gespeichert"));
    QCOMPARE(bed->readFile(QStringLiteral("bericht.txt")), QByteArray("alter Bericht\n"));
    // A failed save creates no folder.
    QVERIFY(!QFile::exists(bed->filePath(QStringLiteral("fehlt"))));
}

QTEST_MAIN(TestAcceptance)
#include "tst_acceptance.moc"
