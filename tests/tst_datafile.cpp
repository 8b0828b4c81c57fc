/*
 * Tests the window's data file: a record of 28 fixed-width "key=value" entries in df_fields,
 * written by update_df as Latin-1 text with a header and the current date and time, rewritten by
 * df_timer every df_interval seconds, and switched through change_dfoptions or the options dialog
 * behind actionDatafile. init gives every test function a fresh WindowBed, and each test builds
 * its own KestrovaProbe on top of it. Files such as "out.data" are read back through
 * bed->readFile, so a relative df_path lands in the bed's directory. Settings stored through
 * TestBed::settings before a window is built are what that window starts with, and quit_event
 * writes the values in force back.
 */
#include "testbed.h"

#include "datafile.h"
#include "datafiledialog.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The data file: its record, its exact content, when it is written and what
// a failure shows; and the options dialog that switches it.
class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void record_keys_are_padded();
    void file_holds_header_and_record();
    void rewritten_at_interval_until_switched_off();
    void failure_box_once_per_failure();
    void switched_on_in_settings_writes_at_start_data();
    void switched_on_in_settings_writes_at_start();
    void dialog_fields_and_limits();
    void cancelled_chooser_keeps_path();
    void menu_dialog_switches_and_settings_keep_it();

private:
    // Created in init and deleted in cleanup; the windows are locals of the test functions, so
    // each is gone before the bed that holds its files.
    WindowBed *bed = nullptr;
};

void TestDataFile::init()
{
    bed = new WindowBed;
}

void TestDataFile::cleanup()
{
    delete bed;
}

void TestDataFile::record_keys_are_padded()
{
    KestrovaProbe window(QStringList{});
    // Every key is padded with '0' up to 24 characters before its '=': "date" (4 characters) gets
    // 20 zeros, while "dr_calibration_bias_gyro" is exactly 24 long and gets none.
    QCOMPARE(window.df_fields.size(), 28);
    for (const QString &entry : std::as_const(window.df_fields))
        QCOMPARE(entry.indexOf('='), 24);
    QCOMPARE(window.df_fields.first(), QStringLiteral("date00000000000000000000="));
    QCOMPARE(window.df_fields.at(18), QStringLiteral("dr_calibration_bias_gyro="));
    QCOMPARE(window.df_fields.last(), QStringLiteral("speed_from_ticks00000000="));
    // The shared table is the record the window builds.
    QStringList shared = data_file_keys();
    // Pads the list in place, so shared now holds the padded keys that are compared with the
    // window's record.
    pad_data_file_keys(shared, DataFileKeyWidth);
    QCOMPARE(window.df_fields, shared);
}

void TestDataFile::file_holds_header_and_record()
{
    KestrovaProbe window(QStringList{});
    // A relative path, read back below from the bed's directory.
    window.df_path = QStringLiteral("out.data");
    window.set_df_value(DfMode, "LTE");
    window.set_df_value(DfSignal, "-71");
    // Only the part after the '=' at index 24 is replaced, so the padded key stays as it was.
    window.set_df_value(DfSignal, "-65"); // replaced, key intact
    // The value holds '=' itself; the next call must still replace all of it, which the expected
    // "connection…=registered" line shows.
    window.set_df_value(DfConnection, "a=b=c");
    window.set_df_value(DfConnection, "registered");
    window.set_df_value(DfTemperature, "x=1"); // "=" in a value is kept
    window.set_df_value(DfSupplyVoltage, "12.3");
    window.set_df_value(DfLatitude, "5107.1234,N");
    window.set_df_value(DfDIgn, "Z\u00fcndung"); // Latin-1 on disk
    window.set_df_value(DfSpeedFromTicks, "17");
    const QStringList before = window.df_fields;
    // Indexes outside 0..27 are ignored and leave every entry as it was.
    window.set_df_value(-1, "nie");
    window.set_df_value(28, "nie");
    QCOMPARE(window.df_fields, before);

    const QDate day = QDate::currentDate();
    window.update_df();
    const QByteArray content = bed->readFile("out.data");
    // Lines end in '\n' only.
    QVERIFY(!content.contains('\r'));
    QVERIFY(content.endsWith("speed_from_ticks00000000=17\n"));
    QList<QByteArray> lines = content.split('\n');
    // 31 pieces: header, blank line, 28 entries and the empty piece after the final '\n'.
    QCOMPARE(lines.size(), 31); // header, empty line, 28 entries, nothing after the last end
    QVERIFY(lines.takeLast().isEmpty());

    const QRegularExpression date("^date0{20}=(\\d{4}-\\d\\d-\\d\\d)$");
    const QRegularExpression time("^time0{20}=\\d\\d:\\d\\d:\\d\\d$");
    const QRegularExpressionMatch dateMatch = date.match(QString::fromLatin1(lines.at(2)));
    QVERIFY2(dateMatch.hasMatch(), lines.at(2).constData());
    const QDate written = QDate::fromString(dateMatch.captured(1), "yyyy-MM-dd");
    QVERIFY(written == day || written == day.addDays(1));
    QVERIFY2(time.match(QString::fromLatin1(lines.at(3))).hasMatch(), lines.at(3).constData());
    lines.remove(2, 2);

    const QList<QByteArray> expected = {
        "# Kestrova Data File",
        "",
        "mode00000000000000000000=LTE",
        "signal000000000000000000=-65",
        "connection00000000000000=registered",
        "temperature0000000000000=x=1",
        "supply_voltage0000000000=12.3",
        "data_upload0000000000000=",
        "data_download00000000000=",
        "gps_satellites0000000000=",
        "latitude0000000000000000=5107.1234,N",
        "longitude000000000000000=",
        "gps_speed000000000000000=",
        "gps_direction00000000000=",
        "dead_reckoning0000000000=",
        "dr_direction000000000000=",
        "dr_calibration_ticks0000=",
        "dr_calibration_gyro00000=",
        "dr_calibration_bias_gyro=",
        "gps_or_dr000000000000000=",
        "DIgn00000000000000000000=Z\xfcndung",
        "DIn100000000000000000000=",
        "DIn200000000000000000000=",
        "DIn300000000000000000000=",
        "mobile_ip_status00000000=",
        "mobile_ip_device00000000=",
        "speed_ticks0000000000000=",
        "speed_from_ticks00000000=17",
    };
    QCOMPARE(lines, expected);
    // Written through a temporary file: nothing else is left behind.
    QCOMPARE(QDir(bed->path()).entryList({"out.data*"}, QDir::Files), QStringList{"out.data"});
}

void TestDataFile::rewritten_at_interval_until_switched_off()
{
    KestrovaProbe window(QStringList{});
    const QString path = bed->filePath("tick.data");
    // Without stored settings, the window starts with no writing timer.
    QVERIFY(!window.df_timer->isActive());

    // An interval of 1 second gives a timer interval of 1000 ms.
    window.change_dfoptions(true, path, 1);
    QVERIFY(QFile::exists(path)); // at once, not only at the first tick
    QVERIFY(window.df_timer->isActive());
    QCOMPARE(window.df_timer->interval(), 1000);

    // Removing the file and waiting up to three 1-second intervals shows that the timer writes it
    // again on its own.
    QVERIFY(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 3000);

    // Once switched off, the timer stops; 1.3 s is longer than one interval, so a remaining tick
    // would have recreated the file.
    window.change_dfoptions(false, path, 1);
    QVERIFY(!window.df_timer->isActive());
    QVERIFY(QFile::remove(path));
    QTest::qWait(1300);
    QVERIFY(!QFile::exists(path));
}

void TestDataFile::failure_box_once_per_failure()
{
    KestrovaProbe window(QStringList{});
    const QString dir = bed->filePath("fehlt");
    const QString path = dir + QStringLiteral("/k.data");
    BoxCatcher catcher;
    // A tick while the box is open must not open a second one.
    bool nested = false;
    // The handler runs while the error box is shown; the nested update_df fails again, yet no
    // second box may appear. Returning false leaves the box to the catcher's own answer.
    catcher.handler = [&](QWidget *) {
        if (!nested) {
            nested = true;
            window.update_df();
        }
        return false;
    };

    QSignalSpy ticks(window.df_timer, &QTimer::timeout);
    window.change_dfoptions(true, path, 1);
    // Two or more ticks at 1 s each, all failing, still give only one box: a run of failures is
    // reported once.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, 3500);
    QCOMPARE(catcher.titles(), QStringList{"Fehler"});
    QCOMPARE(catcher.texts(), QStringList{"Datenfile kann nicht geschrieben werden"});
    // A timer raised it: the tick returned without waiting for the click.
    QVERIFY(!catcher.boxes.first().modal);
    QVERIFY(nested);
    QVERIFY(window.df_status); // the options stay as they are

    // With the directory in place, the next write succeeds and shows no box, which ends the run of
    // failures.
    QVERIFY(QDir().mkpath(dir));
    window.update_df();
    QVERIFY(QFile::exists(path));
    QCOMPARE(catcher.boxes.size(), 1);

    // A new failure after a success is shown again.
    QVERIFY(QDir(dir).removeRecursively());
    // Two failures in a row after that success give exactly one more box.
    window.update_df();
    window.update_df();
    QCOMPARE(catcher.boxes.size(), 2);
    window.change_dfoptions(false, path, 1);
}

void TestDataFile::switched_on_in_settings_writes_at_start_data()
{
    // Rows give the stored df_interval, the interval expected in force, and the debug text
    // expected for a refused value.
    QTest::addColumn<QVariant>("stored"); // invalid: no interval stored
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("refused"); // the debug line; empty when taken

    const auto refused = [](const char *value) {
        return QStringLiteral("Ungültiger Wert in den Einstellungen: df_interval = %1\n"
                              "Es bleibt df_interval = 30")
            .arg(QLatin1String(value));
    };
    // Accepted values run from 1 to 99999 seconds, stored as text or as a number.
    QTest::newRow("taken") << QVariant("45") << 45 << QString();
    QTest::newRow("shortest") << QVariant(1) << 1 << QString();
    QTest::newRow("longest") << QVariant("99999") << 99999 << QString();
    // With no key stored, the default of 30 applies and nothing is reported.
    QTest::newRow("none stored") << QVariant() << 30 << QString();
    // The value in force stays: one of these would rewrite the file at
    // every tick.
    QTest::newRow("word") << QVariant("abc") << 30 << refused("abc");
    QTest::newRow("zero") << QVariant(0) << 30 << refused("0");
    QTest::newRow("negative") << QVariant("-5") << 30 << refused("-5");
    QTest::newRow("too long") << QVariant("100000") << 30 << refused("100000");
    // Only whole numbers are taken.
    QTest::newRow("fraction") << QVariant("2.5") << 30 << refused("2.5");
}

void TestDataFile::switched_on_in_settings_writes_at_start()
{
    QFETCH(QVariant, stored);
    QFETCH(int, interval);
    QFETCH(QString, refused);
    {
        // Written and synced before the window exists, so the window's constructor reads these
        // values.
        QSettings *s = TestBed::settings();
        s->setValue("df_status", true);
        s->setValue("df_path", "start.data");
        if (stored.isValid())
            s->setValue("df_interval", stored);
        s->sync();
    }
    {
        KestrovaProbe window(QStringList{});
        // The checked action shows that df_status was read as true.
        QVERIFY(window.actionDatafile->isChecked());
        const QByteArray content = bed->readFile("start.data");
        // The file is written once at start; "20" is the start of the year, and signal is still
        // empty because no data has arrived.
        QVERIFY(content.startsWith("# Kestrova Data File\n\ndate00000000000000000000=20"));
        QVERIFY(content.contains("\nsignal000000000000000000=\n"));
        QCOMPARE(window.df_interval, interval);
        QVERIFY(window.df_timer->isActive());
        QCOMPARE(window.df_timer->interval(), interval * 1000);
        if (refused.isEmpty())
            QVERIFY2(!window.debugText().contains("df_interval"), qPrintable(window.debugText()));
        else
            QCOMPARE(window.debugText().count(refused), 1);
        window.quit_event();
    }
    // The value in force goes back to the store.
    QCOMPARE(TestBed::settings()->value("df_interval").toString(), QString::number(interval));
}

void TestDataFile::dialog_fields_and_limits()
{
    datafiledialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("datafiledialog"));
    // A fixed dialog size.
    QCOMPARE(dialog.size(), QSize(373, 142));
    // With the data file switched off, the frame holding path and interval is disabled; the
    // checkbox toggles it on and off.
    dialog.set_values(false, "a.data", 30);
    QVERIFY(!dialog.ui.FrameDatafile->isEnabled());
    QCOMPARE(dialog.ui.lineEditPath->text(), QStringLiteral("a.data"));
    QCOMPARE(dialog.ui.spinBoxInterval->value(), 30);
    dialog.ui.BoxDatafile->setChecked(true);
    QVERIFY(dialog.ui.FrameDatafile->isEnabled());
    dialog.ui.BoxDatafile->setChecked(false);
    QVERIFY(!dialog.ui.FrameDatafile->isEnabled());

    datafiledialog on;
    // The spin box keeps to 1..99999: 0 shows as 1, and 100000 shows as 99999.
    on.set_values(true, "b.data", 0);
    QVERIFY(on.ui.FrameDatafile->isEnabled());
    QCOMPARE(on.ui.spinBoxInterval->value(), 1);
    on.set_values(true, "b.data", 100000);
    QCOMPARE(on.ui.spinBoxInterval->value(), 99999);

    // OK sends (status, path, interval) once, with the clamped 99999, and accepts the dialog.
    QSignalSpy request(&on, &datafiledialog::request_df_change);
    on.ui.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(request.count(), 1);
    QCOMPARE(request.at(0), (QList<QVariant>{true, "b.data", 99999}));
    QCOMPARE(on.result(), int(QDialog::Accepted));

    datafiledialog cancelled;
    QSignalSpy none(&cancelled, &datafiledialog::request_df_change);
    // Cancel sends nothing.
    cancelled.ui.buttonBox->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(none.count(), 0);
}

void TestDataFile::cancelled_chooser_keeps_path()
{
    datafiledialog dialog;
    dialog.set_values(true, "alt.data", 30);
    BoxCatcher catcher;

    // With no fileAnswer set, the file chooser comes back without a file, and the path stays
    // "alt.data".
    dialog.ui.ButtonPath->click();
    QCOMPARE(catcher.titles(), QStringList{"Pfad angeben"});
    QCOMPARE(dialog.ui.lineEditPath->text(), QStringLiteral("alt.data"));

    // Answered with a file, the chooser's choice replaces the path; two chooser dialogs have now
    // been seen.
    catcher.fileAnswer = bed->filePath("neu.data");
    dialog.ui.ButtonPath->click();
    QCOMPARE(catcher.boxes.size(), 2);
    QCOMPARE(dialog.ui.lineEditPath->text(), bed->filePath("neu.data"));
}

void TestDataFile::menu_dialog_switches_and_settings_keep_it()
{
    const QString path = bed->filePath("menu.data");
    {
        KestrovaProbe window(QStringList{});
        BoxCatcher catcher;
        QString title;
        bool frameWasOff = false;
        // Records the defaults the dialog shows while the data file is off (path "kestrova.data",
        // 30 s, frame disabled), then switches it on with a new path and 7 s and clicks OK.
        // Returning true tells the catcher that the dialog has been answered.
        catcher.handler = [&](QWidget *widget) {
            auto *dialog = qobject_cast<datafiledialog *>(widget);
            if (!dialog)
                return false;
            title = dialog->windowTitle();
            frameWasOff = !dialog->ui.FrameDatafile->isEnabled() &&
                          dialog->ui.lineEditPath->text() == "kestrova.data" &&
                          dialog->ui.spinBoxInterval->value() == 30;
            dialog->ui.BoxDatafile->setChecked(true);
            dialog->ui.lineEditPath->setText(path);
            dialog->ui.spinBoxInterval->setValue(7);
            dialog->ui.buttonBox->button(QDialogButtonBox::Ok)->click();
            return true;
        };
        window.actionDatafile->trigger();
        QCOMPARE(title, QStringLiteral("Datenfile abspeichern"));
        QVERIFY(frameWasOff);
        QVERIFY(window.df_status);
        QCOMPARE(window.df_path, path);
        QCOMPARE(window.df_interval, 7);
        QVERIFY(QFile::exists(path));
        // 7 s gives 7000 ms.
        QCOMPARE(window.df_timer->interval(), 7000);
        QVERIFY(window.actionDatafile->isChecked());

        // Cancel changes nothing, and the action still shows the state.
        catcher.handler = nullptr;
        window.actionDatafile->trigger();
        QVERIFY(window.df_status);
        QVERIFY(window.actionDatafile->isChecked());

        // Stores path, interval and status in the settings for the next window.
        window.quit_event();
    }
    QVERIFY(QFile::remove(path));
    KestrovaProbe window(QStringList{});
    QVERIFY(window.df_status);
    QCOMPARE(window.df_path, path);
    QCOMPARE(window.df_interval, 7);
    QVERIFY(window.actionDatafile->isChecked());
    QVERIFY(QFile::exists(path));
}

QTEST_MAIN(TestDataFile)
#include "tst_datafile.moc"
