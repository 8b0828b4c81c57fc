/*
 * Drives the main window's level, status and data-rate handlers with made-up field texts, then
 * checks what each label, bar string, history column, arrow picture and data-file field holds
 * afterwards. Each test function gets a new window over a fresh picture bed from init, and cleanup
 * removes both, so no state carries over from one function to the next. Each data-driven test
 * pairs a _data function that adds rows with a body that fetches one row. Most bodies first set a
 * known earlier value, so rows whose input is rejected or ignored show what the window keeps. All
 * readings go through DisplayFixture helpers.
 */
#include "displayfixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace DisplayFixture;

// Level bars, tray picture, history grid, arrows, clear_display and the
// modem status handlers of the main window.
class TestSignalDisplay : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init before and cleanup after every test function, and around each data row of
    // the data-driven ones, so every row starts with a new window.
    void init();
    void cleanup();

    void bars_and_tray_follow_the_band_data();
    void bars_and_tray_follow_the_band();
    void configured_limits_make_the_bands();
    void history_grid_slides_after_ten_levels();
    void history_grid_column_of_level_in_no_band();
    void history_restarts_after_clear();
    void arrows_data();
    void arrows();
    void arrow_pictures_are_read_once();
    void clear_display_resets_every_panel();

    void rx_level_field_data();
    void rx_level_field();
    void seconds_count_from_last_level();
    void temperature_field_data();
    void temperature_field();
    void voltage_field_data();
    void voltage_field();
    void state_and_cell();
    void technology_field_data();
    void technology_field();
    void data_rate_over_records();
    void data_rate_standstill_without_network();
    void device_text_is_plain();

private:
    // Both are created in init and deleted in cleanup; the tests read labels and members such as
    // history, sec, cfg and df_fields straight off window.
    WindowBed *bed = nullptr;
    KestrovaProbe *window = nullptr;
};

void TestSignalDisplay::init()
{
    bed = new WindowBed;
    // The pictures go into the bed before the window is built; arrow_pictures_are_read_once
    // removes files through bed->filePath and the window sees this, so the window takes its
    // pictures from this bed.
    writePictures(*bed);
    window = new KestrovaProbe(QStringList{});
}

void TestSignalDisplay::cleanup()
{
    // The window is deleted before the bed whose files it reads, the reverse of the order in which
    // init creates them.
    delete window;
    window = nullptr;
    delete bed;
}

void TestSignalDisplay::bars_and_tray_follow_the_band_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<QString>("tray");

    // Each level follows -75 (band 3), so "no change" shows as band 3.
    QTest::newRow("-90 band 1") << -90.0 << "RTTTTT"
                                << "Icons/Icon1.png";
    // -90 is still band 1 while -89.5 is already band 2, so the default 1/2 boundary lies between
    // them; band N shows N letters that are not T, and bands 5 and 6 share the Icon5 tray picture.
    QTest::newRow("-89.5 band 2") << -89.5 << "RRTTTT"
                                  << "Icons/Icon2.png";
    QTest::newRow("-70 band 3") << -70.0 << "YYYTTT"
                                << "Icons/Icon3.png";
    QTest::newRow("-65 band 4") << -65.0 << "GGGGTT"
                                << "Icons/Icon4.png";
    QTest::newRow("-50 band 5") << -50.0 << "GGGGGT"
                                << "Icons/Icon5.png";
    QTest::newRow("-30 band 6") << -30.0 << "GGGGGG"
                                << "Icons/Icon5.png";
    // Levels that fit no band, whether far below or -5 above the top, change neither bars nor
    // tray, so these rows show the band 3 left by the -75 before them.
    QTest::newRow("-1000 no band") << -1000.0 << "YYYTTT"
                                   << "Icons/Icon3.png";
    QTest::newRow("-1200 no band") << -1200.0 << "YYYTTT"
                                   << "Icons/Icon3.png";
    QTest::newRow("-5 no band") << -5.0 << "YYYTTT"
                                << "Icons/Icon3.png";
}

void TestSignalDisplay::bars_and_tray_follow_the_band()
{
    QFETCH(double, level);
    QFETCH(QString, bars);
    QFETCH(QString, tray);
    // Before any level the tray shows Icon0, a picture that no band row produces.
    QCOMPARE(trayPicture(*window), QStringLiteral("Icons/Icon0.png"));
    // -75 sets band 3 first, so an ignored level can be told apart from an empty display.
    window->set_bar_diagram(-75);
    window->set_bar_diagram(level);
    QCOMPARE(DisplayFixture::bars(*window), bars);
    QCOMPARE(trayPicture(*window), tray);
}

void TestSignalDisplay::configured_limits_make_the_bands()
{
    // With band 1 set to run from -150 to -120, the level -130 lights band 1 in the bars and in
    // the first history column.
    window->cfg.min_bar_1 = -150;
    window->cfg.bar_1_2 = -120;
    window->set_bar_diagram(-130);
    QCOMPARE(bars(*window), QStringLiteral("RTTTTT"));
    window->set_history(-130);
    QCOMPARE(column(*window, 0), QStringLiteral("RTTTTT"));

    // Overlapping limits: band 1 reaches up to -50, band 3 holds -75 too.
    window->cfg.bar_1_2 = -50;
    // After bar_1_2 moves to -50, -75 fits band 1 (-150 to -50) and band 3 as well; the bars show
    // only band 3, while the history column marks both, giving RTYTTT.
    window->set_bar_diagram(-75);
    QCOMPARE(bars(*window), QStringLiteral("YYYTTT"));
    window->set_history(-75);
    QCOMPARE(column(*window, 1), QStringLiteral("RTYTTT"));
}

void TestSignalDisplay::history_grid_slides_after_ten_levels()
{
    // Eleven levels go into a ten-slot history: the first, -95, is pushed out and the other ten
    // move one column to the left.
    for (int level : {-95, -85, -75, -65, -55, -45, -95, -85, -75, -65, -55})
        window->set_history(level);
    QCOMPARE(window->history, (QList<int>{-85, -75, -65, -55, -45, -95, -85, -75, -65, -55}));
    // Unlike the bars, a history column marks only its band's own position: -85 in band 2 gives
    // TRTTTT, -45 in band 6 gives TTTTTG. Column 0 holds the oldest level.
    const QStringList expected = {"TRTTTT", "TTYTTT", "TTTGTT", "TTTTGT", "TTTTTG",
                                  "RTTTTT", "TRTTTT", "TTYTTT", "TTTGTT", "TTTTGT"};
    for (int c = 0; c < 10; ++c)
        QCOMPARE(column(*window, c), expected.at(c));
}

void TestSignalDisplay::history_grid_column_of_level_in_no_band()
{
    window->set_history(-45);
    // -1200 fits no band, yet it still takes a column, which stays blank.
    window->set_history(-1200);
    QCOMPARE(column(*window, 0), QStringLiteral("TTTTTG"));
    QCOMPARE(column(*window, 1), QStringLiteral("TTTTTT"));
}

void TestSignalDisplay::history_restarts_after_clear()
{
    for (int i = 0; i < 10; ++i)
        window->set_history(-45);
    // clear_history empties the list and blanks every column, so after three new levels columns 3
    // to 9 show TTTTTT instead of the older -45 marks.
    window->clear_history();
    QVERIFY(window->history.isEmpty());
    for (int level : {-95, -75, -55})
        window->set_history(level);
    QCOMPARE(column(*window, 0), QStringLiteral("RTTTTT"));
    QCOMPARE(column(*window, 1), QStringLiteral("TTYTTT"));
    QCOMPARE(column(*window, 2), QStringLiteral("TTTTGT"));
    for (int c = 3; c < 10; ++c)
        QCOMPARE(column(*window, c), QStringLiteral("TTTTTT"));
}

void TestSignalDisplay::arrows_data()
{
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::addColumn<QString>("up_picture");
    QTest::addColumn<QString>("down_picture");
    // Each call follows set_arrows(0, 0).
    QTest::newRow("0, 5") << 0 << 5 << "data/Pfeilup_1.png"
                          << "data/Pfeildown_3.png";
    // From the rows: 0 shows picture 1, a positive value such as 5 or 7 shows picture 3, and -1
    // shows picture 2.
    QTest::newRow("-1, -1") << -1 << -1 << "data/Pfeilup_2.png"
                            << "data/Pfeildown_2.png";
    // -2 matches none of these values, so the up label keeps the Pfeilup_1 set by the call before
    // it.
    QTest::newRow("-2 keeps the up arrow") << -2 << -1 << "data/Pfeilup_1.png"
                                           << "data/Pfeildown_2.png";
    QTest::newRow("7, 0") << 7 << 0 << "data/Pfeilup_3.png"
                          << "data/Pfeildown_1.png";
}

void TestSignalDisplay::arrows()
{
    QFETCH(int, up);
    QFETCH(int, down);
    QFETCH(QString, up_picture);
    QFETCH(QString, down_picture);
    window->set_arrows(0, 0);
    window->set_arrows(up, down);
    QCOMPARE(labelPicture(window->label_arr_up), up_picture);
    QCOMPARE(labelPicture(window->label_arr_down), down_picture);
}

// Each picture is read once: a missing file leaves the label empty, one
// read before stays shown.
void TestSignalDisplay::arrow_pictures_are_read_once()
{
    // The first call loads Pfeilup_3 and Pfeildown_3 while every file still exists.
    window->set_arrows(1, 1);
    QFile::remove(bed->filePath("data/Pfeilup_3.png"));
    QFile::remove(bed->filePath("data/Pfeildown_1.png"));
    // Pfeilup_1 is still on disk and loads; Pfeildown_1 was never read before and is now gone, so
    // labelPicture reports none.
    window->set_arrows(0, 0);
    QCOMPARE(labelPicture(window->label_arr_up), QStringLiteral("data/Pfeilup_1.png"));
    QCOMPARE(labelPicture(window->label_arr_down), QStringLiteral("none"));
    // Pfeilup_3 shows again although its file was removed, because the first call read it;
    // Pfeildown_3 was never removed.
    window->set_arrows(1, 1);
    QCOMPARE(labelPicture(window->label_arr_up), QStringLiteral("data/Pfeilup_3.png"));
    QCOMPARE(labelPicture(window->label_arr_down), QStringLiteral("data/Pfeildown_3.png"));
}

void TestSignalDisplay::clear_display_resets_every_panel()
{
    // Every panel first gets a value, including a second data-rate record after a baseline, so
    // clear_display has something to reset in each.
    window->set_rxlevel("-65");
    window->update_timer();
    window->set_temp("40");
    window->set_state("REGISTERED");
    window->set_sys_mode("LTE");
    window->set_cellid("4711");
    window->set_voltage("12000");
    window->set_data_rate("1000", "2000");
    window->set_data_rate("1500", "2500");
    window->set_static_position("47.5", "8.25");
    window->set_dr("Scale Factor Ticks: 2.5 98.50%");
    window->set_dr("Sensor Failure:-");
    window->set_roaming("enabled", "not roaming", "22801");
    window->set_mip("ppp0", "Connected");
    window->set_ipsec_status("up");
    // This copy of the data-file fields shows that clear_display leaves them unchanged.
    const QStringList record = window->df_fields;

    window->clear_display();

    QCOMPARE(bars(*window), QStringLiteral("TTTTTT"));
    QCOMPARE(trayPicture(*window), QStringLiteral("Icons/Icon0.png"));
    for (const QLabel *label :
         {window->label_mode,       window->label_rx,           window->label_state,
          window->label_cellid,     window->label_temp,         window->label_batt,
          window->label_gps1,       window->label_gps2,         window->label_sat,
          window->label_dr,         window->label_direction,    window->label_cali1,
          window->label_cali2,      window->label_cali3,        window->label_sensor,
          window->label_net,        window->label_roaming,      window->label_mip_status,
          window->label_mip_device, window->label_ipsec_status, window->label_wlan,
          window->label_wlan_status})
        QCOMPARE(label->text(), QStringLiteral("keine Daten"));
    // The cleared rate text has blanks around the slash, unlike the -/- Bytes that a failed record
    // shows in data_rate_over_records.
    QCOMPARE(window->label_up_down->text(), QStringLiteral("- / - Bytes"));
    // After clearing, both arrows show picture 2, the same pictures set_arrows(-1, -1) gives.
    QCOMPARE(labelPicture(window->label_arr_up), QStringLiteral("data/Pfeilup_2.png"));
    QCOMPARE(labelPicture(window->label_arr_down), QStringLiteral("data/Pfeildown_2.png"));
    QCOMPARE(window->lat_dec, 0.0);
    QCOMPARE(window->long_dec, 0.0);
    QCOMPARE(window->label_sensor->styleSheet(), QStringLiteral("QFrame {color: black; }"));
    QVERIFY(window->label_roaming1->text().isEmpty());
    QVERIFY(window->label_roaming2->text().isEmpty());
    QVERIFY(window->history.isEmpty());
    for (int c = 0; c < 10; ++c)
        QCOMPARE(column(*window, c), QStringLiteral("TTTTTT"));
    QCOMPARE(window->up_new, 0);
    QCOMPARE(window->down_new, 0);

    // Left alone: the seconds count, the sensor caption, the data-file record.
    QCOMPARE(window->sec, 1);
    QCOMPARE(window->label_timer->text(), QStringLiteral("1 Sekunden"));
    QCOMPARE(window->label_sensor1->text(), QStringLiteral("Sensor:"));
    QCOMPARE(window->df_fields, record);

    // The next level starts a new history; the next counters a new baseline.
    window->set_rxlevel("-95");
    QCOMPARE(window->history, QList<int>{-95});
    QCOMPARE(column(*window, 0), QStringLiteral("RTTTTT"));
    // Compared with the counters from before the clear, 9000 would be a large rise, but after
    // clear_display it is only a baseline, so the label shows 0 / 0.
    window->set_data_rate("9000", "9000");
    QCOMPARE(window->label_up_down->text(), QStringLiteral("0 / 0 Bytes"));
}

void TestSignalDisplay::rx_level_field_data()
{
    // The columns are: the input, the label text, the history afterwards, the bar string, sec
    // afterwards, data-file field 3, and how many new_data signals the call emits.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("history");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<int>("sec");
    QTest::addColumn<QString>("df");
    QTest::addColumn<int>("restarts");

    // Each field follows a level of -60 and two seconds.
    const QList<int> before = {-60};
    // An accepted level is shown with dBm, added to the history, drawn, written to field 3, resets
    // sec to 0 and emits new_data once.
    QTest::newRow("-85") << "-85"
                         << "-85 dBm" << QList<int>{-60, -85} << "RRTTTT" << 0 << "-85" << 1;
    // -85.7 keeps its text in the label and in field 3, but the history gets the int -85; rounding
    // down would give -86.
    QTest::newRow("-85.7 truncates toward zero for the history")
        << "-85.7"
        << "-85.7 dBm" << QList<int>{-60, -85} << "RRTTTT" << 0 << "-85.7" << 1;
    // The unit after the blank is dropped before parsing, so field 3 holds -72 and the label does
    // not show the unit twice.
    QTest::newRow("unit after a blank")
        << "-72 dBm"
        << "-72 dBm" << QList<int>{-60, -72} << "YYYTTT" << 0 << "-72" << 1;
    // -5 fits no band, so the bars keep GGGGTT from -60, yet the history still takes -5.
    QTest::newRow("-5 in no band: bars stay, still counted")
        << "-5"
        << "-5 dBm" << QList<int>{-60, -5} << "GGGGTT" << 0 << "-5" << 1;
    // 0 is ignored completely: label, history, timer and field 3 keep the -60 state, and no signal
    // is emitted.
    QTest::newRow("0 changes nothing") << "0"
                                       << "-60 dBm" << before << "GGGGTT" << 2 << "-60" << 0;
    // An empty field clears field 3 and changes nothing else.
    QTest::newRow("empty empties the data file only")
        << ""
        << "-60 dBm" << before << "GGGGTT" << 2 << "" << 0;
    // Text that does not parse, and values below -300 or above +50 (inf, -inf, nan, and -3e9,
    // which is beyond an int's -2147483648), show keine Daten but keep the history, bars, timer
    // and field 3.
    QTest::newRow("word") << "abc"
                          << "keine Daten" << before << "GGGGTT" << 2 << "-60" << 0;
    QTest::newRow("nan") << "nan"
                         << "keine Daten" << before << "GGGGTT" << 2 << "-60" << 0;
    QTest::newRow("inf") << "inf"
                         << "keine Daten" << before << "GGGGTT" << 2 << "-60" << 0;
    QTest::newRow("-inf") << "-inf"
                          << "keine Daten" << before << "GGGGTT" << 2 << "-60" << 0;
    QTest::newRow("below -300") << "-400"
                                << "keine Daten" << before << "GGGGTT" << 2 << "-60" << 0;
    QTest::newRow("above +50") << "60"
                               << "keine Daten" << before << "GGGGTT" << 2 << "-60" << 0;
    QTest::newRow("-3e9 would overflow an int")
        << "-3e9"
        << "keine Daten" << before << "GGGGTT" << 2 << "-60" << 0;
}

void TestSignalDisplay::rx_level_field()
{
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QList<int>, history);
    QFETCH(QString, bars);
    QFETCH(int, sec);
    QFETCH(QString, df);
    QFETCH(int, restarts);

    window->set_rxlevel("-60");
    window->update_timer();
    window->update_timer();
    // The spy starts after the setup level, so it counts only the emissions of the call under
    // test.
    QSignalSpy started(window, &kestrova::new_data);
    window->set_rxlevel(field);

    QCOMPARE(window->label_rx->text(), shown);
    QCOMPARE(window->history, history);
    QCOMPARE(DisplayFixture::bars(*window), bars);
    QCOMPARE(window->sec, sec);
    QCOMPARE(window->label_timer->text(), QString::number(sec) + QStringLiteral(" Sekunden"));
    QCOMPARE(dfValue(*window, 3), df);
    QCOMPARE(started.size(), restarts);
    if (restarts)
        QCOMPARE(started.first().first().toInt(), 1000);
}

void TestSignalDisplay::seconds_count_from_last_level()
{
    // Until the first level the form's text stays.
    window->update_timer();
    QCOMPARE(window->label_timer->text(), QStringLiteral("1 Sekunden"));
    window->set_rxlevel("-70");
    // An accepted level sets the count to zero; each update_timer then adds one.
    QCOMPARE(window->label_timer->text(), QStringLiteral("0 Sekunden"));
    window->update_timer();
    window->update_timer();
    QCOMPARE(window->label_timer->text(), QStringLiteral("2 Sekunden"));
}

void TestSignalDisplay::temperature_field_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("df");
    // Each field follows 30.
    QTest::newRow("45") << "45"
                        << "45 °C"
                        << "45";
    QTest::newRow("-20") << "-20"
                         << "-20 °C"
                         << "-20";
    // -20 and 45 pass, while 45.5, -150 and 250 fail. A rejected field shows keine Daten and
    // empties field 5, unlike the level handler, which keeps its data-file value.
    QTest::newRow("not a whole number") << "45.5"
                                        << "keine Daten"
                                        << "";
    QTest::newRow("word") << "warm"
                          << "keine Daten"
                          << "";
    QTest::newRow("nan") << "nan"
                         << "keine Daten"
                         << "";
    QTest::newRow("above 200") << "250"
                               << "keine Daten"
                               << "";
    QTest::newRow("below -100") << "-150"
                                << "keine Daten"
                                << "";
    // An empty field leaves the label at 30 °C but still empties field 5.
    QTest::newRow("empty keeps the label") << ""
                                           << "30 °C"
                                           << "";
}

void TestSignalDisplay::temperature_field()
{
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QString, df);
    window->set_temp("30");
    window->set_temp(field);
    QCOMPARE(window->label_temp->text(), shown);
    QCOMPARE(dfValue(*window, 5), df);
}

void TestSignalDisplay::voltage_field_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("df");
    // Each field follows 11000.
    QTest::newRow("12340") << "12340"
                           << "12.3 V"
                           << "12.3";
    QTest::newRow("12350") << "12350"
                           << "12.4 V"
                           << "12.4";
    QTest::newRow("12000") << "12000"
                           << "12 V"
                           << "12";
    // Text, nan, inf, negative values and 250000 (250 V) show unbekannt rather than keine Daten,
    // and they empty field 6.
    QTest::newRow("word") << "abc"
                          << "unbekannt"
                          << "";
    QTest::newRow("nan") << "nan"
                         << "unbekannt"
                         << "";
    QTest::newRow("inf") << "inf"
                         << "unbekannt"
                         << "";
    QTest::newRow("above 100 V") << "250000"
                                 << "unbekannt"
                                 << "";
    QTest::newRow("negative") << "-12000"
                              << "unbekannt"
                              << "";
    // An empty field keeps the 11 V label but empties field 6.
    QTest::newRow("empty keeps the label") << ""
                                           << "11 V"
                                           << "";
}

void TestSignalDisplay::voltage_field()
{
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QString, df);
    window->set_voltage("11000");
    window->set_voltage(field);
    QCOMPARE(window->label_batt->text(), shown);
    QCOMPARE(dfValue(*window, 6), df);
}

void TestSignalDisplay::state_and_cell()
{
    window->set_state("REGISTERED");
    QCOMPARE(window->label_state->text(), QStringLiteral("REGISTERED"));
    QCOMPARE(dfValue(*window, 4), QStringLiteral("REGISTERED"));
    // An empty state shows unbekannt and also stores it in field 4.
    window->set_state("");
    QCOMPARE(window->label_state->text(), QStringLiteral("unbekannt"));
    QCOMPARE(dfValue(*window, 4), QStringLiteral("unbekannt"));

    window->set_cellid("1A2B");
    QCOMPARE(window->label_cellid->text(), QStringLiteral("1A2B"));
    // An empty cell id shows unbekannt as well; this test checks no data-file field for it.
    window->set_cellid("");
    QCOMPARE(window->label_cellid->text(), QStringLiteral("unbekannt"));
}

void TestSignalDisplay::technology_field_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    // WCDMA is the only name that gets rewritten, to UMTS; the label and field 2 always receive
    // the same text.
    QTest::newRow("WCDMA") << "WCDMA"
                           << "UMTS";
    QTest::newRow("HSPA+") << "HSPA+"
                           << "HSPA+";
    QTest::newRow("HSPA") << "HSPA"
                          << "HSPA";
    QTest::newRow("LTE") << "LTE"
                         << "LTE";
    // These known names pass through unchanged.
    for (const char *name :
         {"GSM", "GPRS", "EDGE", "UMTS", "HSDPA", "HSUPA", "HSDPA/HSUPA", "DC-HSPA+"})
        QTest::newRow(name) << name << name;
    // When WCDMA appears, the whole text becomes UMTS, even with HSDPA after it.
    QTest::newRow("WCDMA first") << "WCDMA/HSDPA"
                                 << "UMTS";
    // A known name anywhere in the text lets the whole text through exactly as received.
    QTest::newRow("within a longer text") << "3G (HSDPA) 21M"
                                          << "3G (HSDPA) 21M";
    QTest::newRow("with a prefix") << "Mode LTE"
                                   << "Mode LTE";
    // CDMA, lower-case lte and empty text match no known name and give unbekannt, so the match is
    // case-sensitive.
    QTest::newRow("CDMA") << "CDMA"
                          << "unbekannt";
    QTest::newRow("lower case") << "lte"
                                << "unbekannt";
    QTest::newRow("empty") << ""
                           << "unbekannt";
}

void TestSignalDisplay::technology_field()
{
    QFETCH(QString, field);
    QFETCH(QString, shown);
    window->set_sys_mode(field);
    QCOMPARE(window->label_mode->text(), shown);
    QCOMPARE(dfValue(*window, 2), shown);
}

void TestSignalDisplay::data_rate_over_records()
{
    // Each step is one set_data_rate call plus the label, arrow pictures and fields 7 and 8
    // expected after it. All steps run in order on one window, so each step depends on the
    // counters left by the ones before.
    const struct
    {
        const char *up;
        const char *down;
        const char *shown;
        const char *up_arrow;
        const char *down_arrow;
        const char *df_up;
        const char *df_down;
    } steps[] = {
        {"1000", "5000", "0 / 0 Bytes", "data/Pfeilup_1.png", "data/Pfeildown_1.png", "1000",
         "5000"},
        {"1500", "5000", "500 / 0 Bytes", "data/Pfeilup_3.png", "data/Pfeildown_1.png", "1500",
         "5000"},
        // Device restart: no negative rate.
        {"200", "100", "0 / 0 Bytes", "data/Pfeilup_1.png", "data/Pfeildown_1.png", "200", "100"},
        {"3000000000", "100", "2999999800 / 0 Bytes", "data/Pfeilup_3.png", "data/Pfeildown_1.png",
         "3000000000", "100"},
        {"3000000000", "nan", "-/- Bytes", "data/Pfeilup_2.png", "data/Pfeildown_2.png", "", ""},
        // The failed record left the counters as they were.
        {"3000000100", "400", "100 / 300 Bytes", "data/Pfeilup_3.png", "data/Pfeildown_3.png",
         "3000000100", "400"},
        {"", "", "-/- Bytes", "data/Pfeilup_2.png", "data/Pfeildown_2.png", "", ""},
        // Cleared counters: the next record is a first one.
        {"3000000200", "500", "0 / 0 Bytes", "data/Pfeilup_1.png", "data/Pfeildown_1.png",
         "3000000200", "500"},
    };
    for (const auto &step : steps) {
        window->set_data_rate(step.up, step.down);
        const QString at = QStringLiteral("record %1,%2").arg(step.up, step.down);
        // at names the record in the failure message, because all steps run inside one test
        // function.
        QVERIFY2(window->label_up_down->text() == QLatin1String(step.shown), qPrintable(at));
        QVERIFY2(labelPicture(window->label_arr_up) == QLatin1String(step.up_arrow),
                 qPrintable(at));
        QVERIFY2(labelPicture(window->label_arr_down) == QLatin1String(step.down_arrow),
                 qPrintable(at));
        QVERIFY2(dfValue(*window, 7) == QLatin1String(step.df_up), qPrintable(at));
        QVERIFY2(dfValue(*window, 8) == QLatin1String(step.df_down), qPrintable(at));
    }
}

void TestSignalDisplay::data_rate_standstill_without_network()
{
    // This record is the baseline for the standstill check.
    window->set_data_rate("1000", "5000");
    // Roaming off, no network: growing counters show no traffic.
    window->set_roaming("disabled", "", "Limited Service");
    QCOMPARE(window->label_roaming->text(), QStringLiteral("aus"));
    QCOMPARE(window->label_net->text(), QStringLiteral("keine Verbindung"));
    // The counters rose by 500 and 1000, yet with roaming disabled and Limited Service the rate
    // shows 0 / 0 and the up arrow stays at picture 1; field 7 still takes the new 1500.
    window->set_data_rate("1500", "6000");
    QCOMPARE(window->label_up_down->text(), QStringLiteral("0 / 0 Bytes"));
    QCOMPARE(labelPicture(window->label_arr_up), QStringLiteral("data/Pfeilup_1.png"));
    QCOMPARE(dfValue(*window, 7), QStringLiteral("1500"));

    // With a network again the counters of the standstill record count.
    window->set_roaming("disabled", "", "22801");
    // 1600 - 1500 = 100, so the standstill record became the baseline.
    window->set_data_rate("1600", "6000");
    QCOMPARE(window->label_up_down->text(), QStringLiteral("100 / 0 Bytes"));

    // Roaming on and no network: the rate is shown.
    window->set_roaming("enabled", "", "");
    QCOMPARE(window->label_net->text(), QStringLiteral("keine Daten"));
    // 1700 - 1600 = 100 again; with roaming enabled, an empty network does not stop the rate.
    window->set_data_rate("1700", "6000");
    QCOMPARE(window->label_up_down->text(), QStringLiteral("100 / 0 Bytes"));
}

void TestSignalDisplay::device_text_is_plain()
{
    // The rich-text captions of the form give way to plain text.
    QCOMPARE(window->label_rx->textFormat(), Qt::AutoText);
    // The tagged text still contains LTE, so it passes the technology check and is shown with its
    // tags as literal characters.
    window->set_sys_mode("<b>LTE</b>");
    window->set_state("<i>REGISTERED</i>");
    // The tagged level comes first; the plain -70 after it is an accepted level, which rewrites
    // label_timer (as seconds_count_from_last_level shows), so the timer label is covered too.
    window->set_rxlevel("-70<br>");
    window->set_rxlevel("-70");
    for (const QLabel *label :
         {window->label_mode, window->label_state, window->label_rx, window->label_timer})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(window->label_mode->text(), QStringLiteral("<b>LTE</b>"));
}

// QTEST_MAIN builds the application object the widget window needs and runs each private slot as a
// test.
QTEST_MAIN(TestSignalDisplay)
#include "tst_signaldisplay.moc"
