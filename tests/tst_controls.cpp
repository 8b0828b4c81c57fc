/*
 * Tests the window's one-command controls against a loopback Device fixture. Each test uses
 * open_window to write a config that points the chosen link (udp, tcp, serial or none) at the
 * Device's ports. Most then call pass_link_setup, which waits out the link's opening traffic and
 * clears everything the Device recorded. The tests then click controls and compare the bytes the
 * Device received, the window's debug text or the boxes BoxCatcher recorded. Window lifts some
 * kestrova members into public reach and feeds status sentences straight into the parser through
 * dispatch, without going over the link.
 */
#include "devicefixture.h"
#include "testbed.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

using namespace DeviceFixture;

namespace {

// The using-declarations let tests shorten the guard intervals, set demo mode and call
// activate_roaming directly, none of which the form's widgets reach.
class Window : public KestrovaProbe
{
public:
    using kestrova::activate_roaming;
    using kestrova::demo;
    using kestrova::reboot_guard_interval;
    using kestrova::roam_onoff_interval;
    using KestrovaProbe::KestrovaProbe;

    // Hands a sentence to analyze_msg_new as though it had arrived on the link, so a test controls
    // exactly which status record the window sees and when.
    void dispatch(const char *sentence) { analyze_msg_new(QString::fromLatin1(sentence)); }
};

} // namespace

// The one-command controls: output, input refresh, roaming switch, reboot
// and the command console, against a device on loopback.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commands_leave_by_the_link_data();
    void commands_leave_by_the_link();
    void restored_output_sends_nothing();
    void unsent_command_is_reported();
    void unsent_commands_change_nothing_data();
    void unsent_commands_change_nothing();
    void roaming_switch_outlasts_the_devices_reports();
    void roaming_button_with_another_text_does_nothing();
    void reboot_without_reply_is_reported_once();
    void reboot_reply_stops_the_guard();
    void reboot_boxes_never_stack();
    void console_needs_fennrixctrl_and_extended_mode_data();
    void console_needs_fennrixctrl_and_extended_mode();

private:
    // A window whose configured link leads to `device`.
    Window *open_window(const QByteArray &kind, const QByteArray &extra_keys = {});
    // Waits for what the link set-up and the first status sentence send (a
    // roaming record, which enables the roaming button), then forgets it.
    void pass_link_setup(const QByteArray &kind);

    WindowBed *bed = nullptr;
    Device *device = nullptr;
    quint16 tcp_port = 0;
    Window *window = nullptr;
    BoxCatcher *catcher = nullptr;
};

// Each test gets a fresh bed, device and catcher; the window is made later by open_window, because
// its config depends on the row.
void TestControls::init()
{
    bed = new WindowBed(false);
    device = new Device;
    // A zero port would put a meaningless udp_port into every config written later.
    QVERIFY(device->udpPort() != 0);
    // Captured once, so every config in the test names this port, including after a test closes
    // the device's server.
    tcp_port = device->tcpPort();
    catcher = new BoxCatcher;
}

void TestControls::cleanup()
{
    // Tests that never open a window leave it null, where delete does nothing; nulling it keeps
    // the next test's cleanup from deleting the same window again, since init does not reset it.
    delete window;
    window = nullptr;
    delete catcher;
    delete device;
    delete bed;
}

Window *TestControls::open_window(const QByteArray &kind, const QByteArray &extra_keys)
{
    // The serial port names a path that does not exist, so the serial row meets an open failure;
    // extra_keys comes last, for example "fennrixctrl = yes".
    bed->writeConfig(TestBed::loopbackConfig(
        "data_input = " + kind + "\nudp_port = " + QByteArray::number(device->udpPort()) +
        "\ntcp_port = " + QByteArray::number(tcp_port) +
        "\nserial_port = /nonexistent/ttyTarvolin\n" + extra_keys));
    // Kept in the member so cleanup owns and deletes it.
    window = new Window(QStringList{});
    return window;
}

void TestControls::pass_link_setup(const QByteArray &kind)
{
    // What the opening sends depends on the link: TCP only the settings request, UDP the input
    // query and then the settings request.
    if (kind == "tcp") {
        QTRY_COMPARE(device->tcpText(), QByteArray("FXCTL:ekfsettings"));
    } else if (kind == "udp") {
        QTRY_COMPARE(device->datagrams, (QList<QByteArray>{"FXCTL:gpi", "FXCTL:ekfsettings"}));
    } else {
        // The pretend port cannot be opened; that is told, nothing else.
        QTRY_COMPARE(catcher->titles(), QStringList{"Fehler"});
    }
    // A disabled-roaming record, which enables the roaming button with the text "Roaming
    // einschalten" and, as the first status sentence, makes the window ask for the WLAN devices.
    window->dispatch("$GPTXT,ROAMING,disabled,not roaming,22801");
    if (kind == "tcp")
        QTRY_VERIFY(device->tcpText().endsWith("SHELL: wlan devs"));
    else
        QTRY_COMPARE(device->datagrams.value(device->datagrams.size() - 1),
                     QByteArray("SHELL: wlan devs"));
    // All three records are emptied together so that later comparisons count only what the test
    // itself causes.
    device->received.clear();
    device->datagrams.clear();
    device->senders.clear();
}

void TestControls::commands_leave_by_the_link_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("udp") << QByteArray("udp");
    QTest::newRow("tcp") << QByteArray("tcp");
    // The serial line never carries commands: they leave as datagrams.
    QTest::newRow("serial") << QByteArray("serial");
}

void TestControls::commands_leave_by_the_link()
{
    QFETCH(QByteArray, kind);
    open_window(kind);
    pass_link_setup(kind);
    QCOMPARE(window->ButtonRoaming->text(), QStringLiteral("Roaming einschalten"));

    // Two clicks toggle the output on and then off, giving out_on followed by out_off.
    window->gpo->click();
    window->gpo->click();
    window->ButtonRefresh->click();
    window->ButtonRoaming->click();
    window->actionReboot->trigger();
    window->CommandEdit->setText(QStringLiteral("SHELL: wlan devs"));
    window->ButtonCommand->click();
    QVERIFY(window->CommandEdit->text().isEmpty());
    // An empty text is no command.
    window->ButtonCommand->click();
    // Typed text leaves as Latin-1, nothing added.
    window->CommandEdit->setText(QStringLiteral("SHELL: echo Grüße "));
    window->ButtonCommand->click();

    // The literal is split after the \xdf escape so that the following e is not read as a further
    // hex digit of that escape.
    const QList<QByteArray> expected = {"FXCTL:out_on",
                                        "FXCTL:out_off",
                                        "FXCTL:gpi",
                                        "SHELL: roaming enable",
                                        "SHELL: reboot",
                                        "SHELL: wlan devs",
                                        "SHELL: echo Gr\xfc\xdf"
                                        "e "};
    // TCP is a byte stream, so the order and separation of commands show only as separate chunks
    // with arrival times.
    if (kind == "tcp") {
        // One write each, at least the command gap apart, so that the
        // device can tell them apart.
        QTRY_COMPARE_WITH_TIMEOUT(device->received.size(), expected.size(), 5000);
        QList<QByteArray> writes;
        for (const Device::Chunk &chunk : std::as_const(device->received))
            writes << chunk.data;
        QCOMPARE(writes, expected);
        // Starts at 1 and compares each chunk with the one before it; the failure message carries
        // the measured gap in milliseconds.
        for (qsizetype i = 1; i < device->received.size(); ++i) {
            const qint64 gap = device->received[i].at - device->received[i - 1].at;
            QVERIFY2(gap >= 140, QByteArray::number(gap));
        }
        // Over TCP nothing may fall back to datagrams.
        QVERIFY(device->datagrams.isEmpty());
    } else {
        // The serial row ends here too, since its commands leave as datagrams.
        QTRY_COMPARE(device->datagrams.size(), expected.size());
        QCOMPARE(device->datagrams, expected);
        // Over UDP from the bound status socket, else from the second one.
        const QString status_socket =
            program_ip.toString() + QLatin1Char(':') + QString::number(device->udpPort());
        // Every sender is checked: in the udp row all must be the status socket's address, and in
        // the serial row none may be.
        for (const QString &sender : std::as_const(device->senders))
            QCOMPARE(sender == status_socket, kind == "udp");
    }
}

void TestControls::restored_output_sends_nothing()
{
    // The saved output state is written before the window opens, so the window restores the
    // checkbox from it.
    TestBed::settings()->setValue("gpo_checked", true);
    TestBed::settings()->sync();
    open_window("udp");
    QVERIFY(window->gpo->isChecked());
    // Datagrams on loopback keep their order: had the restore sent anything,
    // it would stand before the refresh.
    window->ButtonRefresh->click();
    // Three datagrams: the two sent while the link opens, then the refresh, with no out_on between
    // them.
    QTRY_COMPARE(device->datagrams.size(), 3);
    QCOMPARE(device->datagrams, (QList<QByteArray>{"FXCTL:gpi", "FXCTL:ekfsettings", "FXCTL:gpi"}));

    window->gpo->click();
    QTRY_COMPARE(device->datagrams.value(3), QByteArray("FXCTL:out_off"));
    // Quitting stores the unchecked state, so the next start would restore it off.
    window->quit_event();
    QCOMPARE(TestBed::settings()->value("gpo_checked").toBool(), false);
}

void TestControls::unsent_command_is_reported()
{
    // TCP chosen, but the device does not listen: nothing is connected.
    device->server.close();
    // Server closed first, so the TCP link never connects and every command fails with a reason.
    open_window("tcp");
    // The config still names the port, so the failure comes from the missing connection and not
    // from a missing port.
    QCOMPARE(window->cfg.tcp_port, int(tcp_port));
    window->CommandEdit->setText(QStringLiteral("SHELL: wlan set wlan0 1 psk \"geheim\""));
    window->ButtonCommand->click();
    // The output command is reported with its reason in parentheses, and the console command is
    // reported with its quoted secret masked.
    window->gpo->click();
    const QString text = window->debugText();
    QVERIFY2(text.contains(QStringLiteral("Befehl konnte nicht gesendet werden: FXCTL:out_on "
                                          "(keine TCP Verbindung)")),
             qPrintable(text));
    // A credential typed into the console is not echoed either.
    QVERIFY(text.contains(QStringLiteral("wlan set wlan0 1 psk ***")));
    QVERIFY(!text.contains(QStringLiteral("geheim")));
}

void TestControls::unsent_commands_change_nothing_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("why");
    // Three ways to fail: demo mode set after a normal set-up, TCP with nothing listening, and UDP
    // with the status port already taken.
    QTest::newRow("demo") << QByteArray("demo")
                          << QStringLiteral("Demo Modus: Befehl nicht gesendet: ");
    QTest::newRow("tcp not connected")
        << QByteArray("tcp") << QStringLiteral("Befehl konnte nicht gesendet werden: ");
    QTest::newRow("udp port taken")
        << QByteArray("udp taken") << QStringLiteral("Befehl konnte nicht gesendet werden: ");
}

// A command that could not leave leaves the display as it was: only the
// debug window says so.
void TestControls::unsent_commands_change_nothing()
{
    QFETCH(QByteArray, kind);
    QFETCH(QString, why);
    // Declared outside the branch so that, in the taken-port row, it holds the port for the whole
    // test.
    QUdpSocket squatter;
    if (kind == "demo") {
        open_window("udp");
        pass_link_setup("udp");
        window->demo = true;
    } else if (kind == "tcp") {
        device->server.close();
        open_window("tcp");
    } else {
        // DontShareAddress keeps the window from binding the same port, so its UDP socket cannot
        // send.
        QVERIFY(squatter.bind(program_ip, device->udpPort(), QAbstractSocket::DontShareAddress));
        open_window("udp");
    }
    // Dispatched directly, because the failing links carry no records, yet the roaming button must
    // be enabled for its click to try sending.
    window->dispatch("$GPTXT,ROAMING,disabled,not roaming,22801");
    QVERIFY(window->ButtonRoaming->isEnabled());
    // A baseline, because the TCP row's opening request may already have been reported with the
    // same wording.
    const int sent_before = window->debugText().count(why);

    window->ButtonRoaming->click();
    window->gpo->click();
    window->actionReboot->trigger();
    window->CommandEdit->setText(QStringLiteral("SHELL: wlan devs"));
    window->ButtonCommand->click();
    window->ButtonWLAN->click();

    QCOMPARE(window->label_roaming->text(), QStringLiteral("aus"));
    QCOMPARE(window->ButtonRoaming->text(), QStringLiteral("Roaming einschalten"));
    QVERIFY(!window->roam_onoff_timer->isActive());
    QVERIFY(!window->gpo->isChecked());
    QVERIFY(!window->reboot_timer->isActive());
    QVERIFY(window->ButtonWLAN->isEnabled());
    QCOMPARE(window->ButtonWLAN->text(), QStringLiteral("WLAN suchen"));
    QVERIFY(!window->wlan_session.wlan_search_timer.isActive());
    // Still there, to be sent once the link is back.
    QCOMPARE(window->CommandEdit->text(), QStringLiteral("SHELL: wlan devs"));
    const QString text = window->debugText();
    // Five clicks, five reports: roaming, output, reboot, console and WLAN search each fail once
    // and change nothing shown.
    QCOMPARE(text.count(why) - sent_before, 5);
    for (const char *command :
         {"SHELL: roaming enable", "FXCTL:out_on", "SHELL: reboot", "SHELL: wlan devs"})
        QVERIFY2(text.contains(why + QLatin1String(command)), command);
    QCOMPARE(catcher->boxes.size(), 0);
    // Gives any stray datagram or TCP write time to arrive before the Device's records are checked
    // as empty.
    QTest::qWait(100);
    QCOMPARE(device->datagrams, QList<QByteArray>{});
    QCOMPARE(device->tcpText(), QByteArray());
}

void TestControls::roaming_switch_outlasts_the_devices_reports()
{
    open_window("udp");
    pass_link_setup("udp");
    window->dispatch("$GPTXT,ROAMING,enabled,not roaming,22801");
    QVERIFY(window->ButtonRoaming->isEnabled());
    QCOMPARE(window->label_roaming->text(), QStringLiteral("ein"));
    QCOMPARE(window->ButtonRoaming->text(), QStringLiteral("Roaming ausschalten"));

    // Switched off: shown at once, and the device's older reports do not
    // switch it back while the guard runs.
    window->ButtonRoaming->click();
    QCOMPARE(window->label_roaming->text(), QStringLiteral("aus"));
    QCOMPARE(window->ButtonRoaming->text(), QStringLiteral("Roaming einschalten"));
    QVERIFY(window->roam_onoff_timer->isActive());
    // The guard lasts ten seconds, during which device reports do not overwrite the state the user
    // chose.
    QCOMPARE(window->roam_onoff_timer->interval(), 10000);
    // Both the older enabled report and a starting report are ignored while the guard runs.
    window->dispatch("$GPTXT,ROAMING,enabled,not roaming,22801");
    window->dispatch("$GPTXT,ROAMING,starting,not roaming,22801");
    QCOMPARE(window->label_roaming->text(), QStringLiteral("aus"));
    QCOMPARE(window->ButtonRoaming->text(), QStringLiteral("Roaming einschalten"));
    QVERIFY(window->ButtonRoaming->isEnabled());

    // A second click switches back and starts the guard anew.
    window->roam_onoff_interval = 50;
    window->ButtonRoaming->click();
    QCOMPARE(window->label_roaming->text(), QStringLiteral("ein"));
    QCOMPARE(window->ButtonRoaming->text(), QStringLiteral("Roaming ausschalten"));
    // Both commands reach the device in click order, though the guard hides the device's reports.
    QTRY_COMPARE(device->datagrams,
                 (QList<QByteArray>{"SHELL: roaming disable", "SHELL: roaming enable"}));

    // Once the guard has run out, the device's state is shown again.
    QTRY_VERIFY(!window->roam_onoff_timer->isActive());
    window->dispatch("$GPTXT,ROAMING,disabled,not roaming,22801");
    QCOMPARE(window->label_roaming->text(), QStringLiteral("aus"));
    QCOMPARE(window->ButtonRoaming->text(), QStringLiteral("Roaming einschalten"));
}

// With a button text that is neither switching label, activate_roaming sends nothing and leaves
// the label as it was.
void TestControls::roaming_button_with_another_text_does_nothing()
{
    open_window("udp");
    pass_link_setup("udp");
    window->ButtonRoaming->setText(QStringLiteral("Roaming"));
    window->label_roaming->setText(QStringLiteral("unbekannt"));
    window->activate_roaming();
    window->ButtonRefresh->click();
    // Datagrams keep their order on loopback, so a lone gpi from the refresh proves no roaming
    // command left before it.
    QTRY_COMPARE(device->datagrams, QList<QByteArray>{"FXCTL:gpi"});
    QVERIFY(!window->roam_onoff_timer->isActive());
    QCOMPARE(window->label_roaming->text(), QStringLiteral("unbekannt"));
}

namespace {

// Written as title|text, the form in which shown() reports each box.
const QString reboot_failed = QStringLiteral(
    "Reboot|Der Reboot kann nicht durchgeführt werden\nKeine Verbindung zum Tarvolin vorhanden.");
const QString rebooting = QStringLiteral(
    "Reboot|Reboot vom Gerät wird durchgeführt.\nDie Verbindung wurde unterbrochen und wird bei "
    "erfolgreichem Neustart automatisch wieder hergestellt.");

// Joins each caught box's title and text with '|' so whole boxes compare as single strings.
QStringList shown(const BoxCatcher &catcher)
{
    QStringList result;
    for (const BoxCatcher::Box &box : catcher.boxes)
        result << box.title + QLatin1Char('|') + box.text;
    return result;
}

} // namespace

void TestControls::reboot_without_reply_is_reported_once()
{
    open_window("udp");
    pass_link_setup("udp");
    QCOMPARE(window->reboot_guard_interval, 15000);
    // Shortened from the fifteen-second default so the guard runs out within the test's wait.
    window->reboot_guard_interval = 100;
    window->actionReboot->trigger();
    QVERIFY(window->reboot_timer->isActive());
    QVERIFY(window->reboot_timer->isSingleShot());
    QTRY_COMPARE(device->datagrams, QList<QByteArray>{"SHELL: reboot"});
    // The guard fires once with no reply, shows one failure box and stops, since the timer is
    // single-shot.
    QTRY_COMPARE(shown(*catcher), QStringList{reboot_failed});
    QVERIFY(!window->reboot_timer->isActive());

    // A second request starts the guard anew.
    window->actionReboot->trigger();
    QTRY_COMPARE(shown(*catcher), (QStringList{reboot_failed, reboot_failed}));
    QCOMPARE(device->datagrams, (QList<QByteArray>{"SHELL: reboot", "SHELL: reboot"}));
}

void TestControls::reboot_reply_stops_the_guard()
{
    open_window("udp");
    pass_link_setup("udp");
    window->actionReboot->trigger();
    QTRY_COMPARE(device->datagrams, QList<QByteArray>{"SHELL: reboot"});
    // A device reboot notice arriving while the guard runs.
    device->send(sentence("GPTXT,SHELL,REBOOT,rebooting"));
    QTRY_COMPARE(shown(*catcher), QStringList{rebooting});
    QVERIFY(!window->reboot_timer->isActive());
}

void TestControls::reboot_boxes_never_stack()
{
    open_window("udp");
    pass_link_setup("udp");
    // The user leaves every box open.
    catcher->handler = [](QWidget *widget) { return !widget->isModal(); };
    window->reboot_guard_interval = 50;
    window->actionReboot->trigger();
    QTRY_COMPARE(shown(*catcher), QStringList{reboot_failed});
    // The first failure box is still open, so the second request's guard runs out without a second
    // box.
    window->actionReboot->trigger();
    QTRY_VERIFY(!window->reboot_timer->isActive());

    // The device answers a late request, more than once; the displays go on
    // behind the boxes.
    window->actionReboot->trigger();
    // Two reboot notices with position sentences between them; the satellite label shows the count
    // as a number, 05 becoming 5, so parsing goes on behind the open boxes.
    for (const QByteArray count : {"05", "06"}) {
        device->send(sentence("GPTXT,SHELL,REBOOT,rebooting"));
        device->send(
            sentence("GPGGA,101010.00,5030.1234,N,00820.5678,E,1," + count + ",1.2,100.0,M,,,,"));
        QTRY_COMPARE(window->label_sat->text(), QString::number(count.toInt()));
    }
    // Only one rebooting box despite two notices, next to the still-open failure box.
    QCOMPARE(shown(*catcher), (QStringList{reboot_failed, rebooting}));
    QCOMPARE(catcher->openStatusBoxes().size(), 2);
    QVERIFY(!window->reboot_timer->isActive());

    // Once closed, a new failure is told again.
    catcher->answerStatusBoxes();
    window->actionReboot->trigger();
    QTRY_COMPARE(shown(*catcher), (QStringList{reboot_failed, rebooting, reboot_failed}));
}

void TestControls::console_needs_fennrixctrl_and_extended_mode_data()
{
    QTest::addColumn<QByteArray>("fennrixctrl");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<bool>("shown");

    // A null value leaves the fennrixctrl key out of the config altogether.
    QTest::newRow("default, normal mode") << QByteArray() << false << false;
    QTest::newRow("default, extended mode") << QByteArray() << true << false;
    QTest::newRow("yes, normal mode") << QByteArray("yes") << false << false;
    QTest::newRow("yes, extended mode") << QByteArray("yes") << true << true;
    // Only "no" hides it.
    QTest::newRow("No, extended mode") << QByteArray("No") << true << true;
    // Only the exact lowercase "no" hides the console; "No" keeps it.
    QTest::newRow("no, extended mode") << QByteArray("no") << true << false;
}

void TestControls::console_needs_fennrixctrl_and_extended_mode()
{
    QFETCH(QByteArray, fennrixctrl);
    QFETCH(bool, extended);
    QFETCH(bool, shown);

    QSettings *settings = TestBed::settings();
    settings->setValue("pw", QStringLiteral("e8636ea013e682faf61f56ce1cb1ab5c"));
    // The mode is stored before the window opens, so the window starts in it without the password
    // dialog.
    settings->setValue("extend", extended);
    settings->sync();
    open_window("none", fennrixctrl.isNull() ? QByteArray() : "fennrixctrl = " + fennrixctrl);
    // Shown, because isVisible is false for widgets of a window that was never shown.
    window->show();
    QCOMPARE(window->CommandEdit->isVisible(), shown);
    QCOMPARE(window->ButtonCommand->isVisible(), shown);
    // The output checkbox follows the extended mode alone, whatever fennrixctrl says.
    QCOMPARE(window->gpo->isVisible(), extended);
    // The input refresh has no button of its own on the form.
    QVERIFY(!window->ButtonRefresh->isVisible());
}

// The classes with Q_OBJECT are declared in this file, so the generated moc output is included
// here.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
