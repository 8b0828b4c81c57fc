/*
 * Tests the GPS panel of the probe window by feeding it GGA and VTG sentences already split into
 * fields. It then reads the panel's labels, its decimal position and the data-file entries by
 * index. Each test gets a new WindowBed and window from init, and cleanup deletes them. http and
 * https links are routed to openUrl, which only records them, so the map button can be checked
 * without opening a browser.
 */
#include "displayfixture.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

using namespace DisplayFixture;

// The GPS panel: GGA position and satellites, static position, VTG motion,
// the data-file entries and the web-map button.
class TestGpsDisplay : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this by name, so it must stay a slot taking a const QUrl reference.
    void openUrl(const QUrl &url) { opened << url; }

private slots:
    void init();
    void cleanup();

    void gga_panel_data();
    void gga_panel();
    void gga_data_file_entries_data();
    void gga_data_file_entries();
    void static_position_stays_until_satellites_data();
    void static_position_stays_until_satellites();
    void static_position_checks_numbers();
    void vtg_motion_entries();
    void map_button_opens_the_position_data();
    void map_button_opens_the_position();
    void map_button_without_position_says_so();

private:
    // Builds an eleven-field GGA list: the six given fields sit between a fixed time and fixed
    // 0.9, 545.4 and M fields.
    static QStringList gga(const QString &lat, const QString &ns, const QString &lon,
                           const QString &ew, const QString &quality, const QString &sats);

    // Owned by the test: made in init, deleted in cleanup.
    WindowBed *bed = nullptr;
    KestrovaProbe *window = nullptr;
    // URLs passed to openUrl since the last init.
    QList<QUrl> opened;
};

QStringList TestGpsDisplay::gga(const QString &lat, const QString &ns, const QString &lon,
                                const QString &ew, const QString &quality, const QString &sats)
{
    return {"$GPGGA", "123519", lat, ns, lon, ew, quality, sats, "0.9", "545.4", "M"};
}

void TestGpsDisplay::init()
{
    bed = new WindowBed;
    window = new KestrovaProbe(QStringList{});
    opened.clear();
    // Both schemes are caught, since the map link may use either.
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(scheme, this, "openUrl");
}

void TestGpsDisplay::cleanup()
{
    for (const char *scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(scheme);
    // The window is deleted before the bed, the reverse of their creation in init.
    delete window;
    window = nullptr;
    delete bed;
}

void TestGpsDisplay::gga_panel_data()
{
    QTest::addColumn<QStringList>("sentence");
    QTest::addColumn<QString>("sat");
    QTest::addColumn<QString>("lat_text");
    QTest::addColumn<QString>("lon_text");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");

    // 4723.4567 is 47° and 23.4567 minutes: 23.4567 / 60 = 0.390945, so 47.390945; the 0.4567
    // minutes are 27.4 seconds. East is shown as O, and S and W make both decimals negative.
    QTest::newRow("north east") << gga("4723.4567", "N", "00830.1234", "E", "1", "08") << "8"
                                << "47° 23' 27.4\" N"
                                << "8° 30' 7.4\" O" << 47.390945 << 8.5020567;
    QTest::newRow("south west") << gga("4723.4567", "S", "00830.1234", "W", "1", "12") << "12"
                                << "47° 23' 27.4\" S"
                                << "8° 30' 7.4\" W" << -47.390945 << -8.5020567;
    // 59.99999 minutes leave 59.9994 seconds, which round to 60.0 and carry into a whole minute
    // and then a whole degree; the decimal stays 47.9999998.
    QTest::newRow("seconds carry into the minutes")
        << gga("4759.99999", "N", "00859.99999", "E", "1", "05") << "5"
        << "48° 00' 0\" N"
        << "9° 00' 0\" O" << 47.9999998 << 8.9999998;
    QTest::newRow("satellites 00 show 0")
        << gga("4723.4567", "N", "00830.1234", "E", "1", "00") << "0"
        << "47° 23' 27.4\" N"
        << "8° 30' 7.4\" O" << 47.390945 << 8.5020567;
    QTest::newRow("satellites 0 show 0")
        << gga("4723.4567", "N", "00830.1234", "E", "1", "0") << "0"
        << "47° 23' 27.4\" N"
        << "8° 30' 7.4\" O" << 47.390945 << 8.5020567;
    // A bad satellite field only affects the count label; the position is still taken.
    QTest::newRow("empty satellites, position still shown")
        << gga("4723.4567", "N", "00830.1234", "E", "1", "") << "keine Daten"
        << "47° 23' 27.4\" N"
        << "8° 30' 7.4\" O" << 47.390945 << 8.5020567;
    QTest::newRow("satellites no number")
        << gga("4723.4567", "N", "00830.1234", "E", "1", "x7") << "keine Daten"
        << "47° 23' 27.4\" N"
        << "8° 30' 7.4\" O" << 47.390945 << 8.5020567;
    // From here on, any unusable coordinate blanks both position labels and sets both decimals to
    // 0, while a usable satellite count is still shown.
    QTest::newRow("empty latitude") << gga("", "", "00830.1234", "E", "0", "03") << "3"
                                    << "keine Daten"
                                    << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("latitude with one minute digit")
        << gga("4.5", "N", "00830.1234", "E", "1", "03") << "3"
        << "keine Daten"
        << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("longitude not a number") << gga("4723.4567", "N", "nan", "E", "1", "03") << "3"
                                            << "keine Daten"
                                            << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("latitude with a sign")
        << gga("-4723.4567", "N", "00830.1234", "E", "1", "03") << "3"
        << "keine Daten"
        << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("empty longitude") << gga("4723.4567", "N", "", "", "1", "03") << "3"
                                     << "keine Daten"
                                     << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("latitude below one degree")
        << gga("0013.4500", "S", "00830.1234", "E", "1", "07") << "7"
        << "0° 13' 27\" S"
        << "8° 30' 7.4\" O" << -0.2241667 << 8.5020567;
    // Minutes of 60 or more and longitudes beyond 180 are rejected like malformed text.
    QTest::newRow("latitude minutes 99")
        << gga("4799.5000", "N", "00830.1234", "E", "1", "03") << "3"
        << "keine Daten"
        << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("longitude above 180")
        << gga("4723.4567", "N", "18230.1234", "E", "1", "03") << "3"
        << "keine Daten"
        << "keine Daten" << 0.0 << 0.0;
    // Fix quality 0 drops even well-formed coordinates.
    QTest::newRow("no fix: zero coordinates")
        << gga("0000.0000", "N", "00000.0000", "E", "0", "00") << "0"
        << "keine Daten"
        << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("no fix: empty fields") << gga("", "", "", "", "0", "") << "keine Daten"
                                          << "keine Daten"
                                          << "keine Daten" << 0.0 << 0.0;
    // Too few fields give no data at all, whatever the sentence id.
    QTest::newRow("short sentence") << QStringList{"$GNGGA", "123519"} << "keine Daten"
                                    << "keine Daten"
                                    << "keine Daten" << 0.0 << 0.0;
}

void TestGpsDisplay::gga_panel()
{
    QFETCH(QStringList, sentence);
    QFETCH(QString, sat);
    QFETCH(QString, lat_text);
    QFETCH(QString, lon_text);
    QFETCH(double, lat);
    QFETCH(double, lon);

    // A position from before must not survive an unusable sentence.
    window->get_coord(gga("1000.0000", "N", "01000.0000", "E", "1", "09"));
    window->get_coord(sentence);
    QCOMPARE(window->label_sat->text(), sat);
    QCOMPARE(window->label_gps1->text(), lat_text);
    QCOMPARE(window->label_gps2->text(), lon_text);
    // Checked as plain text so field contents are shown as written, never read as markup.
    QCOMPARE(window->label_gps1->textFormat(), Qt::PlainText);
    // The tolerance is 1e-6 degrees, so the rounded expected values suffice.
    QVERIFY2(qAbs(window->lat_dec - lat) < 1e-6, qPrintable(QString::number(window->lat_dec)));
    QVERIFY2(qAbs(window->long_dec - lon) < 1e-6, qPrintable(QString::number(window->long_dec)));
}

void TestGpsDisplay::gga_data_file_entries_data()
{
    QTest::addColumn<QStringList>("sentence");
    QTest::addColumn<QStringList>("entries"); // 9, 10, 11, 19

    // Satellites lose leading zeros, and each coordinate is joined to its hemisphere by a comma.
    // Quality 1, 0, 2 and 6 get names and 4 gets none, and a non-numeric or empty count becomes 0.
    QTest::newRow("gps") << gga("4723.4567", "N", "00830.1234", "E", "1", "08")
                         << QStringList{"8", "4723.4567,N", "00830.1234,E", "gps"};
    QTest::newRow("invalid fix") << gga("", "", "", "", "0", "00")
                                 << QStringList{"0", "", "", "invalid"};
    QTest::newRow("differential") << gga("4723.4567", "S", "00830.1234", "W", "2", "11")
                                  << QStringList{"11", "4723.4567,S", "00830.1234,W",
                                                 "differential gps"};
    QTest::newRow("dead reckoning")
        << gga("4723.4567", "N", "00830.1234", "E", "6", "")
        << QStringList{"0", "4723.4567,N", "00830.1234,E", "dead reckoning"};
    QTest::newRow("other fix quality, odd satellites")
        << gga("4723.4567", "N", "00830.1234", "E", "4", "ab")
        << QStringList{"0", "4723.4567,N", "00830.1234,E", ""};
    // A latitude without its hemisphere field still gets the comma, while an empty latitude gives
    // an empty entry.
    QTest::newRow("short sentence")
        << QStringList{"$GPGGA", "1", "4723.4567"} << QStringList{"0", "4723.4567,", "", ""};
}

void TestGpsDisplay::gga_data_file_entries()
{
    QFETCH(QStringList, sentence);
    QFETCH(QStringList, entries);
    // The first call fills every entry, so the compare shows that the second one clears or
    // replaces them.
    window->set_gga_fields(gga("1000.0000", "N", "01000.0000", "E", "1", "09"));
    window->set_gga_fields(sentence);
    QCOMPARE((QStringList{dfValue(*window, 9), dfValue(*window, 10), dfValue(*window, 11),
                          dfValue(*window, 19)}),
             entries);
}

void TestGpsDisplay::static_position_stays_until_satellites_data()
{
    QTest::addColumn<QString>("sats");
    QTest::addColumn<QString>("shown"); // empty: the static position stays

    // Only an empty field, 0 or 00 keep the static position; any other value replaces it with the
    // GGA position.
    QTest::newRow("00") << "00" << QString();
    QTest::newRow("0") << "0" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("05") << "05"
                        << "5";
    QTest::newRow("12") << "12"
                        << "12";
    // Only one leading zero goes before the test for "0".
    QTest::newRow("000") << "000"
                         << "0";
    // Not a count: no longer static, and no satellites to show.
    QTest::newRow("letters") << "abc"
                             << "keine Daten";
    QTest::newRow("negative") << "-3"
                              << "keine Daten";
    QTest::newRow("too many") << "1000"
                              << "keine Daten";
}

void TestGpsDisplay::static_position_stays_until_satellites()
{
    QFETCH(QString, sats);
    QFETCH(QString, shown);

    // A static position is shown as entered, with N and O appended and no degree conversion.
    window->set_static_position("47.5", "8.25");
    QCOMPARE(window->label_sat->text(), QStringLiteral("statische Position"));
    QCOMPARE(window->label_gps1->text(), QStringLiteral("47.5 N"));
    QCOMPARE(window->label_gps2->text(), QStringLiteral("8.25 O"));
    QCOMPARE(window->lat_dec, 47.5);
    QCOMPARE(window->long_dec, 8.25);

    window->get_coord(gga("4723.4567", "N", "00830.1234", "E", "1", sats));
    if (shown.isEmpty()) {
        QCOMPARE(window->label_sat->text(), QStringLiteral("statische Position"));
        QCOMPARE(window->label_gps1->text(), QStringLiteral("47.5 N"));
        QCOMPARE(window->label_gps2->text(), QStringLiteral("8.25 O"));
        QCOMPARE(window->lat_dec, 47.5);
        QCOMPARE(window->long_dec, 8.25);
    } else {
        QCOMPARE(window->label_sat->text(), shown);
        QCOMPARE(window->label_gps1->text(), QStringLiteral("47° 23' 27.4\" N"));
        QCOMPARE(window->label_gps2->text(), QStringLiteral("8° 30' 7.4\" O"));
        QVERIFY(qAbs(window->lat_dec - 47.390945) < 1e-6);
        QVERIFY(qAbs(window->long_dec - 8.5020567) < 1e-6);
    }
}

void TestGpsDisplay::static_position_checks_numbers()
{
    // The letters are fixed whatever the sign; numbers that are no
    // coordinates give no position.
    window->set_static_position("-33.9", "-70.6");
    QCOMPARE(window->label_gps1->text(), QStringLiteral("-33.9 N"));
    QCOMPARE(window->label_gps2->text(), QStringLiteral("-70.6 O"));
    QCOMPARE(window->lat_dec, -33.9);
    QCOMPARE(window->long_dec, -70.6);

    window->set_static_position("nan", "inf");
    QCOMPARE(window->lat_dec, 0.0);
    QCOMPARE(window->long_dec, 0.0);
    window->set_static_position("95", "abc");
    QCOMPARE(window->lat_dec, 0.0);
    QCOMPARE(window->long_dec, 0.0);
    // Each coordinate is checked alone: 47.5 is kept while the longitude of 200, beyond 180, gives
    // 0.
    window->set_static_position("47.5", "200");
    QCOMPARE(window->lat_dec, 47.5);
    QCOMPARE(window->long_dec, 0.0);
}

void TestGpsDisplay::vtg_motion_entries()
{
    // Entry 12 takes the km/h speed (field 7) and entry 13 the true course (field 1), both
    // unchanged with their leading zeros.
    window->set_gps_motion({"$GPVTG", "054.7", "T", "034.4", "M", "005.5", "N", "010.2", "K"});
    QCOMPARE(dfValue(*window, 12), QStringLiteral("010.2"));
    QCOMPARE(dfValue(*window, 13), QStringLiteral("054.7"));
    // A sentence too short for those fields clears both entries.
    window->set_gps_motion({"$GPVTG", "", "T"});
    QCOMPARE(dfValue(*window, 12), QString());
    QCOMPARE(dfValue(*window, 13), QString());
}

void TestGpsDisplay::map_button_opens_the_position_data()
{
    QTest::addColumn<QStringList>("sentence"); // empty: the static position 47.5 / 8.25
    QTest::addColumn<QString>("query");
    // The query holds latitude and longitude with six decimals, joined by a plus sign that stays
    // after full decoding; 8.5020567 rounds to 8.502057.
    QTest::newRow("north east") << gga("4723.4567", "N", "00830.1234", "E", "1", "08")
                                << "q=47.390945+8.502057";
    QTest::newRow("south west") << gga("4723.4567", "S", "00830.1234", "W", "1", "08")
                                << "q=-47.390945+-8.502057";
    // 0000.0000 with fix quality 1 is a valid position on the equator, unlike the zero coordinates
    // without a fix.
    QTest::newRow("on the equator")
        << gga("0000.0000", "N", "00830.1234", "E", "1", "08") << "q=0.000000+8.502057";
    QTest::newRow("static position") << QStringList{} << "q=47.500000+8.250000";
}

void TestGpsDisplay::map_button_opens_the_position()
{
    QFETCH(QStringList, sentence);
    QFETCH(QString, query);
    if (sentence.isEmpty())
        window->set_static_position("47.5", "8.25");
    else
        window->get_coord(sentence);
    BoxCatcher catcher;
    window->ButtonPos->click();
    // No message box may appear when a position exists.
    QCOMPARE(catcher.boxes.size(), 0);
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.first().scheme().startsWith(QLatin1String("http")));
    // Path and query are checked, not the host.
    QCOMPARE(opened.first().path(), QStringLiteral("/"));
    QCOMPARE(opened.first().query(QUrl::FullyDecoded), query);
}

void TestGpsDisplay::map_button_without_position_says_so()
{
    window->get_coord(gga("4723.4567", "N", "00830.1234", "E", "1", "08"));
    // A later sentence without a fix removes the earlier position, so the button has none to open.
    window->get_coord(gga("", "", "", "", "0", "00"));
    BoxCatcher catcher;
    window->ButtonPos->click();
    QCOMPARE(catcher.titles(), QStringList{"Fehler"});
    QCOMPARE(catcher.texts(), QStringList{"Aktuelle Position ist nicht verfügbar"});
    QCOMPARE(catcher.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
    QVERIFY(opened.isEmpty());
}

QTEST_MAIN(TestGpsDisplay)
#include "tst_gpsdisplay.moc"
