/*
 * Checks each writer against a full disk. For every writer and disk kind it writes a known old
 * file and then takes the space away. It then runs the writer through the probe window, the
 * connection dialog or the config saver, and expects the reported error, the old bytes unchanged
 * and no file in the folder besides it and the tmpfs filler. A real tmpfs is mounted where
 * possible; otherwise simulate_free_disk_space allows zero or seven bytes. cleanup lifts that
 * limit so it cannot reach the next row.
 */
#include "configreader.h"
#include "configwriter.h"
#include "dialog.h"
#include "filewrite.h"
#include "statuslog.h"
#include "testbed.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <memory>

// Every writer on a full disk: a real small tmpfs filled up, and the same
// through the simulated disk where mounting is not allowed. The old file
// stays whole, nothing is left behind, and the failure is reported.
class TestFullDisk : public QObject
{
    Q_OBJECT

public:
    // Each value is one way the program writes a file; Q_ENUM lets the data function turn it into
    // a row name.
    enum Writer
    {
        DataFile,
        ConfigSave,
        ConnectionDialog,
        LogAppend,
        LogTrim,
        DebugText,
        AcceptanceReport,
        Settings
    };
    Q_ENUM(Writer)
    enum Disk
    {
        // A real small filesystem mounted on the folder; the row is skipped when mounting fails.
        Tmpfs,
        NoSpace,   // simulated: not a byte more
        ShortWrite // simulated: a few bytes, then full
    };
    Q_ENUM(Disk)

private slots:
    void init();
    void cleanup();

    void old_file_stays_whole_data();
    void old_file_stays_whole();

private:
    // Recreated in init and reset in cleanup, so each row gets its own bed and file paths.
    std::unique_ptr<WindowBed> bed;
};

void TestFullDisk::init()
{
    bed = std::make_unique<WindowBed>();
}

void TestFullDisk::cleanup()
{
    // Lifts the limit set by the NoSpace and ShortWrite rows so it does not carry into the next
    // row.
    simulate_free_disk_space(std::nullopt);
    bed.reset();
}

namespace {

// A log of whole records, `size` bytes long.
QByteArray old_log(qsizetype size)
{
    const QByteArray record = "01.02.2024 10:00:00 $GPTXT,01,01,02,MGSMIA,1,2*11\n\n\r"
                              "***end of data***\n\r";
    QByteArray log;
    // Only whole records are appended, then newlines pad to the exact size: a record is 71 bytes,
    // so 4000 gives 56 records (3976 bytes) and 24 newlines.
    while (log.size() + record.size() <= size)
        log += record;
    return log + QByteArray(size - log.size(), '\n');
}

QByteArray old_content(TestFullDisk::Writer writer)
{
    switch (writer) {
    // Both config writers start from the same config file, padded with 3900 comment characters.
    case TestFullDisk::ConfigSave:
    case TestFullDisk::ConnectionDialog:
        return TestBed::loopbackConfig("udp_port = 13179\n" + QByteArray(3900, '#') + '\n');
    case TestFullDisk::LogAppend:
    case TestFullDisk::LogTrim:
        return old_log(4000);
    case TestFullDisk::Settings:
        return "[General]\ndf_interval=45\ndf_path=" + QByteArray(3900, 'x') + '\n';
    default:
        return QByteArray(4000, 'o');
    }
}

QString file_name(TestFullDisk::Writer writer)
{
    switch (writer) {
    case TestFullDisk::DataFile:
        return QStringLiteral("kestrova.data");
    case TestFullDisk::ConfigSave:
    case TestFullDisk::ConnectionDialog:
        return QStringLiteral("config.txt");
    case TestFullDisk::LogAppend:
    case TestFullDisk::LogTrim:
        return QStringLiteral("Kestrova_log.txt");
    case TestFullDisk::DebugText:
        return QStringLiteral("debug.txt");
    case TestFullDisk::AcceptanceReport:
        return QStringLiteral("abnahme.txt");
    case TestFullDisk::Settings:
        return QStringLiteral("Kestrova.conf");
    }
    // Reached only for a value outside the enumerators, since each one has a case.
    return {};
}

} // namespace

void TestFullDisk::old_file_stays_whole_data()
{
    // Gives 22 rows: eight writers on three disks, less the two simulated Settings rows, each
    // named like "LogTrim on ShortWrite".
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<Disk>("disk");
    for (Writer writer : {DataFile, ConfigSave, ConnectionDialog, LogAppend, LogTrim, DebugText,
                          AcceptanceReport, Settings}) {
        for (Disk disk : {Tmpfs, NoSpace, ShortWrite}) {
            // The settings store writes through QSettings, which the
            // simulated disk does not reach.
            if (writer == Settings && disk != Tmpfs)
                continue;
            QTest::addRow("%s on %s", QMetaEnum::fromType<Writer>().valueToKey(writer),
                          QMetaEnum::fromType<Disk>().valueToKey(disk))
                << writer << disk;
        }
    }
}

void TestFullDisk::old_file_stays_whole()
{
    QFETCH(Writer, writer);
    QFETCH(Disk, disk);

    KestrovaProbe window(QStringList{});
    BoxCatcher catcher;
    // The settings store keeps its file in a folder named after the
    // organisation.
    const QString dir = writer == Settings ? bed->filePath(QStringLiteral("store/Brunsel"))
                                           : bed->filePath(QStringLiteral("disk"));
    // QSettings is pointed at the store folder for both formats before anything saves, so the
    // settings file lands under the checked dir.
    if (writer == Settings) {
        const QString store = bed->filePath(QStringLiteral("store"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store);
    }
    std::unique_ptr<SmallDisk> tmpfs;
    if (disk == Tmpfs) {
        // Mounts the small filesystem on dir; filling it waits until the old file is written.
        tmpfs = std::make_unique<SmallDisk>(dir);
        if (!tmpfs->mounted())
            QSKIP(qPrintable(tmpfs->reason()));
    } else {
        QVERIFY(QDir().mkpath(dir));
    }
    const QString path = dir + QLatin1Char('/') + file_name(writer);
    const QByteArray old = old_content(writer);
    {
        // Written in its own scope so the file is closed before the disk is filled.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    // Space is taken away only now, after the old file is on disk: on tmpfs by filling the rest,
    // otherwise by allowing 0 bytes for NoSpace and 7 for ShortWrite.
    if (tmpfs)
        tmpfs->fill();
    else
        simulate_free_disk_space(disk == NoSpace ? 0 : 7);

    QString reported;
    switch (writer) {
    case DataFile:
        window.change_dfoptions(true, path, 60);
        window.change_dfoptions(false, path, 60);
        // Joining every box text means an extra or missing box also fails the compare.
        reported = catcher.texts().join(QLatin1Char('|'));
        QCOMPARE(reported, QStringLiteral("Datenfile kann nicht geschrieben werden"));
        break;
    case ConfigSave: {
        QString error;
        QCOMPARE(save_config_changes(path, KestrovaConfigHeader,
                                     {{QStringLiteral("udp_port"), QStringLiteral("14000")}},
                                     &error),
                 ConfigSaveOutcome::WriteFailed);
        // The reported error must be the system's own text for ENOSPC.
        QCOMPARE(error, qt_error_string(ENOSPC));
        break;
    }
    case ConnectionDialog: {
        Dialog dialog;
        dialog.set_data_input(QStringLiteral("udp"), QStringLiteral("127.0.0.1"), 14000,
                              QStringLiteral("127.0.0.2"), 13179, QString(), QString(), true);
        dialog.ButtonSave->setEnabled(true);
        // The save runs with dir as the working directory, where config.txt lies, and the previous
        // directory is restored right after.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir);
        dialog.ButtonSave->click();
        QDir::setCurrent(previous);
        QCOMPARE(catcher.texts(), QStringList{ConfigSaveOpenFailedText});
        // Once space is freed the user may try again.
        QVERIFY(dialog.ButtonSave->isEnabled());
        break;
    }
    case LogAppend:
    case LogTrim: {
        // The log lives in the working directory; a trim is due when the
        // log is larger than the limit.
        if (writer == LogTrim)
            window.cfg.logsize = 1000;
        window.actionSpeichern->trigger();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir);
        // Longer than what is left of the log's last page on the tmpfs, so
        // that part of it would fit.
        window.write_log_file(QStringLiteral("$GPTXT,01,01,02,SHELL,") +
                              QString(200, QLatin1Char('a')) + QStringLiteral("*00"));
        QDir::setCurrent(previous);
        QCOMPARE(catcher.texts(), QStringList{"Log-Datei kann nicht geschrieben werden"});
        // With the reason, as the system gave it.
        QVERIFY2(window.debugText().contains(
                     QStringLiteral("Fehler: Log-Datei kann nicht geschrieben werden (%1)")
                         .arg(qt_error_string(ENOSPC))),
                 qPrintable(window.debugText()));
        break;
    }
    case DebugText:
    case AcceptanceReport:
        // The file dialog asks before it replaces the file: yes.
        catcher.handler = [](QWidget *dialog) {
            // Returns true only after clicking Yes on a box that has one; any other dialog gets
            // false.
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (!box || !box->button(QMessageBox::Yes))
                return false;
            box->button(QMessageBox::Yes)->click();
            return true;
        };
        // The path the file dialog answers with, so the save targets the old file.
        catcher.fileAnswer = path;
        if (writer == DebugText) {
            window.write_debug_window(QStringLiteral("neu"));
            window.save_debug->click();
        } else {
            window.write_ac_protocol(ac_data{});
            window.save_ac->click();
        }
        // Only the last box text is compared; earlier boxes are not checked.
        QCOMPARE(catcher.texts().last(), QStringLiteral("Keine Datei erstellt"));
        break;
    case Settings:
        window.display_gps->setChecked(true);
        window.quit_event();
        QCOMPARE(catcher.texts(),
                 QStringList{"Die Einstellungen konnten nicht gespeichert werden."});
        QVERIFY2(window.debugText().contains(
                     QStringLiteral("Einstellungen konnten nicht gespeichert werden: ") + path),
                 qPrintable(window.debugText()));
        break;
    }

    // Whatever the writer did, the old bytes must still be there unchanged.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // A temporary file left behind would show up in this listing; Hidden also catches dot files,
    // and a tmpfs row also holds the filler from fill.
    QStringList expected{file_name(writer)};
    if (tmpfs)
        expected << QStringLiteral("filler");
    // Sorted case-insensitively to match the Name and IgnoreCase order of a QDir built from a
    // path.
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), expected);
}

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
