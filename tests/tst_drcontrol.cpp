// Switching dead reckoning on and off, resetting its calibration and the tick
// speed of the data file, with the window against a device peer on loopback
// that answers as the test says.

#include "controlfixture.h"
#include "datafile.h"
#include "displayfixture.h"

using namespace ControlFixture;
using namespace DeviceFixture;
using namespace DisplayFixture;

namespace {

const QByteArray no_link_text = "Fehler|Keine Verbindung zum Gerät\nFunktion kann nicht "
                                "ausgeführt werden";

} // namespace

class TestDrControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void switch_follows_the_replies_data();
    void switch_follows_the_replies();
    void switch_ends_with_what_the_device_replied_data();
    void switch_ends_with_what_the_device_replied();
    void switch_without_link_is_refused_data();
    void switch_without_link_is_refused();
    void unsent_switch_changes_nothing();
    void failed_save_ends_the_switch();
    void unanswered_switch_is_reported_data();
    void unanswered_switch_is_reported();
    void pending_switch_ends_with_the_link_data();
    void pending_switch_ends_with_the_link();
    void replies_out_of_turn_change_nothing();
    void settings_reply_brings_the_panel_in_line();
    void switch_usable_once_the_device_has_dead_reckoning_data();
    void switch_usable_once_the_device_has_dead_reckoning();
    void reset_goes_over_the_current_link_data();
    void reset_goes_over_the_current_link();
    void sensor_settings_reach_the_orientation_window();
    void tick_speed_fills_the_data_file();

private:
    void use_link(const QString &kind) { f->use_link(kind); }
    void reply(const QList<QByteArray> &bodies) { f->reply(bodies); }
    // Each reply on its own, handled before the next one comes.
    void reply_in_steps(const QList<QByteArray> &bodies);
    QStringList boxes() const { return f->boxes(); }

    Bed *f = nullptr;
    Window *window = nullptr;
    Device *device = nullptr;
    BoxCatcher *catcher = nullptr;
};

void TestDrControl::init()
{
    f = new Bed;
    window = &f->window;
    device = &f->device;
    catcher = &f->catcher;
    QVERIFY(device->udpPort() != 0);
    QVERIFY(device->tcpPort() != 0);
    // The extended panel with the switch and the reset button.
    window->box_gpioout->show();
}

void TestDrControl::cleanup()
{
    delete f;
    f = nullptr;
}

void TestDrControl::switch_follows_the_replies_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("on");
    // Each step: the reply, then the commands that have left by then.
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QList<QList<QByteArray>>>("commands");
    QTest::addColumn<QString>("box");

    const QByteArray enabled = "GPTXT,FXCTL,Dead Reckoning enabled";
    const QByteArray message = "GPTXT,FXCTL,EKF status message enabled.";
    const QByteArray disabled = "GPTXT,FXCTL,Dead Reckoning disabled";
    const QByteArray saved = "GPTXT,FXCTL,GPS configuration saved";

    // Over TCP each command follows the reply to the one before.
    QTest::newRow("tcp on")
        << "tcp" << true << QList<QByteArray>{enabled, message, saved}
        << QList<QList<QByteArray>>{{"FXCTL:ekfenable"},
                                    {"FXCTL:ekfenable", "FXCTL:ekfon"},
                                    {"FXCTL:ekfenable", "FXCTL:ekfon", "FXCTL:gps_save"},
                                    {"FXCTL:ekfenable", "FXCTL:ekfon", "FXCTL:gps_save"}}
        << "Dead Reckoning|Dead Reckoning wurde eingeschalten";
    QTest::newRow("tcp off") << "tcp" << false << QList<QByteArray>{disabled, saved}
                             << QList<QList<QByteArray>>{{"FXCTL:ekfdisable"},
                                                         {"FXCTL:ekfdisable", "FXCTL:gps_save"},
                                                         {"FXCTL:ekfdisable", "FXCTL:gps_save"}}
                             << "Dead Reckoning|Dead Reckoning wurde ausgeschalten";
    // Over UDP and the serial line all commands leave at once; the replies
    // only move the flags.
    const QList<QByteArray> all_on{"FXCTL:ekfenable", "FXCTL:ekfon", "FXCTL:gps_save"};
    const QList<QByteArray> all_off{"FXCTL:ekfdisable", "FXCTL:gps_save"};
    QTest::newRow("udp on") << "udp" << true << QList<QByteArray>{enabled, message, saved}
                            << QList<QList<QByteArray>>{all_on, all_on, all_on, all_on}
                            << "Dead Reckoning|Dead Reckoning wurde eingeschalten";
    QTest::newRow("udp off") << "udp" << false << QList<QByteArray>{disabled, saved}
                             << QList<QList<QByteArray>>{all_off, all_off, all_off}
                             << "Dead Reckoning|Dead Reckoning wurde ausgeschalten";
    QTest::newRow("serial on") << "serial" << true << QList<QByteArray>{enabled, message, saved}
                               << QList<QList<QByteArray>>{all_on, all_on, all_on, all_on}
                               << "Dead Reckoning|Dead Reckoning wurde eingeschalten";
}

void TestDrControl::switch_follows_the_replies()
{
    QFETCH(QString, link);
    QFETCH(bool, on);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QList<QList<QByteArray>>, commands);
    QFETCH(QString, box);

    use_link(link);
    // Start from the other state, as the device reported it.
    if (on)
        window->set_dr_inactive(QStringLiteral("Aus"));
    else
        window->set_dr_active();
    window->dr_on = !on;
    window->set_df_value(DfSpeedTicks, QStringLiteral("0.05"));

    window->dr_onoff->click();
    QCOMPARE(window->dr_onoff->isChecked(), on);
    QCOMPARE(window->dr_on, on);
    QTRY_COMPARE(device->commands(), commands.at(0));
    QVERIFY(window->dr_switch_timer->isActive());

    for (int step = 0; step < replies.size(); ++step) {
        reply({replies.at(step)});
        QTRY_COMPARE(device->commands(), commands.at(step + 1));
        if (step + 1 < replies.size()) {
            QVERIFY(window->switch_pending());
            QVERIFY(catcher->boxes.isEmpty());
        }
    }
    QTRY_COMPARE(boxes(), QStringList{box});
    // Raised by a reply: the road does not wait for it.
    QVERIFY(!catcher->boxes.last().modal);
    QVERIFY(!window->switch_pending());
    QCOMPARE(window->dr_on, on);
    QCOMPARE(window->label_dr->text(), on ? QStringLiteral("Ein") : QStringLiteral("Aus"));
    QCOMPARE(window->dr_onoff->isChecked(), on);
    QCOMPARE(window->widget_dr->isEnabled(), on);
    QCOMPARE(window->ButtonDR->isEnabled(), on);
    // Switched off, the tick speed means nothing any more.
    QCOMPARE(dfValue(*window, DfSpeedTicks), on ? QStringLiteral("0.05") : QString());
    // Nothing further leaves.
    QTest::qWait(200);
    QCOMPARE(device->commands(), commands.last());
}

void TestDrControl::reply_in_steps(const QList<QByteArray> &bodies)
{
    for (qsizetype step = 0; step < bodies.size(); ++step) {
        const QByteArray mark = "STEP" + QByteArray::number(step);
        reply({bodies.at(step), "GPTXT,MGSTC," + mark});
        QTRY_COMPARE(window->label_state->text(), QString::fromLatin1(mark));
    }
}

void TestDrControl::switch_ends_with_what_the_device_replied_data()
{
    QTest::addColumn<QString>("link");
    // How the switch began: a click on the box, a click whose link then
    // changed (the device's replies come late, over the new link), or the
    // command typed in the console.
    QTest::addColumn<QString>("start");
    // What the panel showed before; the switch asks for the other state.
    QTest::addColumn<bool>("shown_on");
    QTest::addColumn<QList<QByteArray>>("replies");
    // The commands the device gets from then on, in order.
    QTest::addColumn<QList<QByteArray>>("commands");
    // Which way the device said it switched.
    QTest::addColumn<bool>("device_on");

    const QByteArray yes = "GPTXT,FXCTL, EKF enabled: yes";
    const QByteArray no = "GPTXT,FXCTL, EKF enabled: no";
    const QByteArray enabled = "GPTXT,FXCTL,Dead Reckoning enabled";
    const QByteArray message = "GPTXT,FXCTL,EKF status message enabled.";
    const QByteArray disabled = "GPTXT,FXCTL,Dead Reckoning disabled";
    const QByteArray saved = "GPTXT,FXCTL,GPS configuration saved";

    // The settings answer asked at the set-up arrives after the click.
    QTest::newRow("late settings answer, then enabled")
        << "tcp"
        << "click" << false << QList<QByteArray>{no, enabled, message, saved}
        << QList<QByteArray>{"FXCTL:ekfenable", "FXCTL:ekfon", "FXCTL:gps_save"} << true;
    QTest::newRow("late settings answer, then disabled")
        << "tcp"
        << "click" << true << QList<QByteArray>{yes, disabled, saved}
        << QList<QByteArray>{"FXCTL:ekfdisable", "FXCTL:ekfon", "FXCTL:gps_save"} << false;
    // The device does the other thing than it was asked.
    QTest::newRow("disabled answers ekfenable, tcp")
        << "tcp"
        << "click" << false << QList<QByteArray>{disabled, saved}
        << QList<QByteArray>{"FXCTL:ekfenable", "FXCTL:gps_save"} << false;
    QTest::newRow("disabled answers ekfenable, udp")
        << "udp"
        << "click" << false << QList<QByteArray>{disabled, saved}
        << QList<QByteArray>{"FXCTL:ekfenable", "FXCTL:ekfon", "FXCTL:gps_save"} << false;
    QTest::newRow("enabled answers ekfdisable")
        << "tcp"
        << "click" << true << QList<QByteArray>{enabled, message, saved}
        << QList<QByteArray>{"FXCTL:ekfdisable", "FXCTL:ekfon", "FXCTL:gps_save"} << true;
    QTest::newRow("typed in the console")
        << "tcp"
        << "console" << true << QList<QByteArray>{disabled, saved}
        << QList<QByteArray>{"FXCTL:ekfdisable", "FXCTL:gps_save"} << false;
    // The link change ended the click's switch; the late replies take the
    // Part's road on their own.
    QTest::newRow("late replies after a link change")
        << "tcp"
        << "click, then link change" << false << QList<QByteArray>{enabled, message, saved}
        << QList<QByteArray>{"FXCTL:ekfon", "FXCTL:gps_save"} << true;
}

// The save reply's box, the panel and dr_on tell what the device said it
// did ("Dead Reckoning enabled" or "disabled"), whatever was clicked or
// answered in between; the commands and their order stay the Part's.
void TestDrControl::switch_ends_with_what_the_device_replied()
{
    QFETCH(QString, link);
    QFETCH(QString, start);
    QFETCH(bool, shown_on);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QList<QByteArray>, commands);
    QFETCH(bool, device_on);

    use_link(link);
    if (shown_on)
        window->set_dr_active();
    else
        window->set_dr_inactive(QStringLiteral("Aus"));
    window->dr_on = shown_on;

    if (start == QLatin1String("console")) {
        window->CommandEdit->setText(shown_on ? QStringLiteral("FXCTL:ekfdisable")
                                              : QStringLiteral("FXCTL:ekfenable"));
        window->ButtonCommand->click();
        QTRY_COMPARE(device->commands().size(), 1);
    } else {
        window->dr_onoff->click();
        QTRY_VERIFY(!device->commands().isEmpty());
        if (start == QLatin1String("click, then link change")) {
            use_link(link);
            QVERIFY(!window->switch_pending());
        }
    }
    reply_in_steps(replies);

    QTRY_COMPARE(boxes(),
                 QStringList{device_on ? QStringLiteral("Dead Reckoning|Dead Reckoning wurde "
                                                        "eingeschalten")
                                       : QStringLiteral("Dead Reckoning|Dead Reckoning wurde "
                                                        "ausgeschalten")});
    QVERIFY(!window->switch_pending());
    QCOMPARE(window->dr_on, device_on);
    QCOMPARE(window->label_dr->text(), device_on ? QStringLiteral("Ein") : QStringLiteral("Aus"));
    QCOMPARE(window->dr_onoff->isChecked(), device_on);
    QCOMPARE(window->widget_dr->isEnabled(), device_on);
    QTRY_COMPARE(device->commands(), commands);
    QTest::qWait(200);
    QCOMPARE(device->commands(), commands);
}

void TestDrControl::switch_without_link_is_refused_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("on");
    QTest::newRow("tcp down, on") << "tcp" << true;
    QTest::newRow("tcp down, off") << "tcp" << false;
    QTest::newRow("udp not bound, on") << "udp" << true;
    QTest::newRow("udp port taken, on") << "udp port taken" << true;
    QTest::newRow("demo, off") << "demo" << false;
}

void TestDrControl::switch_without_link_is_refused()
{
    QFETCH(QString, link);
    QFETCH(bool, on);

    if (link == QLatin1String("tcp")) {
        use_link(link);
        // The device goes away; the window tries again later.
        device->server.close();
        device->peer()->abort();
        QTRY_VERIFY(window->road.tcp.socket()->state() != QAbstractSocket::ConnectedState);
    } else if (link == QLatin1String("udp")) {
        use_link(link);
        window->road.udp.socket()->close();
    } else if (link == QLatin1String("udp port taken")) {
        QVERIFY(f->use_udp_port_taken());
    } else {
        use_link(QStringLiteral("udp"));
        window->demo = true;
    }
    window->dr_onoff->setChecked(!on);
    window->dr_on = !on;

    window->dr_onoff->click();
    QCOMPARE(boxes(), QStringList{QString::fromUtf8(no_link_text)});
    // It answers the user's own click.
    QVERIFY(catcher->boxes.last().modal);
    // Back to what it showed before the click, and dr_on with it.
    QCOMPARE(window->dr_onoff->isChecked(), !on);
    QCOMPARE(window->dr_on, !on);
    QVERIFY(!window->switch_pending());
    QTest::qWait(200);
    QCOMPARE(device->commands(), QList<QByteArray>{});
}

// The link test passed, but the switch could not leave: the box and dr_on
// stay as they were, and nothing waits for a reply.
void TestDrControl::unsent_switch_changes_nothing()
{
    // The serial link's datagrams are not tested first; this one is refused
    // on its way out (the test bed sends to loopback only).
    use_link(QStringLiteral("serial"));
    window->cfg.device_ip = QStringLiteral("192.0.2.1");
    window->dr_on = false;
    window->set_dr_inactive(QStringLiteral("Aus"));
    window->dr_onoff->click();
    QVERIFY(!window->dr_onoff->isChecked());
    QVERIFY(!window->dr_on);
    QVERIFY(!window->switch_pending());
    QCOMPARE(boxes(), QStringList{});
    const QString text = window->debugText();
    QCOMPARE(text.count(QStringLiteral("Nicht gesendet (nur Loopback erlaubt): 192.0.2.1")), 1);
}

void TestDrControl::failed_save_ends_the_switch()
{
    use_link(QStringLiteral("tcp"));
    window->dr_on = false;
    window->set_dr_inactive(QStringLiteral("Aus"));
    window->dr_onoff->click();
    reply({"GPTXT,FXCTL,Dead Reckoning enabled", "GPTXT,FXCTL,EKF status message enabled."});
    QTRY_COMPARE(device->commands(),
                 (QList<QByteArray>{"FXCTL:ekfenable", "FXCTL:ekfon", "FXCTL:gps_save"}));

    reply({"GPTXT,FXCTL,GPS configuration save failed"});
    QTRY_COMPARE(boxes(), QStringList{QString::fromUtf8(
                              "Fehler|Dead Reckoning konnte nicht umgeschaltet werden\nDie GPS "
                              "Konfiguration wurde nicht gespeichert")});
    QVERIFY(!window->switch_pending());
    // Never reported as switched on: the panel stays off until the device
    // says how it stands, which it is asked at once.
    QCOMPARE(window->label_dr->text(), QStringLiteral("Aus"));
    QTRY_COMPARE(device->commands().last(), QByteArray("FXCTL:ekfsettings"));
    QVERIFY(window->debugText().contains("GPS configuration save failed"));

    reply({"GPTXT,FXCTL, EKF enabled: yes"});
    QTRY_COMPARE(window->label_dr->text(), QStringLiteral("Ein"));
    QVERIFY(window->dr_on);
    QCOMPARE(catcher->boxes.size(), 1);
}

void TestDrControl::unanswered_switch_is_reported_data()
{
    QTest::addColumn<QString>("link");
    // A click on the box, or the command typed in the console.
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<QList<QByteArray>>("replies");
    // A settings answer during the switch: what the device reported then.
    QTest::addColumn<bool>("device_on");

    const QByteArray enabled = "GPTXT,FXCTL,Dead Reckoning enabled";
    QTest::newRow("tcp, no reply at all") << "tcp" << true << QList<QByteArray>{} << false;
    QTest::newRow("tcp, stuck after the first reply")
        << "tcp" << true << QList<QByteArray>{enabled} << false;
    QTest::newRow("udp, no save reply")
        << "udp" << true << QList<QByteArray>{enabled, "GPTXT,FXCTL,EKF status message enabled."}
        << false;
    QTest::newRow("tcp, the device reports itself on meanwhile")
        << "tcp" << true << QList<QByteArray>{"GPTXT,FXCTL, EKF enabled: yes"} << true;
    // A switch that a reply began ends without a box.
    QTest::newRow("typed in the console") << "tcp" << false << QList<QByteArray>{enabled} << false;
}

// The guard ends a switch the device left unanswered as a link change does:
// dr_on and the box go back, the box for no answer only after a click, and
// the panel follows the settings answer it asks for.
void TestDrControl::unanswered_switch_is_reported()
{
    QFETCH(QString, link);
    QFETCH(bool, clicked);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, device_on);

    use_link(link);
    window->dr_switch_guard_interval = 300;
    window->dr_on = false;
    window->set_dr_inactive(QStringLiteral("Aus"));
    if (clicked) {
        window->dr_onoff->click();
    } else {
        window->CommandEdit->setText(QStringLiteral("FXCTL:ekfenable"));
        window->ButtonCommand->click();
    }
    reply_in_steps(replies);
    QVERIFY(window->switch_pending());
    QTRY_VERIFY(window->debugText().contains(QString::fromUtf8("keine Antwort vom Gerät")));
    const QStringList unanswered{QString::fromUtf8("Fehler|Keine Antwort vom Gerät\nDie "
                                                   "Umschaltung von Dead Reckoning wurde nicht "
                                                   "bestätigt")};
    QCOMPARE(boxes(), clicked ? unanswered : QStringList{});
    QVERIFY(!window->switch_pending());
    // The switch, dr_on and the panel agree.
    QCOMPARE(window->dr_on, device_on);
    QCOMPARE(window->dr_onoff->isChecked(), device_on);
    QCOMPARE(window->label_dr->text(), device_on ? QStringLiteral("Ein") : QStringLiteral("Aus"));
    QTRY_COMPARE(device->commands().last(), QByteArray("FXCTL:ekfsettings"));

    // A late save reply finds no switch waiting.
    reply({"GPTXT,FXCTL,GPS configuration saved"});
    QTest::qWait(200);
    QCOMPARE(boxes(), clicked ? unanswered : QStringList{});
    QCOMPARE(window->label_dr->text(), device_on ? QStringLiteral("Ein") : QStringLiteral("Aus"));

    // The answer to the guard's question brings the panel in line.
    reply({"GPTXT,FXCTL, EKF enabled: yes"});
    QTRY_COMPARE(window->label_dr->text(), QStringLiteral("Ein"));
    QVERIFY(window->dr_on);
    QVERIFY(window->dr_onoff->isChecked());
}

void TestDrControl::pending_switch_ends_with_the_link_data()
{
    QTest::addColumn<QString>("change");
    // The replies the device gave before the change, and those that come
    // after it: played from the log, or late over the new link.
    QTest::addColumn<QList<QByteArray>>("answered");
    QTest::addColumn<QList<QByteArray>>("late");
    // What the device's next settings answer says.
    QTest::addColumn<bool>("device_on");

    const QByteArray enabled = "GPTXT,FXCTL,Dead Reckoning enabled";
    const QByteArray message = "GPTXT,FXCTL,EKF status message enabled.";
    const QByteArray saved = "GPTXT,FXCTL,GPS configuration saved";

    QTest::newRow("demo plays the rest of the switch")
        << "demo" << QList<QByteArray>{enabled} << QList<QByteArray>{message, saved} << true;
    QTest::newRow("demo plays a whole switch")
        << "demo" << QList<QByteArray>{} << QList<QByteArray>{enabled, message, saved} << false;
    QTest::newRow("demo plays the awaited save")
        << "demo" << QList<QByteArray>{enabled, message} << QList<QByteArray>{saved} << true;
    QTest::newRow("tcp set up again")
        << "tcp" << QList<QByteArray>{enabled} << QList<QByteArray>{message, saved} << true;
    QTest::newRow("switched to udp while the save is awaited")
        << "udp" << QList<QByteArray>{enabled, message} << QList<QByteArray>{saved} << true;
}

// A switch still waiting for the device ends without a box when the demo
// starts or the link changes: neither a played reply nor a late one finishes
// it, its guard is stopped, and the panel follows the device's next settings
// answer.
void TestDrControl::pending_switch_ends_with_the_link()
{
    QFETCH(QString, change);
    QFETCH(QList<QByteArray>, answered);
    QFETCH(QList<QByteArray>, late);
    QFETCH(bool, device_on);

    use_link(QStringLiteral("tcp"));
    // Long enough for the steps and the change, short enough to wait out.
    window->dr_switch_guard_interval = 1000;
    window->dr_on = false;
    window->set_dr_inactive(QStringLiteral("Aus"));
    window->dr_onoff->click();
    QTRY_COMPARE(device->commands().size(), 1);
    reply(answered);
    QTRY_COMPARE(device->commands().size(), 1 + answered.size());
    QVERIFY(window->switch_pending());

    if (change == QLatin1String("demo")) {
        device->forget();
        f->play_log(late);
    } else {
        use_link(change);
        reply(late + QList<QByteArray>{"GPTXT,MGSTC,LATE"});
        QTRY_COMPARE(window->label_state->text(), QStringLiteral("LATE"));
    }
    // As long as the guard would have run on.
    QTest::qWait(window->dr_switch_guard_interval);
    QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join(u'/')));
    QVERIFY(!window->switch_pending());
    // Unconfirmed, the switch counts for nothing.
    QVERIFY(!window->dr_on);
    QVERIFY(!window->dr_onoff->isChecked());
    QCOMPARE(window->label_dr->text(), QStringLiteral("keine Daten"));
    // No further step of the switch was taken, sent or held back.
    const QString text = window->debugText();
    for (const QByteArray step : {"FXCTL:ekfon", "FXCTL:gps_save"}) {
        QVERIFY2(!device->commands().contains(step), step.constData());
        QVERIFY2(!text.contains(QStringLiteral("nicht gesendet: ") + QLatin1String(step)),
                 step.constData());
    }

    // The demo ends; the link's set-up asks how the device stands.
    if (change == QLatin1String("demo")) {
        device->forget();
        window->actionDemo->trigger();
        QVERIFY(!window->demo);
        QTRY_VERIFY(device->commands().contains("FXCTL:ekfsettings"));
    }
    reply({device_on ? QByteArray("GPTXT,FXCTL, EKF enabled: yes")
                     : QByteArray("GPTXT,FXCTL, EKF enabled: no")});
    QTRY_COMPARE(window->label_dr->text(),
                 device_on ? QStringLiteral("Ein") : QStringLiteral("Aus"));
    QCOMPARE(window->dr_on, device_on);
    QCOMPARE(window->dr_onoff->isChecked(), device_on);
    QCOMPARE(boxes(), QStringList{});
}

void TestDrControl::replies_out_of_turn_change_nothing()
{
    use_link(QStringLiteral("tcp"));
    window->set_dr_active();
    reply({"GPTXT,FXCTL,EKF status message enabled.", "GPTXT,FXCTL,GPS configuration saved",
           "GPTXT,FXCTL,GPS configuration save failed", "GPTXT,FXCTL,EKF calibration reset"});
    QTRY_VERIFY(window->settled());
    QTest::qWait(200);
    QCOMPARE(device->commands(), QList<QByteArray>{});
    QCOMPARE(boxes(), QStringList{});
    QCOMPARE(window->label_dr->text(), QStringLiteral("Ein"));
    QVERIFY(!window->switch_pending());
}

void TestDrControl::settings_reply_brings_the_panel_in_line()
{
    use_link(QStringLiteral("udp"));
    reply({"GPTXT,FXCTL,No EKF settings available"});
    QTRY_COMPARE(window->label_dr->text(), QStringLiteral("nicht verfügbar"));
    // Nothing to switch on.
    QVERIFY(!window->dr_onoff->isEnabled());
    QVERIFY(!window->label_dronoff->isEnabled());

    reply({"GPTXT,FXCTL, EKF enabled: yes"});
    QTRY_COMPARE(window->label_dr->text(), QStringLiteral("Ein"));
    QVERIFY(window->dr_on);
    QVERIFY(window->dr_onoff->isEnabled());
    QVERIFY(window->dr_onoff->isChecked());
    // The status messages are switched on with it.
    QTRY_COMPARE(device->commands(), QList<QByteArray>{"FXCTL:ekfon"});

    reply({"GPTXT,FXCTL, EKF enabled: no"});
    QTRY_COMPARE(window->label_dr->text(), QStringLiteral("Aus"));
    QVERIFY(!window->dr_on);
    QVERIFY(!window->dr_onoff->isChecked());
    QVERIFY(window->dr_onoff->isEnabled());
    QCOMPARE(device->commands(), QList<QByteArray>{"FXCTL:ekfon"});
    QCOMPARE(boxes(), QStringList{});
}

void TestDrControl::switch_usable_once_the_device_has_dead_reckoning_data()
{
    // Who said that there is no dead reckoning: the device, or the log the
    // demo played.
    QTest::addColumn<bool>("played");
    QTest::newRow("the device") << false;
    QTest::newRow("the demo") << true;
}

// " EKF enabled: no" says that the device has dead reckoning, switched off:
// the switch that "No EKF settings available" disabled can be used again.
void TestDrControl::switch_usable_once_the_device_has_dead_reckoning()
{
    QFETCH(bool, played);

    use_link(QStringLiteral("udp"));
    const QByteArray none = "GPTXT,FXCTL,No EKF settings available";
    if (played)
        f->play_log({none});
    else
        reply({none});
    QTRY_COMPARE(window->label_dr->text(), QStringLiteral("nicht verfügbar"));
    QVERIFY(!window->dr_onoff->isEnabled());
    QVERIFY(!window->label_dronoff->isEnabled());
    if (played) {
        // The demo ends; the link's set-up asks the device.
        window->actionDemo->trigger();
        QVERIFY(!window->demo);
        QTRY_VERIFY(device->commands().contains("FXCTL:ekfsettings"));
    }

    reply({"GPTXT,FXCTL, EKF enabled: no"});
    QTRY_COMPARE(window->label_dr->text(), QStringLiteral("Aus"));
    QVERIFY(!window->dr_on);
    QVERIFY(window->dr_onoff->isEnabled());
    QVERIFY(window->label_dronoff->isEnabled());
    QVERIFY(!window->dr_onoff->isChecked());
    device->forget();
    window->dr_onoff->click();
    QTRY_COMPARE(device->commands(),
                 (QList<QByteArray>{"FXCTL:ekfenable", "FXCTL:ekfon", "FXCTL:gps_save"}));
    QCOMPARE(boxes(), QStringList{});
}

void TestDrControl::reset_goes_over_the_current_link_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("udp") << "udp";
    QTest::newRow("serial") << "serial";
}

void TestDrControl::reset_goes_over_the_current_link()
{
    QFETCH(QString, link);
    use_link(link);
    window->ButtonDR->click();
    QTRY_COMPARE(device->commands(), QList<QByteArray>{"FXCTL:dixugbca"});
    if (link == QLatin1String("tcp"))
        QCOMPARE(device->datagrams, QList<QByteArray>{});
    else
        QCOMPARE(device->tcpText(), QByteArray());
}

void TestDrControl::sensor_settings_reach_the_orientation_window()
{
    use_link(QStringLiteral("udp"));
    reply({"GPTXT,FXCTL,Single Tick: 0.0254", "GPTXT,FXCTL,Direction: <b>normal</b>"});
    QTRY_COMPARE(window->ori_form.label_dir->text(), QStringLiteral("<b>normal</b>"));
    QCOMPARE(window->ori_form.label_ticks->text(), QStringLiteral("0.0254"));
    QCOMPARE(window->ori_form.label_dir->textFormat(), Qt::PlainText);
}

void TestDrControl::tick_speed_fills_the_data_file()
{
    // The EKF lines as the simulator sends them, one page.
    const QStringList page{"Sensor Data:",
                           "Temperature: 35.20 C",
                           "Scale Factor Ticks: 0.0254 98.50%",
                           "Scale Factor Gyro: 1.0021 97.20%",
                           "Bias Gyro: 0.0013 95.00%",
                           "Direction:Forward",
                           "Sensor Failure:-",
                           "Speed Ticks: 50",
                           "Period:1000 [ms]"};
    for (const QString &line : page)
        window->set_dr(line);
    QCOMPARE(dfValue(*window, DfSpeedTicks), QStringLiteral("0.05"));
    QCOMPARE(dfValue(*window, DfSpeedFromTicks), QStringLiteral("7086.61"));
    // Used up: entry 27 needs a new pair of lines.
    QCOMPARE(window->dr_period, QStringLiteral("0"));
    QCOMPARE(window->dr_scale_ticks, QStringLiteral("0"));
    QCOMPARE(window->dr_speed_ticks, QStringLiteral(" 50"));

    // The layout the display rule was written for.
    window->set_dr("Scale Factor Ticks: 2.5 98.50%");
    window->set_dr("Speed Ticks:50:[ticks]");
    window->set_dr("Period:1000 [ms]");
    QCOMPARE(dfValue(*window, DfSpeedTicks), QStringLiteral("0.05"));
    QCOMPARE(dfValue(*window, DfSpeedFromTicks), QStringLiteral("72"));

    // A new period alone: the ticks per period follow, the speed waits for
    // the next factor, which then takes the period it finds.
    window->set_dr("Speed Ticks: 80");
    window->set_dr("Period:500 [ms]");
    QCOMPARE(dfValue(*window, DfSpeedTicks), QStringLiteral("0.16"));
    QCOMPARE(dfValue(*window, DfSpeedFromTicks), QStringLiteral("72"));
    QCOMPARE(window->dr_period, QStringLiteral("500"));
    window->set_dr("Scale Factor Ticks: 2.5 98.50%");
    QCOMPARE(dfValue(*window, DfSpeedFromTicks), QStringLiteral("230.4"));

    // Without a tick calibration only the ticks per period are written.
    window->set_dr("Scale Factor Ticks: 2.5 0.00%");
    window->set_dr("Period:250 [ms]");
    QCOMPARE(dfValue(*window, DfSpeedTicks), QStringLiteral("0.32"));
    QCOMPARE(dfValue(*window, DfSpeedFromTicks), QStringLiteral("230.4"));

    // The file holds both entries.
    window->df_path = f->bed.filePath("kestrova.data");
    window->update_df();
    const QList<QByteArray> lines = f->bed.readFile("kestrova.data").split('\n');
    QVERIFY(lines.contains("speed_ticks0000000000000=0.32"));
    QVERIFY(lines.contains("speed_from_ticks00000000=230.4"));
}

QTEST_MAIN(TestDrControl)
#include "tst_drcontrol.moc"
