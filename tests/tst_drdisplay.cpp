/*
 * Drives the dead-reckoning handling of the main window through set_dr, one EKF text line per
 * call, and checks the page buffer, the pop-up text box, the panel labels and the data-file fields
 * read through dfValue. Each test and each data row gets a fresh WindowBed and a KestrovaProbe
 * with an empty argument list, built in init and destroyed in cleanup, so no page, count or panel
 * state carries over between them. The data-driven tests pair a *_data function that fills a QTest
 * table with a test that fetches each column by name, so the column names and types must match in
 * both.
 */
#include "displayfixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace DisplayFixture;

// The dead-reckoning window and panel fed by EKF lines.
class TestDrDisplay : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and again before every data row.
    void init();
    // Runs after every test function and data row, so the next one starts with a new window.
    void cleanup();

    void pages_hold_twelve_lines();
    void sensor_data_line_starts_a_page();
    void lines_are_shown_as_plain_text();
    void window_shows_the_current_page();
    // QtTest runs the test below once for each row that this function adds, and pairs the two by
    // the _data suffix.
    void temperature_switches_the_panel_data();
    void temperature_switches_the_panel();
    void inactive_display_writes_off_values();
    void calibration_and_direction_data();
    void calibration_and_direction();
    void sensor_state_data();
    void sensor_state();
    void tick_values_for_speed();
    void inactive_and_active_states();

private:
    // Splits at newlines with empty parts kept, so an empty page gives a list with one empty
    // string, not an empty list.
    QStringList pageLines() const;

    // Owned by the test: created in init and deleted in cleanup.
    WindowBed *bed = nullptr;
    // Reset to null after deletion, so nothing can reach a deleted window between tests.
    KestrovaProbe *window = nullptr;
};

void TestDrDisplay::init()
{
    bed = new WindowBed;
    // An empty argument list, so no command-line options reach the window.
    window = new KestrovaProbe(QStringList{});
}

void TestDrDisplay::cleanup()
{
    // The window is deleted first, while the bed it was built in still exists.
    delete window;
    window = nullptr;
    delete bed;
}

QStringList TestDrDisplay::pageLines() const
{
    // Reads the page buffer dr_page and not the text box, so page checks hold whether or not the
    // window is open.
    return window->dr_page.text().split(QLatin1Char('\n'));
}

void TestDrDisplay::pages_hold_twelve_lines()
{
    // Each line ends in "*4F". The expected list below has only "line N", so the part from '*' on
    // is cut before the line is stored.
    for (int i = 1; i <= 12; ++i)
        window->set_dr(QStringLiteral("line %1*4F").arg(i));
    // count includes the heading: 1 "Sensor Data:" plus 12 lines gives 13.
    QCOMPARE(window->count, 13);
    QStringList expected{"Sensor Data:"};
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("line %1").arg(i);
    QCOMPARE(pageLines(), expected);

    // A thirteenth line no longer fits. The page restarts with the heading and this line, so count
    // drops to 2. This line has no '*' and is kept whole.
    window->set_dr("line 13");
    QCOMPARE(pageLines(), (QStringList{"Sensor Data:", "line 13"}));
    QCOMPARE(window->count, 2);
}

void TestDrDisplay::sensor_data_line_starts_a_page()
{
    window->set_dr("first");
    // Only an exact "Sensor Data:" line starts a page. This one merely begins with those words, so
    // it is kept as an ordinary line.
    window->set_dr("Sensor Data Used: 5");
    QCOMPARE(pageLines(), (QStringList{"Sensor Data:", "first", "Sensor Data Used: 5"}));
    // The heading itself resets the page to just the heading, so count is 1 and the heading is not
    // added twice.
    window->set_dr("Sensor Data:");
    QCOMPARE(pageLines(), QStringList{"Sensor Data:"});
    QCOMPARE(window->count, 1);
    window->set_dr("next");
    QCOMPARE(pageLines(), (QStringList{"Sensor Data:", "next"}));
}

void TestDrDisplay::lines_are_shown_as_plain_text()
{
    // Tags and entities are stored exactly as typed. The page holds raw text and is never treated
    // as HTML.
    window->set_dr("<b>Gyro</b> &amp; <img src=x>");
    QCOMPARE(pageLines(), (QStringList{"Sensor Data:", "<b>Gyro</b> &amp; <img src=x>"}));
}

// The text box is filled only while its window is shown: on opening it
// shows the current page, and while open it follows at the next pass of the
// event loop, also after it was closed and opened again.
void TestDrDisplay::window_shows_the_current_page()
{
    // Reads what the user sees, unlike pageLines, which reads the buffer.
    const auto shown = [this] { return window->dr_display->toPlainText(); };
    window->set_dr("first");
    window->set_dr("second");
    // Opening fills the box at once, with no pass of the event loop needed.
    window->open_dr_display();
    QCOMPARE(shown(), QStringLiteral("Sensor Data:\nfirst\nsecond"));

    window->set_dr("Sensor Data:");
    window->set_dr("third");
    // Delivers the posted refresh. Comparing before this call would still find the earlier page.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(shown(), QStringLiteral("Sensor Data:\nthird"));

    // Lines that arrive while the window is closed still go to the page. Reopening shows them,
    // markup included, as plain text.
    window->dr_widget->close();
    window->set_dr("fourth <b>x</b>");
    window->open_dr_display();
    QCOMPARE(shown(), QStringLiteral("Sensor Data:\nthird\nfourth <b>x</b>"));
}

void TestDrDisplay::temperature_switches_the_panel_data()
{
    // on_before seeds dr_on. The readings are sent in order as "Temperature: " lines. A non-empty
    // debug means the debug window must show the wrong-value message.
    QTest::addColumn<bool>("on_before");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<bool>("on_after");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("debug");

    // The panel switches on when the previous reading is 0 and the latest is not, and switches off
    // when a non-zero reading is followed by 0. Two non-zero readings leave dr_on and the label as
    // they were.
    QTest::newRow("0 then 35 switches on") << false << QStringList{"0C", "35C"} << true << "Ein"
                                           << "";
    QTest::newRow("35 then 0 switches off") << true << QStringList{"35C", "0C"} << false << "Aus"
                                            << "";
    QTest::newRow("35 then 36 changes nothing")
        << false << QStringList{"35C", "36C"} << false << "keine Daten"
        << "";
    // A single reading has no predecessor, so nothing is compared.
    QTest::newRow("one reading never switches")
        << false << QStringList{"35C"} << false << "keine Daten"
        << "";
    // Only the last two readings are compared: with 0, 0, 20.7 the pair is 0 then 20.7, so the
    // panel switches on.
    QTest::newRow("only the last two count")
        << false << QStringList{"0C", "0C", "20.7C"} << true << "Ein"
        << "";
    // The value ends at the next colon, so "0:C" and "35.5:C" give 0 and 35.5.
    QTest::newRow("a further colon cuts the value")
        << false << QStringList{"0:C", "35.5:C"} << true << "Ein"
        << "";
    // "warm" is skipped and logged, so the pair becomes 0 then 35 and the panel switches on.
    QTest::newRow("word is no reading")
        << false << QStringList{"0C", "warmC", "35C"} << true << "Ein"
        << "dr_temp_int is wrong";
    // "nan" is rejected like a word, so the pair is 35 then 0 and the panel switches off.
    QTest::newRow("nan is no reading") << true << QStringList{"35C", "nanC", "0C"} << false << "Aus"
                                       << "dr_temp_int is wrong";
    QTest::newRow("device's form: value, blank, unit")
        << false << QStringList{"0.00 C", "35.20 C"} << true << "Ein"
        << "";
    QTest::newRow("no unit: 0 then 35 switches on")
        << false << QStringList{"0", "35"} << true << "Ein"
        << "";
    QTest::newRow("no unit: 35 then 0 switches off")
        << true << QStringList{"35", "0"} << false << "Aus"
        << "";
    // Neither 3 nor 35 is 0, so nothing switches.
    QTest::newRow("no unit: 35 is not 3")
        << false << QStringList{"3", "35"} << false << "keine Daten"
        << "";
    QTest::newRow("degree sign") << false << QStringList{"0°C", "35°C"} << true << "Ein"
                                 << "";
    QTest::newRow("blanks after the number") << true << QStringList{"35   ", "0 "} << false << "Aus"
                                             << "";
    // An empty value is rejected and logged, so the pair is 35 then 0.
    QTest::newRow("empty is no reading") << true << QStringList{"35", "", "0"} << false << "Aus"
                                         << "dr_temp_int is wrong";
    // "35,5" is rejected, which leaves only the single reading 0, so nothing switches.
    QTest::newRow("comma is no decimal point")
        << false << QStringList{"0", "35,5"} << false << "keine Daten"
        << "dr_temp_int is wrong";
    // 1e12 is rejected as out of range and logged, so only 0 remains.
    QTest::newRow("out of range is no reading")
        << false << QStringList{"0C", "1e12C"} << false << "keine Daten"
        << "dr_temp_int is wrong";
}

void TestDrDisplay::temperature_switches_the_panel()
{
    QFETCH(bool, on_before);
    QFETCH(QStringList, readings);
    QFETCH(bool, on_after);
    QFETCH(QString, label);
    QFETCH(QString, debug);

    // Seeds the state directly, so the switching-off rows can start from on.
    window->dr_on = on_before;
    for (const QString &reading : readings)
        window->set_dr(QStringLiteral("Temperature: ") + reading);
    QCOMPARE(window->dr_on, on_after);
    QCOMPARE(window->label_dr->text(), label);
    // Rows that end in "keine Daten" check only dr_on, the label and the debug text.
    if (label == QLatin1String("Ein")) {
        QVERIFY(window->widget_dr->isEnabled());
        QVERIFY(window->dr_onoff->isChecked());
        QVERIFY(window->ButtonDR->isEnabled());
        // When switched on, the sensor label is drawn black.
        QCOMPARE(window->label_sensor->styleSheet(), QStringLiteral("QFrame {color: black; }"));
    } else if (label == QLatin1String("Aus")) {
        QVERIFY(!window->widget_dr->isEnabled());
        QVERIFY(!window->dr_onoff->isChecked());
        QVERIFY(!window->ButtonDR->isEnabled());
        // "Aus" leaves the switch usable.
        QVERIFY(window->dr_onoff->isEnabled());
    }
    // The debug text must contain the message exactly when the row expects one.
    QCOMPARE(window->debug_window->toPlainText().contains(QLatin1String("dr_temp_int is wrong")),
             !debug.isEmpty());
    // No more than the last two readings are kept, however many lines were sent.
    QVERIFY(window->dr_temp_list.size() <= 2);
}

void TestDrDisplay::inactive_display_writes_off_values()
{
    // dr_on starts true here, so a bias line updates label_cali3 and data-file field 18.
    window->set_dr("Bias Gyro: 0.3 55.00%");
    QCOMPARE(window->label_cali3->text(), QStringLiteral("55.00%"));
    QCOMPARE(dfValue(*window, 18), QStringLiteral("55.00%"));

    // Switched off: the label keeps 55.00%, field 14 reads OFF and fields 15 to 18 are emptied.
    window->dr_on = false;
    window->set_dr("Bias Gyro: 0.4 66.00%");
    QCOMPARE(window->label_cali3->text(), QStringLiteral("55.00%"));
    QCOMPARE(dfValue(*window, 14), QStringLiteral("OFF"));
    for (int index = 15; index <= 18; ++index)
        QCOMPARE(dfValue(*window, index), QString());
    // Still shown in the window.
    QCOMPARE(pageLines().last(), QStringLiteral("Bias Gyro: 0.4 66.00%"));
}

void TestDrDisplay::calibration_and_direction_data()
{
    // ticks, gyro and bias are the percent parts of the three calibration lines. direction is sent
    // after "Direction:". shown is the panel text. df is field 15, where "before" means it kept
    // its seeded value.
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<QString>("gyro");
    QTest::addColumn<QString>("bias");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("df");

    QTest::newRow("calibrated forward") << "98.50%"
                                        << "97.20%"
                                        << "55.00%"
                                        << "Forward"
                                        << "Vorwärts"
                                        << "Forward";
    QTest::newRow("calibrated backward") << "98.50%"
                                         << "97.20%"
                                         << "55.00%"
                                         << "Backward"
                                         << "Rückwärts"
                                         << "Backward";
    // Blanks around the word are trimmed before it is compared.
    QTest::newRow("blank after the colon") << "98.50%"
                                           << "97.20%"
                                           << "55.00%"
                                           << " Forward"
                                           << "Vorwärts"
                                           << "Forward";
    QTest::newRow("blanks around a backward direction") << "98.50%"
                                                        << "97.20%"
                                                        << "55.00%"
                                                        << "  Backward "
                                                        << "Rückwärts"
                                                        << "Backward";
    // After trimming, "forward" is not exactly "Forward". It shows as Rückwärts, and the trimmed
    // word goes to field 15 unchanged.
    QTest::newRow("forward is case-sensitive") << "98.50%"
                                               << "97.20%"
                                               << "55.00%"
                                               << " forward"
                                               << "Rückwärts"
                                               << "forward";
    // A gyro value of 9.50% blocks the direction: the panel stays "keine Daten" and field 15 keeps
    // "before".
    QTest::newRow("one below 10 percent") << "98.50%"
                                          << "9.50%"
                                          << "55.00%"
                                          << "Forward"
                                          << "keine Daten"
                                          << "before";
    // A ticks value of 10.99% still blocks the direction, even though it is above 10.
    QTest::newRow("exactly 10 percent is not enough") << "10.99%"
                                                      << "97.20%"
                                                      << "55.00%"
                                                      << "Forward"
                                                      << "keine Daten"
                                                      << "before";
    // Whole-number percents are read too. With 98%, 97% and 11% the direction is applied.
    QTest::newRow("percent without a point") << "98%"
                                             << "97%"
                                             << "11%"
                                             << "Forward"
                                             << "Vorwärts"
                                             << "Forward";
}

void TestDrDisplay::calibration_and_direction()
{
    QFETCH(QString, ticks);
    QFETCH(QString, gyro);
    QFETCH(QString, bias);
    QFETCH(QString, direction);
    QFETCH(QString, shown);
    QFETCH(QString, df);

    // Seeds field 15 so that rows which must not apply the direction can show it unchanged.
    window->set_df_value(15, QStringLiteral("before"));
    window->set_dr(QStringLiteral("Scale Factor Ticks: 2.5 ") + ticks);
    window->set_dr(QStringLiteral("Scale Factor Gyro: 1.01 ") + gyro);
    window->set_dr(QStringLiteral("Bias Gyro: 0.3 ") + bias);
    QCOMPARE(window->label_cali1->text(), ticks);
    QCOMPARE(window->label_cali2->text(), gyro);
    QCOMPARE(window->label_cali3->text(), bias);
    // While the panel is on, field 14 reads ON and fields 16 to 18 take the ticks, gyro and bias
    // percents as sent.
    QCOMPARE((QStringList{dfValue(*window, 14), dfValue(*window, 16), dfValue(*window, 17),
                          dfValue(*window, 18)}),
             (QStringList{"ON", ticks, gyro, bias}));
    // The ticks line is also split into its factor 2.5 and its percent, and both are stored.
    QCOMPARE(window->dr_scale_ticks_pct, ticks);
    QCOMPARE(window->dr_scale_ticks, QStringLiteral("2.5"));

    window->set_dr(QStringLiteral("Direction:") + direction);
    QCOMPARE(window->label_direction->text(), shown);
    QCOMPARE(dfValue(*window, 15), df);
}

void TestDrDisplay::sensor_state_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("style");

    const QString green = QStringLiteral("QLabel {color : green; }");
    const QString red = QStringLiteral("QLabel {color : red; }");
    // Only text that is exactly "-" after the colon means OK. It shows "Status ok" in green under
    // the caption "Sensor:".
    QTest::newRow("dash is ok") << "Sensor Failure:-"
                                << "Sensor:"
                                << "Status ok" << green;
    // A leading blank makes " -" a failure text, so it is shown as is, in red.
    QTest::newRow("blank before the dash") << "Sensor Failure: -"
                                           << "Sensor Störung:"
                                           << " -" << red;
    // Every colon after the first is removed: " gyro:speed" becomes " gyrospeed", and the leading
    // blank stays.
    QTest::newRow("every colon goes") << "Sensor Failure: gyro:speed"
                                      << "Sensor Störung:"
                                      << " gyrospeed" << red;
    QTest::newRow("markup stays text") << "Sensor Failure:<b>gyro</b>"
                                       << "Sensor Störung:"
                                       << "<b>gyro</b>" << red;
}

void TestDrDisplay::sensor_state()
{
    QFETCH(QString, line);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QString, style);
    window->set_dr(line);
    QCOMPARE(window->label_sensor1->text(), caption);
    QCOMPARE(window->label_sensor->text(), shown);
    // The plain-text format is what keeps tags from being rendered.
    QCOMPARE(window->label_sensor->textFormat(), Qt::PlainText);
    QCOMPARE(window->label_sensor->styleSheet(), style);

    // A later "-" turns it back.
    window->set_dr("Sensor Failure:-");
    QCOMPARE(window->label_sensor1->text(), QStringLiteral("Sensor:"));
    QCOMPARE(window->label_sensor->text(), QStringLiteral("Status ok"));
}

void TestDrDisplay::tick_values_for_speed()
{
    // The value is the part between the first and second colon, here "50".
    window->set_dr("Speed Ticks:50:[ticks]");
    QCOMPARE(window->dr_speed_ticks, QStringLiteral("50"));
    // Period keeps the number before the blank and drops the unit, giving "1000".
    window->set_dr("Period:1000 [ms]");
    QCOMPARE(window->dr_period, QStringLiteral("1000"));

    // While inactive the values are kept as they were.
    window->dr_on = false;
    window->set_dr("Speed Ticks:70:[ticks]");
    QCOMPARE(window->dr_speed_ticks, QStringLiteral("50"));
}

void TestDrDisplay::inactive_and_active_states()
{
    // Fills cali1 first, so the reset to "keine Daten" below can be seen.
    window->set_dr("Scale Factor Ticks: 2.5 98.50%");
    // The given text becomes the panel label. The switch, its label and the button are disabled,
    // and the sensor label turns grey.
    window->set_dr_inactive(QStringLiteral("nicht verfügbar"));
    QCOMPARE(window->label_dr->text(), QStringLiteral("nicht verfügbar"));
    QCOMPARE(window->label_cali1->text(), QStringLiteral("keine Daten"));
    QCOMPARE(window->label_sensor->styleSheet(), QStringLiteral("QFrame {color: grey; }"));
    QVERIFY(!window->dr_onoff->isEnabled());
    QVERIFY(!window->label_dronoff->isEnabled());
    QVERIFY(!window->ButtonDR->isEnabled());

    // Re-enables the controls and switches on: label "Ein", switch checked, panel widget enabled.
    window->set_dr_active();
    QCOMPARE(window->label_dr->text(), QStringLiteral("Ein"));
    QVERIFY(window->dr_onoff->isEnabled());
    QVERIFY(window->dr_onoff->isChecked());
    QVERIFY(window->label_dronoff->isEnabled());
    QVERIFY(window->ButtonDR->isEnabled());
    QVERIFY(window->widget_dr->isEnabled());
}

QTEST_MAIN(TestDrDisplay)
#include "tst_drdisplay.moc"
