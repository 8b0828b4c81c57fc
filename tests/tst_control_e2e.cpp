// The mounting position, the gyro calibration and the dead-reckoning switch
// end to end: the window against the device simulator over TCP, every
// command and reply over the real connection.

#include "simfixture.h"

#include "collapsiblebox.h"
#include "gyrodialog.h"
#include "orientation.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace SimFixture;

namespace {

class Window : public KestrovaProbe
{
public:
    using kestrova::ori_form;
    using kestrova::ori_timer;
    using kestrova::orientation_dialog;
    using KestrovaProbe::KestrovaProbe;

    QString status_message() const { return Ui_Form::statusBar->currentMessage(); }
};

// Which position picture a label shows, told by its pixels.
QString shown_picture(const QLabel *label)
{
    const QImage shown = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int n = 1; n <= 4; ++n) {
        if (QImage(QStringLiteral("data/trlage%1.png").arg(n))
                .convertToFormat(QImage::Format_ARGB32) == shown)
            return QStringLiteral("trlage%1").arg(n);
    }
    return label->pixmap().isNull() ? QStringLiteral("none") : QStringLiteral("unknown");
}

} // namespace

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
    bed->writeConfig(
        TestBed::loopbackConfig("data_input = tcp\ntcp_port = " + QByteArray::number(port) + "\n"));
    Window window(QStringList{"kestrova"});
    window.show();
    // The panel with the switch and the reset button.
    window.box_gpioout->show();

    // Set-up: the settings request, whose answer (on) switches the status
    // messages on, and the WLAN devices with the first sentence.
    QTRY_COMPARE_WITH_TIMEOUT(logged_commands().size(), 3, 10000);
    QCOMPARE(logged_commands().first(), QByteArray("FXCTL:ekfsettings"));
    QVERIFY(logged_commands().contains("FXCTL:ekfon"));
    QVERIFY(logged_commands().contains("SHELL: wlan devs"));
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
    const int refreshes = int(logged_commands().count("FXCTL:esfsettings"));
    QVERIFY(refreshes >= 1);

    // The gyro calibration, confirmed in its dialog.
    catcher->handler = [](QWidget *widget) {
        auto *dialog = qobject_cast<gyrodialog *>(widget);
        if (!dialog)
            return false;
        for (QCheckBox *box : {dialog->ui.gyrocb1, dialog->ui.gyrocb2, dialog->ui.gyrocb3})
            box->click();
        dialog->ui.gyro_ok->click();
        return true;
    };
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

    // Dead reckoning off and on again, each confirmed by the device.
    window.dr_onoff->click();
    QTRY_COMPARE_WITH_TIMEOUT(catcher->texts().value(1),
                              QStringLiteral("Dead Reckoning wurde ausgeschalten"), 5000);
    QCOMPARE(window.label_dr->text(), QStringLiteral("Aus"));
    QVERIFY(!window.dr_on);
    window.dr_onoff->click();
    QTRY_COMPARE_WITH_TIMEOUT(catcher->texts().value(2),
                              QStringLiteral("Dead Reckoning wurde eingeschalten"), 5000);
    QCOMPARE(window.label_dr->text(), QStringLiteral("Ein"));
    QVERIFY(window.dr_on);

    // The calibration reset.
    window.ButtonDR->click();
    QTRY_COMPARE_WITH_TIMEOUT(logged_commands().last(), QByteArray("FXCTL:dixugbca"), 5000);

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
    QCOMPARE(logged_commands().mid(3), expected);
    QCOMPARE(catcher->titles(), (QStringList{"Gyrocontrol", "Dead Reckoning", "Dead Reckoning"}));
}

QTEST_MAIN(TestControlEndToEnd)
#include "tst_control_e2e.moc"
