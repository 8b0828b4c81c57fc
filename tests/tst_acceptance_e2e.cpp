// The acceptance test end to end: the window against the device simulator
// over TCP, started from the menu, answered by the simulator, saved through
// the report window's button.

#include "acceptancefixture.h"
#include "simfixture.h"

#include <QTest>

using namespace AcceptanceFixture;
using namespace SimFixture;

// Each test gets its own test bed, forced tray and box catcher; the simulator and window live only
// within the test.
class TestAcceptanceEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void report_over_tcp_data();
    void report_over_tcp();

private:
    QList<QByteArray> logged_commands() const;

    TestBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
};

void TestAcceptanceEndToEnd::init()
{
    bed = new TestBed;
    // The tray is forced on for the window and reset in cleanup before the bed is deleted.
    kestrova::tray_override = true;
    catcher = new BoxCatcher;
}

void TestAcceptanceEndToEnd::cleanup()
{
    delete catcher;
    kestrova::tray_override.reset();
    delete bed;
}

QList<QByteArray> TestAcceptanceEndToEnd::logged_commands() const
{
    // The simulator's command log, one command a line.
    QList<QByteArray> lines = bed->readFile("commands.txt").split('\n');
    // Drops the empty piece after the last newline: "A\nB\n" splits to A, B and "", leaving A and
    // B; an empty file leaves an empty list.
    lines.removeLast();
    return lines;
}

void TestAcceptanceEndToEnd::report_over_tcp_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<bool>("wlan");
    QTest::addColumn<QString>("name");
    QTest::newRow("dead reckoning on") << QByteArray() << false << "dr_ein";
    // The values file turns dead reckoning off for this row only; empty values leave it on.
    QTest::newRow("dead reckoning off") << QByteArray("dr.state=off\n") << false << "dr_aus";
    // Only this row leaves the WLAN devices query unanswered, so the simulator's client shows.
    QTest::newRow("WLAN connected") << QByteArray() << true << "wlan";
}

void TestAcceptanceEndToEnd::report_over_tcp()
{
    QFETCH(QByteArray, values);
    QFETCH(bool, wlan);
    QFETCH(QString, name);

    // The values file is written on every row, even when empty, since the simulator is always
    // given it.
    QFile file(bed->filePath("device.values"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(values);
    file.close();
    // Without a WLAN client the WLAN rows keep the form's texts; with one, the
    // simulator's client is connected to "Depot".
    QFile replies(bed->filePath("device.replies"));
    QVERIFY(replies.open(QIODevice::WriteOnly));
    // The reply line for the WLAN devices query has nothing after its tab.
    if (!wlan)
        replies.write("SHELL: wlan devs\t\n");
    replies.close();
    const quint16 port = free_tcp_port();
    Simulator sim;
    sim.process.setWorkingDirectory(bed->path());
    QVERIFY(sim.start({"--link", "tcp", "--tcp-port", QString::number(port), "--rate", "300",
                       "--values", file.fileName(), "--replies", replies.fileName(),
                       "--command-log", "commands.txt"}));
    // The config is written after the simulator has its port and before the window is made.
    bed->writeConfig(
        TestBed::loopbackConfig("data_input = tcp\ntcp_port = " + QByteArray::number(port) + '\n'));
    Window window(QStringList{"kestrova"});
    window.show();

    // A whole cycle has been shown and the dead-reckoning state is known.
    const bool dr_on = values.isEmpty();
    // Label checks wait until a whole cycle has been shown.
    QTRY_COMPARE_WITH_TIMEOUT(window.label_dr->text(),
                              dr_on ? QStringLiteral("Ein") : QStringLiteral("Aus"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(window.label_batt->text(), QStringLiteral("12.3 V"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(window.label_ipsec_status->text(), QStringLiteral("verbunden"), 5000);
    QCOMPARE(window.dr_on, dr_on);
    if (wlan)
        QTRY_COMPARE_WITH_TIMEOUT(window.label_wlan_status->text(), QStringLiteral("verbunden"),
                                  5000);

    const QDateTime from = QDateTime::currentDateTime();
    window.actionAbnahmetest->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.ac_widget->isVisible(), 5000);
    // The log shows the test sent exactly one orientation request.
    QCOMPARE(logged_commands().count("SHELL: orientation"), 1);
    const QString expected =
        QString::fromUtf8(fixture(QStringLiteral("abnahme_anzeige_%1.txt").arg(name)));
    QCOMPARE(shown_report(window, from) + QLatin1Char('\n'), expected);

    // The saved file must equal its fixture byte for byte.
    QCOMPARE(save_report(window, *catcher, bed->filePath("abnahme.txt"), from),
             fixture(QStringLiteral("abnahme_%1.txt").arg(name)));
    // Only the file dialog was shown.
    QCOMPARE(catcher->titles(), QStringList{"Inhalt speichern"});
    // The answer went to the report, not to the orientation panel.
    QVERIFY(!window.ori_widget->isVisible());
}

QTEST_MAIN(TestAcceptanceEndToEnd)
#include "tst_acceptance_e2e.moc"
