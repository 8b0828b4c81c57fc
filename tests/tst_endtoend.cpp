#include "simfixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <unistd.h>

// The real programs as separate processes: Kestrova started from a prepared
// working directory, the simulator as its device, on loopback.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void udp_status_cycle_reaches_data_file();
    void second_instance_is_refused();
    void folder_without_write_access_is_named();

private:
    void startKestrova(QProcess &process, const QString &folder = QString());

    TestBed *bed = nullptr;
};

void TestEndToEnd::init()
{
    bed = new TestBed;
}

void TestEndToEnd::cleanup()
{
    delete bed;
}

void TestEndToEnd::startKestrova(QProcess &process, const QString &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The settings store of the child lies in the test's own directory.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), bed->filePath("settings"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.isEmpty() ? bed->path() : folder);
    process.start(QStringLiteral(TARVOLIN_BIN_DIR "/kestrova"), {});
    QVERIFY(process.waitForStarted());
}

void TestEndToEnd::udp_status_cycle_reaches_data_file()
{
    const quint16 port = SimFixture::free_udp_port();
    bed->writeConfig(
        TestBed::loopbackConfig("data_input = udp\nudp_port = " + QByteArray::number(port) + "\n"));
    {
        QSettings *settings = TestBed::settings();
        settings->setValue("df_status", true);
        settings->setValue("df_interval", 1);
        settings->sync();
    }
    SimFixture::Simulator simulator;
    // The command log lands in the test's working directory.
    simulator.process.setWorkingDirectory(bed->path());
    QVERIFY(simulator.start(
        {"--udp-port", QString::number(port), "--rate", "200", "--command-log", "commands.txt"}));

    QProcess kestrova;
    kestrova.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startKestrova(kestrova);

    // The link set-up asks for the inputs and the dead-reckoning settings,
    // the first dispatched sentence for the WLAN devices.
    QTRY_VERIFY_WITH_TIMEOUT(bed->readFile("commands.txt").contains("SHELL: wlan devs"), 10000);
    const QByteArray commands = bed->readFile("commands.txt");
    QVERIFY(commands.startsWith("FXCTL:gpi\nFXCTL:ekfsettings\n"));

    // The simulator's values reach the data file through the whole road.
    QTRY_VERIFY_WITH_TIMEOUT(bed->readFile("kestrova.data").contains("=-71"), 10000);
    const QString data = QString::fromLatin1(bed->readFile("kestrova.data"));
    QVERIFY(data.startsWith(QStringLiteral("# Kestrova Data File\n\n")));
    QVERIFY(data.contains(QRegularExpression(QStringLiteral("\nsignal0*=-71\n"))));
    QVERIFY(data.contains(QRegularExpression(QStringLiteral("\ntemperature0*=41\n"))));
    QVERIFY(data.contains(QRegularExpression(QStringLiteral("\ngps_satellites0*=8\n"))));
    QVERIFY(data.contains(QRegularExpression(QStringLiteral("\nmobile_ip_status0*=Connected\n"))));

    kestrova.terminate();
    QVERIFY(kestrova.waitForFinished(5000));
}

void TestEndToEnd::second_instance_is_refused()
{
    bed->writeConfig(TestBed::loopbackConfig("data_input = none\n"));
    QProcess first;
    startKestrova(first);
    QTRY_VERIFY(QFile::exists(bed->filePath(".kestrova.lock")));

    QProcess second;
    startKestrova(second);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += second.readAllStandardError())
                                 .contains("Kestrova läuft bereits in diesem Verzeichnis."),
                             10000);
    second.kill();
    second.waitForFinished();
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

// No lock can be taken where the user may not write: that is said as it is,
// not as a second instance.
void TestEndToEnd::folder_without_write_access_is_named()
{
    const QString folder = bed->filePath(QStringLiteral("nur lesen"));
    std::unique_ptr<SmallDisk> disk;
    if (::geteuid() == 0) {
        // Root writes anywhere the file system lets it: a read-only mount.
        disk = std::make_unique<SmallDisk>(folder);
        if (!disk->mounted() || !disk->makeReadOnly())
            QSKIP(qPrintable(disk->reason()));
    } else {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    QProcess kestrova;
    startKestrova(kestrova, folder);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += kestrova.readAllStandardError()).contains("nicht schreiben"),
                             10000);
    kestrova.kill();
    kestrova.waitForFinished();
    const QString text = QString::fromLocal8Bit(said);
    QVERIFY2(text.contains(folder), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("läuft bereits")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/.kestrova.lock")));
    if (!disk)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
