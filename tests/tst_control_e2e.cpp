// The mounting position, the gyro calibration and the dead-reckoning switch
// end to end: the window against the device simulator over TCP, every
// command and reply over the real connection.

#include "controlfixture.h"
#include "simfixture.h"

#include "passworddialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>

using namespace ControlFixture;
using namespace SimFixture;

class TestControlEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void orientation_calibration_and_switch_over_tcp();

private:
    QList<QByteArray> logged_commands() const;

    TestBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
};

void TestControlEndToEnd::init()
{
    bed = new TestBed;
    kestrova::tray_override = true;
    catcher = new BoxCatcher;
}

void TestControlEndToEnd::cleanup()
{
    delete catcher;
    kestrova::tray_override.reset();
    delete bed;
}

QList<QByteArray> TestControlEndToEnd::logged_commands() const
{
    QList<QByteArray> lines = bed->readFile("commands.txt").split('\n');
    lines.removeLast();
    return lines;
}

void TestControlEndToEnd::orientation_calibration_and_switch_over_tcp()
{
    QFile values(bed->filePath("device.values"));
    QVERIFY(values.open(QIODevice::WriteOnly));
    values.write("orientation.calibrated=1\norientation.actual=3\ngyro.delay=300\n");
    values.close();
    const quint16 port = free_tcp_port();
    Simulator sim;
    sim.process.setWorkingDirectory(bed->path());
    QVERIFY(sim.start({"--link", "tcp", "--tcp-port", QString::number(port), "--rate", "300",
                       "--values", values.fileName(), "--command-log", "commands.txt"}));
    bed->writeConfig(TestBed::loopbackConfig(
        "data_input = tcp\ntcp_port = " + QByteArray::number(port) + "\ndefault_pw = geheim\n"));
    Window window(QStringList{"kestrova"});
    window.show();

    // Set-up: the settings request, whose answer (on) switches the status
    // messages on, and the WLAN devices with the first sentence, whose
    // answer brings the request for the WLAN status.
    QTRY_COMPARE_WITH_TIMEOUT(logged_commands().size(), 4, 10000);
    QCOMPARE(logged_commands().first(), QByteArray("FXCTL:ekfsettings"));
    QVERIFY(logged_commands().contains("FXCTL:ekfon"));
    QVERIFY(logged_commands().contains("SHELL: wlan devs"));
    QVERIFY(logged_commands().contains("SHELL: wlan status wlan0"));
    QTRY_COMPARE(window.label_dr->text(), QStringLiteral("Ein"));

    // The mounting position: calibrated 1, actual 3 (drawn as picture 4).
    window.actionLage->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.ori_widget->isVisible(), 5000);
    QCOMPARE(shown_picture(window.ori_form.pic_1), QStringLiteral("trlage1"));
    QCOMPARE(shown_picture(window.ori_form.pic_2), QStringLiteral("trlage4"));
    QVERIFY(window.ori_form.label_8->isVisibleTo(window.ori_widget));
    // Its refresh, shortened, fills in the sensor settings.
    QCOMPARE(window.ori_timer->interval(), 5000);
    window.ori_timer->start(200);
    QTRY_COMPARE_WITH_TIMEOUT(window.ori_form.label_dir->text(), QStringLiteral("normal"), 5000);
    QCOMPARE(window.ori_form.label_ticks->text(), QStringLiteral("0.0254"));
    window.ori_form.button_close_ori->click();
    QVERIFY(!window.ori_timer->isActive());
    QVERIFY(logged_commands().contains("FXCTL:esfsettings"));

    // The gyro calibration, confirmed in its dialog.
    catcher->handler = answer_gyro_dialog();
    window.actionGyrocontrol->trigger();
    QCOMPARE(window.status_message(), QStringLiteral("  Lagekalibrierung wird durchgeführt..."));
    QTRY_VERIFY_WITH_TIMEOUT(window.orientation_dialog, 5000);
    QCOMPARE(window.status_message(), QString());
    QCOMPARE(shown_picture(window.orientation_dialog->ui.label), QStringLiteral("trlage4"));
    window.orientation_dialog->ui.pushButton->click();

    // Now calibrated where it stands.
    window.actionLage->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.ori_widget->isVisible(), 5000);
    QCOMPARE(shown_picture(window.ori_form.pic_1), QStringLiteral("trlage4"));
    QVERIFY(!window.ori_form.label_8->isVisibleTo(window.ori_widget));
    window.ori_widget->close();
    QVERIFY(!window.ori_timer->isActive());

    // The switch and the reset button are in the extended mode's panel.
    QVERIFY(window.box_gpioout->isHidden());
    catcher->handler = [](QWidget *widget) {
        auto *dialog = qobject_cast<Passworddialog *>(widget);
        if (!dialog)
            return false;
        dialog->ui.password->setText(QStringLiteral("geheim"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return true;
    };
    window.actionErweitert->trigger();
    QVERIFY(!window.box_gpioout->isHidden());
    QVERIFY(window.dr_onoff->isVisible());

    // Dead reckoning off and on again, each confirmed by the device.
    window.dr_onoff->click();
    QTRY_COMPARE_WITH_TIMEOUT(catcher->texts().value(2),
                              QStringLiteral("Dead Reckoning wurde ausgeschalten"), 5000);
    QCOMPARE(window.label_dr->text(), QStringLiteral("Aus"));
    QVERIFY(!window.dr_on);
    window.dr_onoff->click();
    QTRY_COMPARE_WITH_TIMEOUT(catcher->texts().value(3),
                              QStringLiteral("Dead Reckoning wurde eingeschalten"), 5000);
    QCOMPARE(window.label_dr->text(), QStringLiteral("Ein"));
    QVERIFY(window.dr_on);

    // The calibration reset.
    window.ButtonDR->click();
    QTRY_COMPARE_WITH_TIMEOUT(logged_commands().last(), QByteArray("FXCTL:dixugbca"), 5000);

    // A refresh still paced on the link when the window closed leaves
    // after it, but before the next command.
    const QList<QByteArray> sent = logged_commands().mid(4);
    const int refreshes = int(sent.mid(0, sent.indexOf("SHELL: gyro")).count("FXCTL:esfsettings"));
    QList<QByteArray> expected{"SHELL: orientation"};
    for (int i = 0; i < refreshes; ++i)
        expected << "FXCTL:esfsettings";
    expected << "SHELL: gyro"
             << "SHELL: orientation"
             << "FXCTL:ekfdisable"
             << "FXCTL:gps_save"
             << "FXCTL:ekfenable"
             << "FXCTL:ekfon"
             << "FXCTL:gps_save"
             << "FXCTL:dixugbca";
    QCOMPARE(sent, expected);
    QCOMPARE(catcher->titles(),
             (QStringList{"Gyrocontrol", "erweiteter Modus", "Dead Reckoning", "Dead Reckoning"}));
}

QTEST_MAIN(TestControlEndToEnd)
#include "tst_control_e2e.moc"
