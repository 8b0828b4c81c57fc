/*
 * Tests the display window's setters for GPIO inputs, the analog dial, IPsec status, mobile IP and
 * roaming. Each setter gets a record's fields, and the tests check the lamps, labels, dial value,
 * data-file fields, emitted mip_wlan strings and message boxes it leaves behind. Each _data slot
 * fills a QTest table that the slot of the same name fetches column by column. init and cleanup
 * build and delete a fresh WindowBed and KestrovaProbe around every run, so timers, remembered
 * WLAN status and open boxes never carry over between rows. Many tests first put the window into a
 * prior state, because the setters' results depend on what was shown before.
 */
#include "displayfixture.h"

#include <QApplication>
#include <QDial>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace DisplayFixture;

// GPIO inputs, analog dial, mobile IP, IPsec and roaming panels.
class TestIoDisplay : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every run of a test slot, once per data row, so each row starts with
    // a newly built window.
    void init();
    // Deletes the window before the bed and nulls the pointer, so no row can reach a window from
    // an earlier row.
    void cleanup();

    // QTest runs each slot below once per row of the table built by its _data slot.
    void io_record_inputs_data();
    void io_record_inputs();
    void input_reply_checks_data();
    void input_reply_checks();
    void analog_dial_data();
    void analog_dial();
    void ipsec_status_data();
    void ipsec_status();
    void mobile_ip_data();
    void mobile_ip();
    void mobile_ip_leaves_wlan_data();
    void mobile_ip_leaves_wlan();
    void roaming_record_data();
    void roaming_record();
    void roaming_switch_guard_keeps_users_choice();
    void roaming_warning_once_an_hour();
    void roaming_warnings_never_stack();

private:
    // Gives the three GPIO lamps as a three-character string in gpio1, gpio2, gpio3 order, 'x' for
    // checked and '-' for unchecked, so a row can expect e.g. "x-x".
    QString checks() const;

    // Owned by the test and created anew in init.
    WindowBed *bed = nullptr;
    // Created anew in init with an empty argument list and deleted in cleanup before bed.
    KestrovaProbe *window = nullptr;
};

void TestIoDisplay::init()
{
    bed = new WindowBed;
    window = new KestrovaProbe(QStringList{});
}

void TestIoDisplay::cleanup()
{
    delete window;
    window = nullptr;
    delete bed;
}

QString TestIoDisplay::checks() const
{
    QString result;
    for (const QRadioButton *lamp : {window->gpio1, window->gpio2, window->gpio3})
        result += lamp->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
    return result;
}

void TestIoDisplay::io_record_inputs_data()
{
    // An earlier record fed in first, so rows with non-numeric fields show whether the lamps keep
    // that earlier state.
    QTest::addColumn<QStringList>("before"); // an earlier record
    QTest::addColumn<QStringList>("fields"); // ign, in1, in2, in3
    QTest::addColumn<QString>("lamps");
    // Expected data-file fields 20 to 23, one per input field in the same order.
    QTest::addColumn<QStringList>("df"); // 20 to 23

    // In an "IO" record "1" leaves a lamp unchecked and "0" checks it, so these two give an
    // all-unchecked and an all-checked prior state.
    const QStringList inactive = {"1", "1", "1", "1"};
    const QStringList active = {"0", "0", "0", "0"};
    // Traced: fields 0,1,0 light lamps 1 and 3 ("x-x"); the fourth field only reaches data-file
    // field 23, where "1" gives "OFF".
    QTest::newRow("0 1 0 1") << inactive << QStringList{"0", "1", "0", "1"} << "x-x"
                             << QStringList{"ON", "OFF", "ON", "OFF"};
    QTest::newRow("1 0 1 0") << active << QStringList{"1", "0", "1", "0"} << "-x-"
                             << QStringList{"OFF", "ON", "OFF", "ON"};
    // Not "ON": a field that is no number is no data.
    QTest::newRow("no numbers keep the inactive inputs")
        << inactive << QStringList{"x", "", " ", "2"} << "---" << QStringList{"", "", "", "OFF"};
    // None of "x", "", "0x1" or "nan" reads as a number, so all three lamps stay checked, yet
    // fields 20 to 23 are written as empty strings rather than kept.
    QTest::newRow("no numbers keep the active inputs")
        << active << QStringList{"x", "", "0x1", "nan"} << "xxx" << QStringList{"", "", "", ""};
    // Only the first field is a number: lamp 1 turns checked and field 20 gets "ON", while the
    // empty fields leave lamps 2 and 3 unchecked and write empty data-file fields.
    QTest::newRow("short record") << inactive << QStringList{"0", "", "", ""} << "x--"
                                  << QStringList{"ON", "", "", ""};
}

void TestIoDisplay::io_record_inputs()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, fields);
    QFETCH(QString, lamps);
    QFETCH(QStringList, df);
    // The first call sets the prior state and the second applies the row; the lamp check then
    // shows what the second call kept.
    window->set_gpio_inputs(before[0], before[1], before[2], before[3]);
    window->set_gpio_inputs(fields[0], fields[1], fields[2], fields[3]);
    QCOMPARE(checks(), lamps);
    QCOMPARE((QStringList{dfValue(*window, 20), dfValue(*window, 21), dfValue(*window, 22),
                          dfValue(*window, 23)}),
             df);
}

void TestIoDisplay::input_reply_checks_data()
{
    // Three entries of a reply; unlike an "IO" record, a nonzero number checks a lamp here and "0"
    // unchecks it.
    QTest::addColumn<QStringList>("fields"); // entries 2, 5, 6
    QTest::addColumn<QString>("lamps");
    // Expected lamps when the same three strings, plus "0", go through set_gpio_inputs after
    // set_gpio_checks.
    QTest::addColumn<QString>("io_lamps"); // the same fields as an "IO" record
    // "0 1 0" checks only lamp 2, while the "IO" reading inverts it to "x-x".
    QTest::newRow("0 1 0") << QStringList{"0", "1", "0"} << "-x-"
                           << "x-x";
    // "2" counts as set here, so lamp 1 is checked; the "IO" reading of "2" then unchecks it.
    QTest::newRow("2 0 1") << QStringList{"2", "0", "1"} << "x-x"
                           << "-x-";
    // A field that is no number leaves its input as it was.
    QTest::newRow("2 0 x") << QStringList{"2", "0", "x"} << "x--"
                           << "-x-";
    // The window starts unchecked, so empty fields stay "-"; the "IO" pass turns "1" into
    // unchecked, giving "---".
    QTest::newRow("empty fields") << QStringList{"", "", "1"} << "--x"
                                  << "---";
}

void TestIoDisplay::input_reply_checks()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, lamps);
    QFETCH(QString, io_lamps);
    // A copy of the data-file fields taken before the call, to prove set_gpio_checks writes none
    // of them.
    const QStringList record = window->df_fields;
    window->set_gpio_checks(fields[0], fields[1], fields[2]);
    QCOMPARE(checks(), lamps);
    QCOMPARE(window->df_fields, record);

    // The "IO" record reads the same numbers the other way round.
    window->set_gpio_inputs(fields[0], fields[1], fields[2], "0");
    QCOMPARE(checks(), io_lamps);
}

void TestIoDisplay::analog_dial_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("5000") << "5000" << 5000;
    // A value above the dial's range ends at 13186.
    QTest::newRow("above the range") << "20000" << 13186;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("no number") << "abc" << 0;
}

void TestIoDisplay::analog_dial()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    // The dial is set to 100 first, so the "abc" and "-5" rows show that the value is reset to 0
    // rather than kept.
    window->set_analog("100");
    window->set_analog(field);
    QCOMPARE(window->gpio_analog->value(), value);
}

void TestIoDisplay::ipsec_status_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    // "up" counts only as a separate lower-case word: it may stand among other words, but
    // "setup_failed", "backup", "tunnel_up" and "UP" do not match.
    QTest::newRow("up") << "up"
                        << "verbunden";
    QTest::newRow("up among other words") << "ipsec up (2 tunnels)"
                                          << "verbunden";
    QTest::newRow("setup_failed is no up") << "setup_failed"
                                           << "keine Verbindung";
    QTest::newRow("backup is no up") << "backup"
                                     << "keine Verbindung";
    QTest::newRow("tunnel_up is one word") << "tunnel_up"
                                           << "keine Verbindung";
    QTest::newRow("upper case is another word") << "UP"
                                                << "keine Verbindung";
    // "not_active" is the one other field with its own text; anything else, empty included, shows
    // "keine Verbindung".
    QTest::newRow("not_active") << "not_active"
                                << "nicht aktiv";
    QTest::newRow("empty") << ""
                           << "keine Verbindung";
    QTest::newRow("down") << "down"
                          << "keine Verbindung";
}

void TestIoDisplay::ipsec_status()
{
    QFETCH(QString, field);
    QFETCH(QString, shown);
    window->set_ipsec_status(field);
    QCOMPARE(window->label_ipsec_status->text(), shown);
}

void TestIoDisplay::mobile_ip_data()
{
    // WLAN status shown before the record; label_wlan holds "HomeNet" and wlan_status_before_mip
    // holds "before".
    QTest::addColumn<QString>("wlan_status"); // before the record
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("mip_status"); // shown
    QTest::addColumn<QString>("mip_device");
    // label_wlan_status after the record; "verbunden über MobileIP" marks that mobile IP took over
    // the WLAN link.
    QTest::addColumn<QString>("wlan_status_after");
    QTest::addColumn<QString>("wlan_after");
    // wlan_status_before_mip after the record; "before" means set_mip left it untouched.
    QTest::addColumn<QString>("remembered");
    // Strings emitted through mip_wlan, in order. First row traced: "wlan0(Net7)" with "Connected"
    // while WLAN shows "verbunden" takes over, saves "verbunden", shows and emits "Net7".
    QTest::addColumn<QStringList>("emissions");

    // Before each record label_wlan shows "HomeNet".
    QTest::newRow("over a WLAN network") << "verbunden"
                                         << "wlan0(Net7)"
                                         << "Connected"
                                         << "Connected"
                                         << "wlan0(Net7)"
                                         << "verbunden über MobileIP"
                                         << "Net7"
                                         << "verbunden" << QStringList{"Net7"};
    // A WLAN device with no parentheses still takes over and saves the status, but shows no name:
    // label_wlan keeps "HomeNet" and nothing is emitted.
    QTest::newRow("over WLAN without a name") << "verbunden"
                                              << "wlan0"
                                              << "Connected"
                                              << "Connected"
                                              << "wlan0"
                                              << "verbunden über MobileIP"
                                              << "HomeNet"
                                              << "verbunden" << QStringList{};
    // An unclosed parenthesis yields an empty name: label_wlan shows "unbekannt" and an empty
    // string is emitted.
    QTest::newRow("empty network name") << "inaktiv"
                                        << "wlan0("
                                        << "Connected"
                                        << "Connected"
                                        << "wlan0("
                                        << "verbunden über MobileIP"
                                        << "unbekannt"
                                        << "inaktiv" << QStringList{""};
    // While already over mobile IP, the saved status is not overwritten with the current one, but
    // the new name is still shown and emitted.
    QTest::newRow("already over mobile IP keeps the remembered state")
        << "verbunden über MobileIP"
        << "wlan1(Net8)"
        << "Connected"
        << "Connected"
        << "wlan1(Net8)"
        << "verbunden über MobileIP"
        << "Net8"
        << "before" << QStringList{"Net8"};
    // "wlan0()" only reaches data-file fields 24 and 25: the labels show "keine Daten" and WLAN is
    // left alone.
    QTest::newRow("empty parenthesis only writes the data file") << "verbunden"
                                                                 << "wlan0()"
                                                                 << "Connected"
                                                                 << "keine Daten"
                                                                 << "keine Daten"
                                                                 << "verbunden"
                                                                 << "HomeNet"
                                                                 << "before" << QStringList{};
    // A WLAN connection attempt in progress is not taken over, though the mobile IP labels still
    // update.
    QTest::newRow("during a WLAN connection attempt") << "verbinden ..."
                                                      << "wlan0(Net7)"
                                                      << "Connected"
                                                      << "Connected"
                                                      << "wlan0(Net7)"
                                                      << "verbinden ..."
                                                      << "HomeNet"
                                                      << "before" << QStringList{};
    // Any status other than "Connected", here "Registering", leaves WLAN alone.
    QTest::newRow("not connected") << "verbunden"
                                   << "wlan0(Net7)"
                                   << "Registering"
                                   << "Registering"
                                   << "wlan0(Net7)"
                                   << "verbunden"
                                   << "HomeNet"
                                   << "before" << QStringList{};
    // Empty fields show "nicht aktiv" and "keine Daten" and change nothing else.
    QTest::newRow("empty fields") << "verbunden"
                                  << ""
                                  << ""
                                  << "nicht aktiv"
                                  << "keine Daten"
                                  << "verbunden"
                                  << "HomeNet"
                                  << "before" << QStringList{};
    // A non-WLAN device while not over mobile IP emits nothing and keeps the WLAN labels.
    QTest::newRow("other device while not over mobile IP") << "verbunden"
                                                           << "ppp0"
                                                           << "Connected"
                                                           << "Connected"
                                                           << "ppp0"
                                                           << "verbunden"
                                                           << "HomeNet"
                                                           << "before" << QStringList{};
}

void TestIoDisplay::mobile_ip()
{
    QFETCH(QString, wlan_status);
    QFETCH(QString, device);
    QFETCH(QString, status);
    QFETCH(QString, mip_status);
    QFETCH(QString, mip_device);
    QFETCH(QString, wlan_status_after);
    QFETCH(QString, wlan_after);
    QFETCH(QString, remembered);
    QFETCH(QStringList, emissions);

    // Sets the WLAN labels and the saved status before the record, so every row starts from the
    // same known display.
    window->wlan_session.show_status(wlan_status);
    window->wlan_session.show_network(QStringLiteral("HomeNet"));
    window->wlan_session.show_address(QStringLiteral("tip"));
    window->wlan_status_before_mip = QStringLiteral("before");
    // Created after the setup calls, so only emissions caused by set_mip are counted.
    QSignalSpy spy(window, &kestrova::mip_wlan);

    window->set_mip(device, status);

    // Fields 24 and 25 hold the raw status and device in every row, including those whose labels
    // show "keine Daten".
    QCOMPARE(dfValue(*window, 24), status);
    QCOMPARE(dfValue(*window, 25), device);
    QCOMPARE(window->label_mip_status->text(), mip_status);
    QCOMPARE(window->label_mip_device->text(), mip_device);
    QCOMPARE(window->label_wlan_status->text(), wlan_status_after);
    QCOMPARE(window->label_wlan->text(), wlan_after);
    QCOMPARE(window->wlan_status_before_mip, remembered);
    QStringList emitted;
    for (const QList<QVariant> &args : spy)
        emitted << args.first().toString();
    QCOMPARE(emitted, emissions);
    // When mobile IP takes over, label_wlan is left with no tooltip.
    if (wlan_status_after == QLatin1String("verbunden über MobileIP"))
        QVERIFY(window->label_wlan->toolTip().isEmpty());
}

void TestIoDisplay::mobile_ip_leaves_wlan_data()
{
    // Status the WLAN showed before mobile IP went over WLAN, which set_mip saves and later
    // restores.
    QTest::addColumn<QString>("wlan_status"); // before mobile IP went over WLAN
    QTest::addColumn<QString>("status_after");
    QTest::addColumn<QString>("wlan_after");
    QTest::addColumn<QString>("signal");
    // Leaving restores the saved "verbunden", shows the network name again and emits it.
    QTest::newRow("back to the WLAN connection") << "verbunden"
                                                 << "verbunden"
                                                 << "Net7"
                                                 << "Net7";
    // With an inactive WLAN before, leaving shows "keine Verbindung" and emits "disconnected".
    QTest::newRow("WLAN was inactive") << "inaktiv"
                                       << "inaktiv"
                                       << "keine Verbindung"
                                       << "disconnected";
}

void TestIoDisplay::mobile_ip_leaves_wlan()
{
    QFETCH(QString, wlan_status);
    QFETCH(QString, status_after);
    QFETCH(QString, wlan_after);
    QFETCH(QString, signal);

    window->wlan_session.show_status(wlan_status);
    // Enters mobile IP over WLAN first, so the next record has a takeover to undo.
    window->set_mip("wlan0(Net7)", "Connected");
    QCOMPARE(window->label_wlan_status->text(), QStringLiteral("verbunden über MobileIP"));
    // The spy starts after the takeover, so it counts only the emission from leaving.
    QSignalSpy spy(window, &kestrova::mip_wlan);
    window->set_mip("ppp0", "Connected");
    QCOMPARE(window->label_wlan_status->text(), status_after);
    QCOMPARE(window->label_wlan->text(), wlan_after);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), signal);

    // A further record over another device changes nothing more.
    window->set_mip("ppp0", "Connected");
    QCOMPARE(spy.size(), 1);
}

void TestIoDisplay::roaming_record_data()
{
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("roaming");
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("switch_state");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    // label_roaming1 and label_roaming2 joined by a space; " " means both are empty.
    QTest::addColumn<QString>("pair");
    // Number of warning boxes the record opens; only the first row, registered, switched on and
    // flagged "roaming" with a known network, opens one.
    QTest::addColumn<int>("warnings");

    QTest::newRow("roaming in Sunrise") << "REGISTERED"
                                        << "enabled"
                                        << "roaming"
                                        << "22802"
                                        << "\"Sunrise\""
                                        << "ein"
                                        << "Roaming ausschalten" << true << "ROAMING AKTIV!" << 1;
    // Switch state "disabled" shows "aus" and offers to switch roaming on.
    QTest::newRow("home in Swisscom") << "REGISTERED"
                                      << "disabled"
                                      << "not roaming"
                                      << "22801"
                                      << "\"Swisscom\""
                                      << "aus"
                                      << "Roaming einschalten" << true << " " << 0;
    QTest::newRow("Orange") << "REGISTERED"
                            << "disabled"
                            << ""
                            << "22803"
                            << "\"Orange\""
                            << "aus"
                            << "Roaming einschalten" << true << " " << 0;
    // A network code with no known name is shown as received.
    QTest::newRow("other operator as received") << "REGISTERED"
                                                << "enabled"
                                                << ""
                                                << "26201"
                                                << "26201"
                                                << "ein"
                                                << "Roaming ausschalten" << true << " " << 0;
    // "Limited Service" shows "keine Verbindung" and does not warn even with the roaming flag set.
    QTest::newRow("limited service is no roaming") << "REGISTERED"
                                                   << "enabled"
                                                   << "roaming"
                                                   << "Limited Service"
                                                   << "keine Verbindung"
                                                   << "ein"
                                                   << "Roaming ausschalten" << true << " " << 0;
    QTest::newRow("COPS error") << "REGISTERED"
                                << "enabled"
                                << "roaming"
                                << "+COPS: 0"
                                << "keine Verbindung"
                                << "ein"
                                << "Roaming ausschalten" << true << " " << 0;
    // An empty network shows "keine Daten".
    QTest::newRow("no network") << "REGISTERED"
                                << "enabled"
                                << ""
                                << ""
                                << "keine Daten"
                                << "ein"
                                << "Roaming ausschalten" << true << " " << 0;
    // An unknown switch state shows "unbekannt", keeps the button's prior text and disables the
    // button.
    QTest::newRow("unknown switch state") << "REGISTERED"
                                          << "maybe"
                                          << ""
                                          << "22801"
                                          << "\"Swisscom\""
                                          << "unbekannt"
                                          << "Roaming ausschalten" << false << " " << 0;
    // When deregistered, the network shows "keine Verbindung" and no warning opens despite the
    // roaming flag.
    QTest::newRow("deregistered") << "DEREGISTERED"
                                  << "enabled"
                                  << "roaming"
                                  << "22803"
                                  << "keine Verbindung"
                                  << "ein"
                                  << "Roaming ausschalten" << true << " " << 0;
    // Markup in the operator text is displayed literally, since label_net uses plain text.
    QTest::newRow("operator text is plain") << "REGISTERED"
                                            << "enabled"
                                            << ""
                                            << "<b>Net</b>"
                                            << "<b>Net</b>"
                                            << "ein"
                                            << "Roaming ausschalten" << true << " " << 0;
}

void TestIoDisplay::roaming_record()
{
    QFETCH(QString, registration);
    QFETCH(QString, state);
    QFETCH(QString, roaming);
    QFETCH(QString, network);
    QFETCH(QString, net);
    QFETCH(QString, switch_state);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QFETCH(QString, pair);
    QFETCH(int, warnings);

    // Collects the message boxes the window opens, so warnings can be counted and inspected.
    BoxCatcher catcher;
    window->set_state(registration);
    // After set_state the button stays disabled until a roaming record arrives.
    QVERIFY(!window->ButtonRoaming->isEnabled());
    window->set_roaming(state, roaming, network);

    QCOMPARE(window->label_net->text(), net);
    QCOMPARE(window->label_net->textFormat(), Qt::PlainText);
    QCOMPARE(window->label_roaming->text(), switch_state);
    QCOMPARE(window->ButtonRoaming->text(), button);
    QCOMPARE(window->ButtonRoaming->isEnabled(), enabled);
    // Joining the two labels lets one column check both.
    QCOMPARE(window->label_roaming1->text() + QLatin1Char(' ') + window->label_roaming2->text(),
             pair);
    QCOMPARE(catcher.boxes.size(), warnings);
    if (warnings) {
        QCOMPARE(catcher.titles().first(), QStringLiteral("Roaming"));
        QCOMPARE(catcher.icons().first(), QMessageBox::Critical);
        QCOMPARE(catcher.texts().first(),
                 QStringLiteral("Achtung:\nEs können hohe Roamingkosten anfallen"));
        const QString red = QStringLiteral("QLabel {color : red; }");
        // A warning also turns both roaming labels red.
        QCOMPARE(window->label_roaming1->styleSheet(), red);
        QCOMPARE(window->label_roaming2->styleSheet(), red);
        // The window came to the front.
        QVERIFY(window->isVisible());
    }

    // The next record enables the button again before it is evaluated.
    window->set_roaming("enabled", "", "22801");
    // A later record with switch state "enabled" enables the button again, even after the "unknown
    // switch state" row disabled it.
    QVERIFY(window->ButtonRoaming->isEnabled());
}

void TestIoDisplay::roaming_switch_guard_keeps_users_choice()
{
    // Shows "ein" first, so the next step can make the label differ from the record.
    window->set_roaming("enabled", "", "22801");
    // The user switched roaming off a moment ago.
    window->roam_onoff_timer->start(10000);
    // Sets the texts the user's switch would leave, while roam_onoff_timer is running.
    window->label_roaming->setText(QStringLiteral("aus"));
    window->ButtonRoaming->setText(QStringLiteral("Roaming einschalten"));
    // While that timer runs, an "enabled" record does not overwrite "aus" or the button text.
    window->set_roaming("enabled", "", "22801");
    QCOMPARE(window->label_roaming->text(), QStringLiteral("aus"));
    QCOMPARE(window->ButtonRoaming->text(), QStringLiteral("Roaming einschalten"));
    // An unknown state during the guard also leaves the button enabled, unlike the unguarded
    // "maybe" row.
    window->set_roaming("garbage", "", "22801");
    QVERIFY(window->ButtonRoaming->isEnabled());

    // With the timer stopped, the next record sets the label from the record again.
    window->roam_onoff_timer->stop();
    window->set_roaming("enabled", "", "22801");
    QCOMPARE(window->label_roaming->text(), QStringLiteral("ein"));
}

void TestIoDisplay::roaming_warning_once_an_hour()
{
    BoxCatcher catcher;
    window->set_state("REGISTERED");
    window->set_roaming("enabled", "roaming", "22802");
    QCOMPARE(catcher.boxes.size(), 1);
    // The warning starts a single-shot timer of one hour, 3600000 ms, that blocks further
    // warnings.
    QVERIFY(window->roaming_timer->isActive());
    QVERIFY(window->roaming_timer->isSingleShot());
    QCOMPARE(window->roaming_timer->interval(), 3600000);

    // Still roaming a minute later: no second warning.
    window->set_roaming("enabled", "roaming", "22802");
    QCOMPARE(catcher.boxes.size(), 1);
    // Home again, then roaming again within the hour: no warning either.
    window->set_roaming("enabled", "not roaming", "22801");
    QVERIFY(window->label_roaming1->text().isEmpty());
    window->set_roaming("enabled", "roaming", "22802");
    QCOMPARE(catcher.boxes.size(), 1);

    // The hour is over, but roaming never stopped: no warning.
    catcher.answerStatusBoxes();
    // The open warning is answered first, because an open box alone would block the later warning
    // (see roaming_warnings_never_stack); stopping the timer ends the hour's guard.
    window->roaming_timer->stop();
    // A warning needs a change from not roaming to roaming; roaming that goes on does not warn.
    window->set_roaming("enabled", "roaming", "22802");
    QCOMPARE(catcher.boxes.size(), 1);
    // Roaming that starts anew after the hour warns again.
    window->set_roaming("enabled", "not roaming", "22801");
    window->set_roaming("enabled", "roaming", "22802");
    // Not roaming, then roaming with no guard running, opens a second box.
    QCOMPARE(catcher.boxes.size(), 2);

    // After clear_display roaming counts as new, but the guard still holds.
    window->clear_display();
    // After clear_display the same record counts as roaming anew, but the running timer still
    // suppresses the box.
    window->set_roaming("enabled", "roaming", "22802");
    QCOMPARE(catcher.boxes.size(), 2);
}

void TestIoDisplay::roaming_warnings_never_stack()
{
    BoxCatcher catcher;
    // The user leaves the warning open while records keep arriving.
    catcher.handler = [](QWidget *) { return true; };
    window->set_roaming("enabled", "roaming", "22802");
    QCOMPARE(catcher.boxes.size(), 1);
    // The handler returned at once: the box does not wait inside it.
    QVERIFY(!catcher.boxes[0].modal);
    // The window itself tracks that its "roaming" status box is open.
    QVERIFY(window->status_box_open("roaming"));
    // Lets the event loop run briefly, so a box that was queued or reopened would show up.
    QTest::qWait(20);
    QCOMPARE(catcher.openStatusBoxes().size(), 1);

    // Roaming anew, guard gone, while the first box is still open.
    window->set_roaming("enabled", "not roaming", "22801");
    window->roaming_timer->stop();
    // Roaming starts anew with the guard gone, yet the still-open box keeps a second one from
    // opening.
    window->set_roaming("enabled", "roaming", "22802");
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.openStatusBoxes().size(), 1);

    // Once the box is closed, a new start of roaming warns again.
    catcher.answerStatusBoxes();
    // Answering the box makes the window see it closed, so the next start of roaming may warn.
    QVERIFY(!window->status_box_open("roaming"));
    window->set_roaming("enabled", "not roaming", "22801");
    window->roaming_timer->stop();
    window->set_roaming("enabled", "roaming", "22802");
    QCOMPARE(catcher.boxes.size(), 2);
}

// Runs every test slot with a full application object, which the widgets need.
QTEST_MAIN(TestIoDisplay)
#include "tst_iodisplay.moc"
