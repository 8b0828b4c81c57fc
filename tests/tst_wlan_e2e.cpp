// WLAN management end to end: the window in extended mode against the
// simulator's WLAN client over UDP and TCP. The technician searches, ticks a
// network, types the key, and the device connects; the simulator's command
// log and its saved entries show what reached it. What the panel says comes
// from the device's reports, also when the device joins another network
// than the one ticked, after every link set-up, and after a switch to
// another device.

#include "simfixture.h"
#include "wlanfixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextEdit>

using namespace SimFixture;
using namespace Qt::StringLiterals;

namespace {

const QByteArray extended_password = "werkstatt";
// The keys of the model's networks; none may show in the window or a file.
const QByteArray depot_key = "Ge'heim \"1\" \xe4";
const QByteArray cafe_key = "x'y \"z\"";
const QByteArray eap_password = "Pa55 w0rd";
const QByteArray wrong_key = "falsch-x";

using Window = KestrovaProbe;

// The saved entries and networks of the simulator's WLAN client.
QByteArray model(const QByteArray &entries, const QByteArray &extra = {})
{
    return "interface\twlan0\n" + entries +
           "network\t-52\t[WPA2-PSK-CCMP][ESS]\tDepot\n"
           "network\t-67\t[WPA2-EAP-CCMP][ESS]\tWerkstatt\n"
           "network\t-74\t[ESS]\tGast Netz\n"
           "network\t-80\t[WEP][ESS]\tAlt\n"
           "network\t-60\t[WPA2-PSK-CCMP][ESS]\tBob's \"Caf\xe9\" Netz\n"
           "network\t-40\t[ESS]\twpa_state=COMPLETED ip_address=1.2.3.4\n"
           "psk\tDepot\t" +
           depot_key + "\npsk\tBob's \"Caf\xe9\" Netz\t" + cafe_key + "\nlogin\tWerkstatt\tanna\t" +
           eap_password + "\nassociate\t100\ndhcp\t100\nrecords\tno\n" + extra;
}

} // namespace

class TestWlanEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connect_with_key_data();
    void connect_with_key();
    void connect_with_user_and_password_data();
    void connect_with_user_and_password();
    void time_out_data();
    void time_out();
    void another_network_joined_data();
    void another_network_joined();
    void link_set_up_shows_the_connection();
    void switch_to_another_device_data();
    void switch_to_another_device();
    void switch_to_the_serial_link();

private:
    // Starts the simulator with `model_text` on `kind` and builds the window
    // in extended mode with the WLAN panel in view; the set-up's status shows
    // `status`.
    void start(const QString &kind, const QByteArray &model_text,
               const QString &status = u"inaktiv"_s);
    // Starts a simulator for `device` on its own ports, with its model and
    // command log named after `name`.
    bool start_device(Simulator *device_sim, const QString &kind, const QString &device,
                      const QByteArray &model_text, const QString &name, quint16 *udp_port,
                      quint16 *tcp_port);
    // Searches; the model's networks are listed, and `extra` after them.
    void search(const QStringList &extra = {});
    QCheckBox *box(const QString &ssid) const;
    void tick(const QString &ssid);
    // The commands the device received after the link set-up, status
    // requests left out (how many there are depends on timing).
    QList<QByteArray> wlan_commands() const;
    void expect_no_secret();

    TestBed *bed = nullptr;
    Simulator *sim = nullptr;
    // A second device, for switches.
    Simulator *other_sim = nullptr;
    BoxCatcher *catcher = nullptr;
    Window *window = nullptr;
    QStringList answers;
    // A credential dialog the test answers later ("hold").
    QPointer<QWidget> held;
    quint16 udp_port = 0;
    quint16 tcp_port = 0;
};

void TestWlanEndToEnd::init()
{
    bed = new TestBed;
    kestrova::tray_override = true;
    sim = new Simulator;
    sim->process.setWorkingDirectory(bed->path());
    catcher = new BoxCatcher;
    catcher->handler = [this](QWidget *widget) {
        auto *psk = qobject_cast<wlanpskdialog *>(widget);
        auto *unpw = qobject_cast<wlanunpwdialog *>(widget);
        if (!psk && !unpw) {
            // The extended mode's password.
            auto *password = widget->findChild<QLineEdit *>(u"password"_s);
            auto *buttons = widget->findChild<QDialogButtonBox *>(u"buttonBox"_s);
            if (!password || !buttons || qobject_cast<QMessageBox *>(widget))
                return false;
            password->setText(QString::fromLatin1(extended_password));
            buttons->button(QDialogButtonBox::Ok)->click();
            return true;
        }
        if (widget == held)
            return true;
        const QString answer = answers.isEmpty() ? u"cancel"_s : answers.takeFirst();
        if (answer == "hold"_L1) {
            held = widget;
            return true;
        }
        return answer_wlan_dialog(widget, answer);
    };
}

void TestWlanEndToEnd::cleanup()
{
    if (!QTest::currentTestFailed())
        expect_no_secret();
    delete window;
    window = nullptr;
    delete catcher;
    delete sim;
    delete other_sim;
    other_sim = nullptr;
    kestrova::tray_override.reset();
    delete bed;
    answers.clear();
}

bool TestWlanEndToEnd::start_device(Simulator *device_sim, const QString &kind,
                                    const QString &device, const QByteArray &model_text,
                                    const QString &name, quint16 *udp, quint16 *tcp)
{
    QFile file(bed->filePath(name + u".model"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(model_text) != model_text.size())
        return false;
    file.close();
    *udp = free_udp_port(device);
    *tcp = free_tcp_port(device);
    if (!*udp || !*tcp)
        return false;
    return device_sim->start({"--link", kind, "--udp-port", QString::number(*udp), "--tcp-port",
                              QString::number(*tcp), "--rate", "200", "--wlan",
                              bed->filePath(name + u".model"_s), "--command-log",
                              bed->filePath(u"commands-"_s + name + u".txt"_s)},
                             device);
}

void TestWlanEndToEnd::start(const QString &kind, const QByteArray &model_text,
                             const QString &status)
{
    {
        QFile file(bed->filePath("wlan.model"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(model_text);
    }
    udp_port = free_udp_port();
    QVERIFY(udp_port);
    QByteArray keys = "data_input = " + kind.toLatin1() +
                      "\nudp_port = " + QByteArray::number(udp_port) +
                      "\ndefault_pw = " + extended_password + "\n";
    QStringList args{"--link",        kind,
                     "--udp-port",    QString::number(udp_port),
                     "--rate",        "200",
                     "--wlan",        bed->filePath("wlan.model"),
                     "--command-log", bed->filePath("commands.txt")};
    if (kind == "tcp") {
        tcp_port = free_tcp_port();
        args << "--tcp-port" << QString::number(tcp_port);
        keys += "tcp_port = " + QByteArray::number(tcp_port) + "\n";
        QVERIFY(sim->start(args));
    }
    bed->writeConfig(TestBed::loopbackConfig(keys));
    window = new Window(QStringList{"kestrova"});
    window->wlan_session.wlan_scan_delay = 100;
    window->wlan_session.wlan_status_retry = 100;
    window->wlan_session.wlan_check_interval = 1000;
    window->wlan_session.wlan_timeout_interval = 5000;
    if (kind == "udp")
        QVERIFY(sim->start(args));

    // Everything the device sends goes to the log as well.
    window->actionSpeichern->trigger();
    QVERIFY(window->record);

    window->show();
    window->actionErweitert->trigger();
    QTRY_VERIFY(window->actionErweitert->isChecked());
    QTRY_VERIFY(window->ButtonWLAN->isVisible());

    // The link set-up asked for the interface and its status.
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands().contains("SHELL: wlan status wlan0"), 5000);
    QTRY_VERIFY(window->wlan_session.wlan_state == WlanState::Idle);
    QTRY_COMPARE(window->label_wlan_status->text(), status);
    // The rest of that status has gone by: a stray line would end a search
    // that waits for the interface's name.
    QSignalSpy levels(window, &kestrova::new_data);
    QTRY_VERIFY(levels.count() >= 2);
}

void TestWlanEndToEnd::search(const QStringList &extra)
{
    QTest::mouseClick(window->ButtonWLAN, Qt::LeftButton);
    QTRY_COMPARE(window->ButtonWLAN->text(), u"WLAN-Liste aktualisieren"_s);
    QStringList shown;
    const bool listed = QTest::qWaitFor(
        [&] {
            shown.clear();
            for (QCheckBox *b : window->wlan_boxes) {
                if (b->isVisible())
                    shown << b->text();
            }
            return shown.size() == 5 + extra.size() && window->ButtonWLAN->isEnabled();
        },
        5000);
    if (!listed)
        qWarning() << shown << sim->commands();
    QVERIFY(listed);
    // The strongest first as the device listed them; WEP is never offered.
    QCOMPARE(shown, (QStringList{"Depot / -52 dBm", "Werkstatt / -67 dBm", "Gast Netz / -74 dBm",
                                 QString::fromLatin1("Bob's \"Caf\xe9\" Netz / -60 dBm"),
                                 "wpa_state=COMPLETED ip_address=1.2.3.4 / -40 dBm"} +
                     extra));
    // A network's name is no connection.
    QCOMPARE(window->label_wlan_status->text(), u"inaktiv"_s);
    QCOMPARE(window->label_wlan->toolTip(), QString());
}

QCheckBox *TestWlanEndToEnd::box(const QString &ssid) const
{
    for (QCheckBox *b : window->wlan_boxes) {
        if (get_ssid(b->text()) == ssid)
            return b;
    }
    return nullptr;
}

void TestWlanEndToEnd::tick(const QString &ssid)
{
    QCheckBox *target = box(ssid);
    QVERIFY2(target && target->isVisible() && target->isEnabled(), qPrintable(ssid));
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, target->height() / 2));
}

QList<QByteArray> TestWlanEndToEnd::wlan_commands() const
{
    QList<QByteArray> result;
    bool set_up = true;
    for (const QByteArray &command : sim->commands()) {
        if (set_up) {
            set_up = command != "SHELL: wlan status wlan0";
            continue;
        }
        if (command != "SHELL: wlan status wlan0")
            result << command;
    }
    return result;
}

void TestWlanEndToEnd::expect_no_secret()
{
    const QByteArray debug = window->debugText().toLatin1();
    const QByteArray log = bed->readFile("Kestrova_log.txt");
    const QByteArray commands = bed->readFile("commands.txt");
    QByteArray out;
    for (const Simulator::Line &line : std::as_const(sim->lines))
        out += line.text + '\n';
    for (const QByteArray &secret : {depot_key, cafe_key, eap_password, wrong_key}) {
        QVERIFY(!debug.contains(secret));
        QVERIFY(!log.contains(secret));
        QVERIFY(!commands.contains(secret));
        QVERIFY(!out.contains(secret));
    }
    QVERIFY(!log.isEmpty());
}

void TestWlanEndToEnd::connect_with_key_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QList<QByteArray>>("commands");

    const QByteArray depot = "'\"Depot\"'";
    const QList<QByteArray> depot_commands = {
        "SHELL: wlan devs", "SHELL: wlan update wlan0", "SHELL: wlan scan wlan0",
        "SHELL: wlan select wlan0 0", "SHELL: wlan list wlan0",
        // The saved entry without SSID takes the network.
        "SHELL: wlan set wlan0 0 ssid " + depot, "SHELL: wlan set wlan0 0 key_mgmt WPA-PSK",
        "SHELL: wlan set wlan0 0 psk ***", "SHELL: wlan set wlan0 0 psk ***",
        "SHELL: wlan select wlan0 0"};
    QTest::newRow("udp") << "udp"
                         << "Depot" << depot_key << depot_commands;
    QTest::newRow("tcp") << "tcp"
                         << "Depot" << depot_key << depot_commands;
    QList<QByteArray> cafe_commands = depot_commands;
    cafe_commands[5] = "SHELL: wlan set wlan0 0 ssid '\"Bob'\\''s \"Caf\xe9\" Netz\"'";
    QTest::newRow("quoted ssid and key, tcp")
        << "tcp" << QString::fromLatin1("Bob's \"Caf\xe9\" Netz") << cafe_key << cafe_commands;
}

void TestWlanEndToEnd::connect_with_key()
{
    QFETCH(QString, kind);
    QFETCH(QString, ssid);
    QFETCH(QByteArray, key);
    QFETCH(QList<QByteArray>, commands);

    start(kind, model("entry\t0\t\nentry\t1\tLager\tDISABLED\n"));
    search();
    answers << QString::fromLatin1(wrong_key) << QString::fromLatin1(key);
    tick(ssid);
    QTRY_VERIFY_WITH_TIMEOUT(catcher->texts().contains(u"WLAN-Verbindung ist hergestellt."_s),
                             10000);
    QCOMPARE(catcher->texts().filter(u"Passwort falsch"_s).size(), 1);
    QCOMPARE(window->label_wlan->text(), ssid);
    QCOMPARE(window->label_wlan_status->text(), u"verbunden"_s);
    QCOMPARE(window->label_wlan->toolTip(), u"10.20.30.41"_s);
    QVERIFY(box(ssid)->isChecked());
    QVERIFY(window->scrollArea_wlan->isEnabled());
    QVERIFY(sim->has("WLAN connected 0"));
    QCOMPARE(wlan_commands(), commands);
}

void TestWlanEndToEnd::connect_with_user_and_password_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
}

void TestWlanEndToEnd::connect_with_user_and_password()
{
    QFETCH(QString, kind);
    // No entry without SSID: the attempt adds one. The device's own records
    // report the connection this time.
    start(kind, model("entry\t1\tLager\tDISABLED\n", "records\tyes\n"));
    search();
    answers << "bert|" + QString::fromLatin1(eap_password)
            << "anna|" + QString::fromLatin1(eap_password);
    tick(u"Werkstatt"_s);
    QTRY_COMPARE_WITH_TIMEOUT(window->label_wlan_status->text(), u"verbunden"_s, 10000);
    QCOMPARE(window->label_wlan->text(), u"Werkstatt"_s);
    QCOMPARE(window->label_wlan->toolTip(), u"10.20.30.41"_s);
    QCOMPARE(catcher->texts().filter(u"Username falsch"_s).size(), 1);
    QVERIFY(sim->has("WLAN connected 2"));
    QCOMPARE(
        wlan_commands(),
        (QList<QByteArray>{"SHELL: wlan devs", "SHELL: wlan update wlan0", "SHELL: wlan scan wlan0",
                           "SHELL: wlan select wlan0 0", "SHELL: wlan list wlan0",
                           "SHELL: wlan add wlan0", "SHELL: wlan set wlan0 2 ssid '\"Werkstatt\"'",
                           "SHELL: wlan set wlan0 2 key_mgmt WPA-EAP",
                           "SHELL: wlan set wlan0 2 identity '\"bert\"'",
                           "SHELL: wlan set wlan0 2 identity '\"anna\"'",
                           "SHELL: wlan set wlan0 2 password ***", "SHELL: wlan select wlan0 2"}));

    // Ticked again: the device lets go of the network.
    tick(u"Werkstatt"_s);
    QCOMPARE(window->label_wlan->text(), u"keine Verbindung"_s);
    QCOMPARE(window->label_wlan_status->text(), u"inaktiv"_s);
    QVERIFY(!box(u"Werkstatt"_s)->isChecked());
    QTRY_VERIFY(sim->has("WLAN disconnected"));
    QTRY_COMPARE(wlan_commands().last(), QByteArray("SHELL: wlan select wlan0 0"));
    // Its status, asked after the command, says so too; its WLANCON record
    // came before it.
    QTRY_COMPARE(sim->commands().last(), QByteArray("SHELL: wlan status wlan0"));
    QTest::qWait(300);
    QCOMPARE(window->label_wlan->text(), u"keine Verbindung"_s);
    QCOMPARE(window->label_wlan_status->text(), u"inaktiv"_s);
}

void TestWlanEndToEnd::time_out_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<bool>("removed");
    QTest::newRow("added entry goes, udp")
        << "udp" << QByteArray("entry\t1\tLager\tDISABLED\n") << true;
    QTest::newRow("added entry goes, tcp")
        << "tcp" << QByteArray("entry\t1\tLager\tDISABLED\n") << true;
    QTest::newRow("saved entry stays")
        << "udp" << QByteArray("entry\t1\tLager\tDISABLED\nentry\t2\tGast Netz\tDISABLED\n")
        << false;
}

void TestWlanEndToEnd::time_out()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, entries);
    QFETCH(bool, removed);
    // The network never lets the device in.
    start(kind, model(entries, "result\tSCANNING\n"));
    window->wlan_session.wlan_check_interval = 200;
    window->wlan_session.wlan_timeout_interval = 200;
    search();
    tick(u"Gast Netz"_s);
    QTRY_VERIFY_WITH_TIMEOUT(
        catcher->texts().contains(u"WLAN-Verbindung konnte nicht hergestellt werden."_s), 10000);
    QCOMPARE(window->label_wlan->text(), u"keine Verbindung"_s);
    QCOMPARE(window->label_wlan_status->text(), u"inaktiv"_s);
    QVERIFY(!box(u"Gast Netz"_s)->isChecked());
    // The status was asked again and again while the device was scanning.
    QVERIFY(sim->commands().count("SHELL: wlan status wlan0") >= 3);
    QTRY_COMPARE(wlan_commands().last(), removed ? QByteArray("SHELL: wlan remove wlan0 2")
                                                 : QByteArray("SHELL: wlan select wlan0 2"));
    if (removed)
        QTRY_VERIFY(sim->has("WLAN removed 2"));
    else
        QVERIFY(!sim->has("WLAN removed"));
}

void TestWlanEndToEnd::another_network_joined_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("key typed, udp") << "udp" << false;
    QTest::newRow("key typed, tcp") << "tcp" << false;
    QTest::newRow("cancelled, udp") << "udp" << true;
}

// The device's saved entry 0 is an open network in range: the attempt's
// first command, "select wlan0 0", makes it join that one while the user is
// asked for Depot's key. Depot is not shown as connected for it, and the
// attempt goes on.
void TestWlanEndToEnd::another_network_joined()
{
    QFETCH(QString, kind);
    QFETCH(bool, cancel);
    start(kind, model("entry\t0\tHalle\n", "network\t-45\t[ESS]\tHalle\nrecords\tyes\n"));
    search({u"Halle / -45 dBm"_s});
    answers << u"hold"_s;
    tick(u"Depot"_s);
    QTRY_VERIFY_WITH_TIMEOUT(held, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(sim->has("WLAN address"), 5000);
    QVERIFY(sim->has("WLAN connected 0"));
    // The panel names what the device's status reports.
    QTRY_COMPARE(window->label_wlan->text(), u"Halle"_s);
    QVERIFY(held && held->isVisible());
    QVERIFY(window->label_wlan_status->text() != u"verbunden"_s);
    QVERIFY(!catcher->texts().contains(u"WLAN-Verbindung ist hergestellt."_s));
    QVERIFY(box(u"Depot"_s)->isChecked());

    if (cancel) {
        QVERIFY(answer_wlan_dialog(held, u"cancel"_s));
        // The entry made for Depot goes; the device is still on Halle.
        QTRY_VERIFY(sim->has("WLAN removed 1"));
        QTRY_COMPARE(window->label_wlan_status->text(), u"verbunden"_s);
        QCOMPARE(window->label_wlan->text(), u"Halle"_s);
        QCOMPARE(window->label_wlan->toolTip(), u"10.20.30.41"_s);
        QVERIFY(!box(u"Depot"_s)->isChecked());
        return;
    }
    QVERIFY(answer_wlan_dialog(held, QString::fromLatin1(depot_key)));
    QTRY_VERIFY_WITH_TIMEOUT(catcher->texts().contains(u"WLAN-Verbindung ist hergestellt."_s),
                             10000);
    QVERIFY(sim->has("WLAN connected 1"));
    QCOMPARE(window->label_wlan->text(), u"Depot"_s);
    QCOMPARE(window->label_wlan_status->text(), u"verbunden"_s);
    QVERIFY(box(u"Depot"_s)->isChecked());
    QVERIFY(!sim->has("WLAN removed"));
}

// A device connected to Werk: every link set-up ends with the panel showing
// that, also a set-up with nothing changed and the one after the demo.
void TestWlanEndToEnd::link_set_up_shows_the_connection()
{
    start(u"udp"_s, model("entry\t0\tWerk\tCURRENT\n", "network\t-48\t[ESS]\tWerk\nrecords\tyes\n"),
          u"verbunden"_s);
    QCOMPARE(window->label_wlan->text(), u"Werk"_s);
    QCOMPARE(window->label_wlan->toolTip(), u"10.20.30.41"_s);

    // "OK" in the connection dialog with nothing changed.
    window->change_udp(device_ip, u"udp"_s, program_ip, udp_port, {}, {}, {});
    QCOMPARE(window->label_wlan->text(), u"keine Daten"_s);
    QTRY_COMPARE_WITH_TIMEOUT(window->label_wlan->text(), u"Werk"_s, 5000);
    QCOMPARE(window->label_wlan_status->text(), u"verbunden"_s);
    QCOMPARE(window->label_wlan->toolTip(), u"10.20.30.41"_s);

    // A recording that says the connection dropped.
    window->actionSpeichern->trigger();
    QVERIFY(!window->record);
    {
        QFile log(bed->filePath(u"Kestrova_log.txt"_s));
        QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QByteArray &sentence : {QByteArray("$GPTXT,WLANCON,wlan0,DISCONNECTED"),
                                           QByteArray("$GPTXT,MGSTA,-61,99,40")})
            QVERIFY(log.write("01.01.2024 10:00:00 " + sentence + "*00\n") > 0);
    }
    const qsizetype asked = sim->commands().count("SHELL: wlan status wlan0");
    window->actionDemo->trigger();
    QVERIFY(window->actionDemo->isChecked());
    QTRY_COMPARE(window->label_wlan_status->text(), u"Verbindung unterbrochen"_s);
    window->actionDemo->trigger();
    QVERIFY(!window->actionDemo->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands().count("SHELL: wlan status wlan0") > asked, 5000);
    QTRY_COMPARE(window->label_wlan_status->text(), u"verbunden"_s);
    QCOMPARE(window->label_wlan->text(), u"Werk"_s);
    // Kept for the check of the log at the end.
    window->actionSpeichern->trigger();
}

void TestWlanEndToEnd::switch_to_another_device_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
}

// Device A (wlan0) waits for a connection the attempt made; the user
// switches to device B (wlan1), which is connected to Werk, and back. The
// entry added on A is removed on A only, however the link let go of its
// remove; B's panel is B's own, and nothing of A's is offered or named to it.
void TestWlanEndToEnd::switch_to_another_device()
{
    QFETCH(QString, kind);
    // A never lets the device in.
    start(kind, model("entry\t1\tLager\tDISABLED\n", "result\tSCANNING\n"));
    other_sim = new Simulator;
    quint16 other_udp = 0;
    quint16 other_tcp = 0;
    QVERIFY(start_device(other_sim, kind, other_device_ip,
                         "interface\twlan1\nentry\t0\tWerk\tCURRENT\n"
                         "network\t-48\t[ESS]\tWerk\nrecords\tyes\n",
                         u"b"_s, &other_udp, &other_tcp));
    // The status is asked again as soon as it says "not yet": over TCP a
    // command always waits for the gap behind the one before.
    window->wlan_session.wlan_status_retry = 1;
    search();
    tick(u"Gast Netz"_s);
    QTRY_VERIFY_WITH_TIMEOUT(window->wlan_session.wlan_state == WlanState::AwaitingConnection,
                             5000);
    QTRY_VERIFY(sim->commands().count("SHELL: wlan status wlan0") > 3);
    QVERIFY(sim->has("WLAN added 2"));

    if (kind == "udp")
        window->change_udp(other_device_ip, u"udp"_s, program_ip, other_udp, {}, {}, {});
    else
        window->change_tcp(u"tcp"_s, other_device_ip, other_tcp, {}, {});
    QTRY_COMPARE_WITH_TIMEOUT(window->label_wlan->text(), u"Werk"_s, 5000);
    QTRY_COMPARE(window->label_wlan_status->text(), u"verbunden"_s);
    QTRY_VERIFY(other_sim->commands().contains("SHELL: wlan status wlan1"));
    // A's networks are not offered for B.
    for (QCheckBox *b : window->wlan_boxes)
        QVERIFY2(b->isHidden(), qPrintable(b->text()));
    if (kind == "tcp") {
        // The remove waited for its gap when the link closed (maybe behind a
        // status request): it is held.
        static const QRegularExpression dropped(
            u"^Befehle? konnten? nicht gesendet werden: .*SHELL: wlan remove wlan0 2"_s,
            QRegularExpression::MultilineOption);
        QVERIFY(window->debugText().contains(dropped));
        QVERIFY(!sim->has("WLAN removed"));
    } else {
        QTRY_VERIFY(sim->has("WLAN removed 2"));
    }

    // Back to A: what it is owed reaches it.
    if (kind == "udp")
        window->change_udp(device_ip, u"udp"_s, program_ip, udp_port, {}, {}, {});
    else
        window->change_tcp(u"tcp"_s, device_ip, tcp_port, {}, {});
    QTRY_VERIFY_WITH_TIMEOUT(sim->has("WLAN removed 2"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(window->label_wlan_status->text(), u"inaktiv"_s, 5000);
    QCOMPARE(sim->count("WLAN removed"), 1);
    for (const QByteArray &command : other_sim->commands()) {
        QVERIFY2(!command.contains("wlan0") && !command.contains("remove"), command.constData());
    }
}

// The search ran on device A over UDP; the connection dialog switches to the
// serial line of device B (wlan1, on Werk), whose commands go as datagrams
// to its address. The port that opened is a link set-up like any other.
void TestWlanEndToEnd::switch_to_the_serial_link()
{
    start(u"udp"_s, model("entry\t1\tLager\tDISABLED\n"));
    search();
    other_sim = new Simulator;
    {
        QFile file(bed->filePath(u"b.model"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("interface\twlan1\nentry\t0\tWerk\tCURRENT\n"
                   "network\t-48\t[ESS]\tWerk\nrecords\tyes\n");
    }
    // Commands over the serial link go to the configured port at B's address.
    QVERIFY(other_sim->start({"--link", "serial", "--udp-port", QString::number(udp_port), "--rate",
                              "200", "--wlan", bed->filePath(u"b.model"_s)},
                             other_device_ip));
    const QString pty = QString::fromLocal8Bit(other_sim->value("PTY "));
    QVERIFY(!pty.isEmpty());

    window->change_serial(other_device_ip, u"serial"_s, pty, u"38400"_s);
    QVERIFY(window->road.serial.port()->isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(window->label_wlan->text(), u"Werk"_s, 5000);
    QTRY_COMPARE(window->label_wlan_status->text(), u"verbunden"_s);
    QCOMPARE(window->label_wlan->toolTip(), u"10.20.30.41"_s);
    // The dead-reckoning settings were asked too, and answered.
    QVERIFY(other_sim->commands().contains("FXCTL:ekfsettings"));
    QTRY_VERIFY(window->label_dr->text() == u"Ein"_s || window->label_dr->text() == u"Aus"_s);
    QTRY_VERIFY(other_sim->commands().contains("SHELL: wlan status wlan1"));
    // A's networks are not offered for B, and nothing of A's reaches B.
    for (QCheckBox *b : window->wlan_boxes)
        QVERIFY2(b->isHidden(), qPrintable(b->text()));
    for (const QByteArray &command : other_sim->commands())
        QVERIFY2(!command.contains("wlan0"), command.constData());

    // The demo's end sets the serial link up again, with the same questions.
    window->actionSpeichern->trigger();
    QVERIFY(!window->record);
    {
        QFile log(bed->filePath(u"Kestrova_log.txt"_s));
        QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(log.write("01.01.2024 10:00:00 $GPTXT,MGSTA,-61,99,40*00\n") > 0);
    }
    const qsizetype settings = other_sim->commands().count("FXCTL:ekfsettings");
    window->actionDemo->trigger();
    QVERIFY(window->actionDemo->isChecked());
    window->actionDemo->trigger();
    QVERIFY(!window->actionDemo->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(other_sim->commands().count("FXCTL:ekfsettings") > settings, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(window->label_wlan_status->text(), u"verbunden"_s, 5000);
    QCOMPARE(window->label_wlan->text(), u"Werk"_s);
    // Kept for the check of the log at the end.
    window->actionSpeichern->trigger();
}

QTEST_MAIN(TestWlanEndToEnd)
#include "tst_wlan_e2e.moc"
