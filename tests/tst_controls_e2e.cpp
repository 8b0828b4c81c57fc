// The window against the device simulator: the extended mode opened through
// the real password dialog, then the controls' round trips over the link.

#include "simfixture.h"

#include "collapsiblebox.h"
#include "passworddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace SimFixture;

namespace {

class Window : public KestrovaProbe
{
public:
    using kestrova::roam_onoff_interval;
    using KestrovaProbe::KestrovaProbe;
};

} // namespace

class TestControlsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void extended_mode_output_roaming_reboot_data();
    void extended_mode_output_roaming_reboot();

private:
    TestBed *bed = nullptr;
};

void TestControlsEndToEnd::init()
{
    bed = new TestBed(false);
    kestrova::tray_override = true;
}

void TestControlsEndToEnd::cleanup()
{
    kestrova::tray_override.reset();
    delete bed;
}

void TestControlsEndToEnd::extended_mode_output_roaming_reboot_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
}

void TestControlsEndToEnd::extended_mode_output_roaming_reboot()
{
    QFETCH(QString, kind);
    const quint16 udp_port = free_udp_port();
    const quint16 tcp_port = free_tcp_port();
    QVERIFY(udp_port && tcp_port);
    bed->writeConfig(TestBed::loopbackConfig(
        "data_input = " + kind.toLatin1() + "\nudp_port = " + QByteArray::number(udp_port) +
        "\ntcp_port = " + QByteArray::number(tcp_port) +
        "\nfennrixctrl = yes\ndefault_pw = " + QStringLiteral("Prüfgerät").toLatin1() + "\n"));
    const QStringList sim_args{"--link",       kind,
                               "--udp-port",   QString::number(udp_port),
                               "--tcp-port",   QString::number(tcp_port),
                               "--rate",       "200",
                               "--reboot-for", "1"};
    Simulator sim;
    // The UDP stream is sent at once, so the window binds first.
    if (kind == "tcp")
        QVERIFY(sim.start(sim_args));
    BoxCatcher catcher;
    Window window(QStringList{"kestrova"});
    window.show();
    if (kind == "udp")
        QVERIFY(sim.start(sim_args));
    // A roaming record arrived: the switch can be used.
    QTRY_VERIFY_WITH_TIMEOUT(window.ButtonRoaming->isEnabled(), 10000);
    QCOMPARE(window.ButtonRoaming->text(), QStringLiteral("Roaming einschalten"));

    // The extended mode, through the password dialog.
    QVERIFY(!window.gpo->isVisible());
    catcher.handler = [](QWidget *widget) {
        auto *dialog = qobject_cast<Passworddialog *>(widget);
        if (!dialog)
            return false;
        dialog->ui.password->setText(QStringLiteral("Prüfgerät"));
        dialog->ui.buttonBox->button(QDialogButtonBox::Ok)->click();
        return true;
    };
    window.actionErweitert->trigger();
    QCOMPARE(catcher.titles(), QStringList{"erweiteter Modus"});
    QVERIFY(window.gpo->isVisible());
    QVERIFY(window.CommandEdit->isVisible());

    // Output and console.
    window.gpo->click();
    window.CommandEdit->setText(QStringLiteral("FXCTL:gpi"));
    window.ButtonCommand->click();
    QTRY_VERIFY(sim.commands().contains("FXCTL:out_on"));
    // (The UDP set-up's own input query left before the simulator was up.)
    QTRY_COMPARE(sim.commands().count("FXCTL:gpi"), 1);

    // Roaming on: shown at once, and once the guard is over the device's
    // own records show it too.
    window.roam_onoff_interval = 300;
    window.ButtonRoaming->click();
    QCOMPARE(window.label_roaming->text(), QStringLiteral("ein"));
    QTRY_VERIFY(sim.commands().contains("SHELL: roaming enable"));
    QTRY_VERIFY(!window.roam_onoff_timer->isActive());
    window.label_roaming->clear();
    QTRY_COMPARE(window.label_roaming->text(), QStringLiteral("ein"));
    QCOMPARE(window.ButtonRoaming->text(), QStringLiteral("Roaming ausschalten"));

    // Reboot: the device's notice stops the guard; then it goes quiet and
    // comes back.
    window.actionReboot->trigger();
    QVERIFY(window.reboot_timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(catcher.titles().contains("Reboot"), 5000);
    QVERIFY(!window.reboot_timer->isActive());
    QCOMPARE(catcher.boxes.last().text,
             QStringLiteral("Reboot vom Gerät wird durchgeführt.\nDie Verbindung wurde "
                            "unterbrochen und wird bei erfolgreichem Neustart automatisch wieder "
                            "hergestellt."));
    QVERIFY(sim.has("REBOOTING"));
    QTRY_VERIFY_WITH_TIMEOUT(sim.has("REBOOTED"), 5000);
    window.label_roaming->clear();
    QTRY_COMPARE(window.label_roaming->text(), QStringLiteral("ein"));
    QCOMPARE(catcher.titles().count("Reboot"), 1);
}

QTEST_MAIN(TestControlsEndToEnd)
#include "tst_controls_e2e.moc"
