// Pelzano's status displays: received sentences, framed and dispatched as
// the links hand them on, and what each panel then shows.

#include "devicefixture.h"
#include "pelzanobed.h"
#include "picturefixture.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

using namespace DeviceFixture;
using namespace DisplayFixture;

namespace {

// Counts the palette and style changes a widget gets.
class ChangeCounter : public QObject
{
public:
    // One count for all watched widgets together.
    int changes = 0;

    // Installs this object as an event filter; only events of widgets passed here are seen.
    void watch(QWidget *widget) { widget->installEventFilter(this); }

protected:
    // Returning false lets every event go on to the widget, so watching changes nothing that is
    // shown.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
            ++changes;
        return false;
    }
};

// Body of a GGA sentence; %1 to %6 are latitude, N/S, longitude, E/W, fix quality and satellite
// count, while the time, 0.9 and the altitude 432.1 M are fixed.
const char *const gga_fields = "GPGGA,101010.00,%1,%2,%3,%4,%5,%6,0.9,432.1,M";

QByteArray gga(const QString &lat, const QString &ns, const QString &lon, const QString &ew,
               const QString &quality = QStringLiteral("1"),
               const QString &sats = QStringLiteral("08"))
{
    // The six-argument arg fills every placeholder in one pass, so an empty value leaves its field
    // empty, e.g. gga("", "", "", "") yields "GPGGA,101010.00,,,,,1,08,0.9,432.1,M".
    return QString::fromLatin1(gga_fields).arg(lat, ns, lon, ew, quality, sats).toLatin1();
}

} // namespace

// The class doubles as URL handler: QDesktopServices calls openUrl by its name, so it must stay a
// slot with this signature.
class TestPelzanoDisplay : public QObject
{
    Q_OBJECT

public slots:
    // Collects each URL instead of opening a browser.
    void openUrl(const QUrl &url) { opened << url; }

private slots:
    void init();
    void cleanup();

    void rx_level_data();
    void rx_level();
    void history_slides_after_ten_levels();
    void texts_data();
    void texts();
    void data_rate_data();
    void data_rate();
    void gps_position_data();
    void gps_position();
    void map_button();
    void dr_pages();
    void dr_panel_data();
    void dr_panel();
    void link_change_clears_what_came_from_the_link();
    void equal_values_change_no_widget();
    void device_text_is_plain();

private:
    // Frames the body with sentence and hands it to the window's road, so framing and dispatch are
    // exercised and not just the display handlers.
    void feed(const QByteArray &body) { window->road.add_data(sentence(body)); }

    PelzanoBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
    PelzanoProbe *window = nullptr;
    // URLs the map button asked to open, cleared in init.
    QList<QUrl> opened;
};

void TestPelzanoDisplay::init()
{
    bed = new PelzanoBed(false);
    writePictures(*bed);
    catcher = new BoxCatcher;
    window = new PelzanoProbe(QStringList{});
    window->showSentences();
    opened.clear();
    // http and https go to openUrl so the map button opens nothing outside the test; cleanup
    // removes both handlers before the window is deleted.
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "openUrl");
}

void TestPelzanoDisplay::cleanup()
{
    for (const char *scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    delete window;
    window = nullptr;
    delete catcher;
    delete bed;
}

// bars has one character per bar, tray names the expected tray picture and history is the whole
// list after both records.
void TestPelzanoDisplay::rx_level_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<QString>("tray");
    QTest::addColumn<QList<int>>("history");

    // Each follows a level of -75 (band 3), so "no change" shows -75.
    const QList<int> before{-75};
    // Shown with its decimal but kept in the history as -85: the fraction is dropped toward zero,
    // not rounded to -86.
    QTest::newRow("-85.7") << QByteArray("-85.7") << "-85.7 dBm"
                           << "RRTTTT"
                           << "Icons/Icon2.png" << QList<int>{-75, -85};
    // -120 counts as band 1 and gets Icon1.
    QTest::newRow("-120 is band 1 with Pelzano's limits")
        << QByteArray("-120") << "-120 dBm"
        << "RTTTTT"
        << "Icons/Icon1.png" << QList<int>{-75, -120};
    // Below the lowest limit: shown and kept in the history, no band.
    QTest::newRow("-150 in no band") << QByteArray("-150") << "-150 dBm"
                                     << "YYYTTT"
                                     << "Icons/Icon3.png" << QList<int>{-75, -150};
    // Without a band the bars and tray keep the -75 state, YYYTTT and Icon3, while the label and
    // history take -160.
    QTest::newRow("-160 in no band") << QByteArray("-160") << "-160 dBm"
                                     << "YYYTTT"
                                     << "Icons/Icon3.png" << QList<int>{-75, -160};
    // -30, above -45, still counts as band 6.
    QTest::newRow("-30 band 6") << QByteArray("-30") << "-30 dBm"
                                << "GGGGGG"
                                << "Icons/Icon5.png" << QList<int>{-75, -30};
    // Unlike Kestrova, the field is not split at a blank.
    QTest::newRow("unit after a blank") << QByteArray("-85 dBm") << "keine Daten"
                                        << "YYYTTT"
                                        << "Icons/Icon3.png" << before;
    // Unreadable fields show "keine Daten" but leave bars, tray and history at -75, so they count
    // as no level.
    QTest::newRow("no number") << QByteArray("weak") << "keine Daten"
                               << "YYYTTT"
                               << "Icons/Icon3.png" << before;
    QTest::newRow("not finite") << QByteArray("nan") << "keine Daten"
                                << "YYYTTT"
                                << "Icons/Icon3.png" << before;
    // -1e6 parses as a number yet lies outside the accepted range.
    QTest::newRow("out of range") << QByteArray("-1e6") << "keine Daten"
                                  << "YYYTTT"
                                  << "Icons/Icon3.png" << before;
    // 0 and an empty field are skipped entirely: the label keeps -75 dBm.
    QTest::newRow("0 changes nothing") << QByteArray("0") << "-75 dBm"
                                       << "YYYTTT"
                                       << "Icons/Icon3.png" << before;
    QTest::newRow("empty changes nothing") << QByteArray() << "-75 dBm"
                                           << "YYYTTT"
                                           << "Icons/Icon3.png" << before;
}

void TestPelzanoDisplay::rx_level()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, label);
    QFETCH(QString, bars);
    QFETCH(QString, tray);
    QFETCH(QList<int>, history);

    // No level has come yet, so the tray shows Icon0.
    QCOMPARE(trayPicture(*window), QStringLiteral("Icons/Icon0.png"));
    feed("GPTXT,MGSTA,-75,99,");
    // Two ticks after the first level make the count 2, so a reset to 0 can be told apart.
    window->update_timer();
    window->update_timer();
    QCOMPARE(window->label_timer->text(), QStringLiteral("2 Sekunden"));

    feed("GPTXT,MGSTA," + field + ",99,");
    QCOMPARE(window->label_rx->text(), label);
    QCOMPARE(DisplayFixture::bars(*window), bars);
    QCOMPARE(trayPicture(*window), tray);
    QCOMPARE(window->history, history);
    // A shown level starts the seconds anew.
    const bool shown = label.endsWith(QLatin1String(" dBm")) && label != "-75 dBm";
    QCOMPARE(window->label_timer->text(),
             shown ? QStringLiteral("0 Sekunden") : QStringLiteral("2 Sekunden"));
    QCOMPARE(window->sec, shown ? 0 : 2);
}

void TestPelzanoDisplay::history_slides_after_ten_levels()
{
    // Eleven levels into ten places: the first -95 is pushed out and the rest slide one place
    // left.
    for (int level : {-95, -85, -75, -65, -55, -45, -95, -85, -75, -65, -55})
        feed("GPTXT,MGSTA," + QByteArray::number(level) + ",99,");
    QCOMPARE(window->history, (QList<int>{-85, -75, -65, -55, -45, -95, -85, -75, -65, -55}));
    // Column c draws history[c]: -85 gives TRTTTT, -75 TTYTTT, -65 TTTGTT, -55 TTTTGT, -45 TTTTTG
    // and -95 RTTTTT.
    const QStringList expected = {"TRTTTT", "TTYTTT", "TTTGTT", "TTTTGT", "TTTTTG",
                                  "RTTTTT", "TRTTTT", "TTYTTT", "TTTGTT", "TTTTGT"};
    for (int c = 0; c < 10; ++c)
        QCOMPARE(column(*window, c), expected.at(c));
}

void TestPelzanoDisplay::texts_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");

    // The level field is left empty so only the temperature after 99 changes; an empty level
    // changes nothing, as rx_level shows.
    const QByteArray temp = "GPTXT,MGSTA,,99,";
    QTest::newRow("temperature") << temp + "20" << temp + "45"
                                 << "label_temp"
                                 << "45 °C";
    // Whole degrees only: 45.5 shows no data instead of being rounded.
    QTest::newRow("temperature not whole") << temp + "20" << temp + "45.5"
                                           << "label_temp"
                                           << "keine Daten";
    QTest::newRow("temperature out of range") << temp + "20" << temp + "999"
                                              << "label_temp"
                                              << "keine Daten";
    // An empty field keeps the earlier 20 °C.
    QTest::newRow("temperature empty") << temp + "20" << temp << "label_temp"
                                       << "20 °C";

    // The value is divided by 1000 and shown with one decimal: 12340 gives 12.3 V.
    QTest::newRow("voltage") << QByteArray("GPTXT,ADCA,12000") << QByteArray("GPTXT,ADCA,12340")
                             << "label_batt"
                             << "12.3 V";
    // 12350 lies exactly halfway and shows 12.4 V.
    QTest::newRow("voltage rounds up")
        << QByteArray("GPTXT,ADCA,12000") << QByteArray("GPTXT,ADCA,12350") << "label_batt"
        << "12.4 V";
    // A zero decimal is dropped: 12000 shows 12 V, not 12.0 V.
    QTest::newRow("voltage whole")
        << QByteArray("GPTXT,ADCA,12340") << QByteArray("GPTXT,ADCA,12000") << "label_batt"
        << "12 V";
    // Unreadable voltages show "unbekannt", not the "keine Daten" of the other fields.
    QTest::newRow("voltage no number")
        << QByteArray("GPTXT,ADCA,12000") << QByteArray("GPTXT,ADCA,high") << "label_batt"
        << "unbekannt";
    QTest::newRow("voltage not finite")
        << QByteArray("GPTXT,ADCA,12000") << QByteArray("GPTXT,ADCA,inf") << "label_batt"
        << "unbekannt";
    // An empty field keeps 12 V.
    QTest::newRow("voltage empty")
        << QByteArray("GPTXT,ADCA,12000") << QByteArray("GPTXT,ADCA,") << "label_batt"
        << "12 V";

    const QByteArray state = "GPTXT,MGSTC,";
    // The known states are shown as received, NOT REGISTERED with its blank.
    QTest::newRow("state REGISTERED") << state + "IDLE" << state + "REGISTERED"
                                      << "label_state"
                                      << "REGISTERED";
    QTest::newRow("state Registering") << state + "IDLE" << state + "Registering"
                                       << "label_state"
                                       << "Registering";
    QTest::newRow("state holding a name") << state + "IDLE" << state + "NOT REGISTERED"
                                          << "label_state"
                                          << "NOT REGISTERED";
    QTest::newRow("state Deregistering") << state + "IDLE" << state + "Deregistering"
                                         << "label_state"
                                         << "Deregistering";
    // Any other name, or a known one in another case, gives "Unbekannt".
    QTest::newRow("state unknown") << state + "IDLE" << state + "SEARCHING"
                                   << "label_state"
                                   << "Unbekannt";
    QTest::newRow("state case counts") << state + "IDLE" << state + "registered"
                                       << "label_state"
                                       << "Unbekannt";
    QTest::newRow("state empty") << state + "IDLE" << state << "label_state"
                                 << "IDLE";

    // The mode is the field after the 1.
    const QByteArray mode = "GPTXT,MCNTI,1,";
    // Only WCDMA is renamed; LTE, HSPA+ and DC-HSPA+ are shown as received, plain HSPA and CDMA
    // are unknown and an empty field keeps LTE.
    QTest::newRow("WCDMA is UMTS") << mode + "LTE" << mode + "WCDMA"
                                   << "label_mode"
                                   << "UMTS";
    QTest::newRow("LTE") << mode + "GSM" << mode + "LTE"
                         << "label_mode"
                         << "LTE";
    QTest::newRow("HSPA+") << mode + "LTE" << mode + "HSPA+"
                           << "label_mode"
                           << "HSPA+";
    QTest::newRow("DC-HSPA+") << mode + "LTE" << mode + "DC-HSPA+"
                              << "label_mode"
                              << "DC-HSPA+";
    QTest::newRow("plain HSPA is unknown") << mode + "LTE" << mode + "HSPA"
                                           << "label_mode"
                                           << "Unbekannt";
    QTest::newRow("CDMA is unknown") << mode + "LTE" << mode + "CDMA"
                                     << "label_mode"
                                     << "Unbekannt";
    QTest::newRow("mode empty") << mode + "LTE" << mode << "label_mode"
                                << "LTE";
}

void TestPelzanoDisplay::texts()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, record);
    QFETCH(QString, label);
    QFETCH(QString, text);
    // The first record sets a value other than the expected one, so a kept value and a new one can
    // be told apart.
    feed(before);
    feed(record);
    QCOMPARE(window->findChild<QLabel *>(label)->text(), text);
}

void TestPelzanoDisplay::data_rate_data()
{
    // Each record is "up,down", optionally prefixed "interface:" with ppp0 as default; the arrows
    // name the pictures expected afterwards.
    QTest::addColumn<QByteArrayList>("counters");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("up_arrow");
    QTest::addColumn<QString>("down_arrow");

    // The first record only sets the baseline: 0 / 0 with both arrows on _1.
    QTest::newRow("first record shows no traffic") << QByteArrayList{"1000,5000"} << "0 / 0 Bytes"
                                                   << "data/Pfeilup_1.png"
                                                   << "data/Pfeildown_1.png";
    // 1500 − 1000 = 500 bytes up, so up shows _3 and the unchanged down shows _1.
    QTest::newRow("bytes since the record before")
        << QByteArrayList{"1000,5000", "1500,5000"} << "500 / 0 Bytes"
        << "data/Pfeilup_3.png"
        << "data/Pfeildown_1.png";
    // A lower counter is a new baseline, never a negative byte count.
    QTest::newRow("one counter lower")
        << QByteArrayList{"1000,5000", "1500,4000"} << "500 / 0 Bytes"
        << "data/Pfeilup_3.png"
        << "data/Pfeildown_1.png";
    // Both counters lower: both become the new baseline and 0 / 0 is shown.
    QTest::newRow("both counters lower") << QByteArrayList{"1500,5000", "200,100"} << "0 / 0 Bytes"
                                         << "data/Pfeilup_1.png"
                                         << "data/Pfeildown_1.png";
    // 8000000000 does not fit in 32 bits, yet the 1000-byte difference must come out exact.
    QTest::newRow("64-bit counters")
        << QByteArrayList{"3000000000,8000000000", "3000001000,8000000000"} << "1000 / 0 Bytes"
        << "data/Pfeilup_3.png"
        << "data/Pfeildown_1.png";
    // An unreadable counter shows "-/- Bytes", written without blanks, and both arrows on _2.
    QTest::newRow("no number") << QByteArrayList{"1000,5000", "x,6000"} << "-/- Bytes"
                               << "data/Pfeilup_2.png"
                               << "data/Pfeildown_2.png";
    // The counters stay as they were: the next record counts from them.
    QTest::newRow("after no number")
        << QByteArrayList{"1000,5000", "x,6000", "1200,5100"} << "200 / 100 Bytes"
        << "data/Pfeilup_3.png"
        << "data/Pfeildown_3.png";
    // Two empty counters show the same, but unlike an unreadable one they drop the baseline:
    // 1200,5100 then gives 0 / 0, as a first record would.
    QTest::newRow("both empty") << QByteArrayList{"1000,5000", ","} << "-/- Bytes"
                                << "data/Pfeilup_2.png"
                                << "data/Pfeildown_2.png";
    QTest::newRow("after both empty")
        << QByteArrayList{"1000,5000", ",", "1200,5100"} << "0 / 0 Bytes"
        << "data/Pfeilup_1.png"
        << "data/Pfeildown_1.png";
    // Records of other interfaces are ignored, so the 0 / 0 of the first ppp0 record stays.
    QTest::newRow("other interface")
        << QByteArrayList{"1000,5000", "eth0:1500,6000"} << "0 / 0 Bytes"
        << "data/Pfeilup_1.png"
        << "data/Pfeildown_1.png";
}

void TestPelzanoDisplay::data_rate()
{
    QFETCH(QByteArrayList, counters);
    QFETCH(QString, text);
    QFETCH(QString, up_arrow);
    QFETCH(QString, down_arrow);
    // Before any record the up arrow shows _2.
    QCOMPARE(labelPicture(window->label_arr_up), QStringLiteral("data/Pfeilup_2.png"));
    for (const QByteArray &record : counters) {
        // Without a colon indexOf gives -1 and mid(0) keeps the whole record; "eth0:1500,6000"
        // gives interface eth0 and counters 1500,6000.
        const qsizetype colon = record.indexOf(':');
        const QByteArray interface = colon < 0 ? QByteArray("ppp0") : record.left(colon);
        feed("GPTXT,INTT," + interface + ',' + record.mid(colon + 1));
    }
    QCOMPARE(window->label_up_down->text(), text);
    QCOMPARE(labelPicture(window->label_arr_up), up_arrow);
    QCOMPARE(labelPicture(window->label_arr_down), down_arrow);
}

// sat, gps1 and gps2 are the expected texts, lat and lon the decimal degrees, compared to within
// 1e-6.
void TestPelzanoDisplay::gps_position_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("sat");
    QTest::addColumn<QString>("gps1");
    QTest::addColumn<QString>("gps2");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");

    // 4723.4567 is 47° 23.4567': 0.4567 × 60 = 27.402", shown 27.4", and 47 + 23.4567 / 60 =
    // 47.390945. 00830.1234 gives 8° 30' 7.4" and 8.502057, east shown as O; 08 satellites show as
    // 8.
    QTest::newRow("north east") << gga("4723.4567", "N", "00830.1234", "E") << "8"
                                << "47° 23' 27.4\" N"
                                << "8° 30' 7.4\" O" << 47.390945 << 8.502057;
    // South and west make both decimals negative.
    QTest::newRow("south west") << gga("4723.4567", "S", "00830.1234", "W", "1", "12") << "12"
                                << "47° 23' 27.4\" S"
                                << "8° 30' 7.4\" W" << -47.390945 << -8.502057;
    // 0.45 × 60 = 27.0" is shown without a decimal and zero minutes with two digits; 13.45 / 60 =
    // 0.224167.
    QTest::newRow("near the equator") << gga("0013.4500", "S", "00000.0000", "E") << "8"
                                      << "0° 13' 27\" S"
                                      << "0° 00' 0\" O" << -0.224167 << 0.0;
    // 23.99995' gives 59.997", which rounds to 60.0" and carries into 24' 0"; the decimal stays
    // 47.399999.
    QTest::newRow("seconds carry into the minutes")
        << gga("4723.99995", "N", "00830.1234", "E") << "8"
        << "47° 24' 0\" N"
        << "8° 30' 7.4\" O" << 47.399999 << 8.502057;
    // Shown as a number: "0" stays "0".
    QTest::newRow("no satellites") << gga("4723.4567", "N", "00830.1234", "E", "1", "00") << "0"
                                   << "47° 23' 27.4\" N"
                                   << "8° 30' 7.4\" O" << 47.390945 << 8.502057;
    // An empty satellite count shows no data while the position is still shown.
    QTest::newRow("satellites empty")
        << gga("4723.4567", "N", "00830.1234", "E", "1", "") << "keine Daten"
        << "47° 23' 27.4\" N"
        << "8° 30' 7.4\" O" << 47.390945 << 8.502057;
    // Each invalid position below shows no data on both lines and sets both decimals to 0,
    // replacing the earlier position: empty latitude, a non-digit, 60 minutes, fix quality 0 or
    // longitude 181°.
    QTest::newRow("latitude empty") << gga("", "", "00830.1234", "E") << "8"
                                    << "keine Daten"
                                    << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("coordinate not degrees and minutes")
        << gga("47x3.4567", "N", "00830.1234", "E") << "8"
        << "keine Daten"
        << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("minutes of 60") << gga("4760.0000", "N", "00830.1234", "E") << "8"
                                   << "keine Daten"
                                   << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("no fix") << gga("4723.4567", "N", "00830.1234", "E", "0") << "8"
                            << "keine Daten"
                            << "keine Daten" << 0.0 << 0.0;
    QTest::newRow("longitude beyond 180°") << gga("4723.4567", "N", "18100.0000", "E") << "8"
                                           << "keine Daten"
                                           << "keine Daten" << 0.0 << 0.0;
}

void TestPelzanoDisplay::gps_position()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, sat);
    QFETCH(QString, gps1);
    QFETCH(QString, gps2);
    QFETCH(double, lat);
    QFETCH(double, lon);
    // There is no static position: a GGASTAT record changes nothing.
    feed("GPTXT,GGASTAT,47.5,8.25");
    // A valid earlier position, so the rows expecting 0 show that a bad record clears it instead
    // of keeping it.
    feed(gga("1111.1111", "N", "02222.2222", "E"));
    feed(record);
    QCOMPARE(window->label_sat->text(), sat);
    QCOMPARE(window->label_gps1->text(), gps1);
    QCOMPARE(window->label_gps2->text(), gps2);
    // The decimals are printed when they miss by 1e-6 or more.
    QVERIFY2(qAbs(window->lat_dec - lat) < 1e-6, qPrintable(QString::number(window->lat_dec)));
    QVERIFY2(qAbs(window->long_dec - lon) < 1e-6, qPrintable(QString::number(window->long_dec)));
}

void TestPelzanoDisplay::map_button()
{
    // The URL carries the decimal degrees with six decimals, latitude and longitude joined by +.
    feed(gga("4723.4567", "S", "00830.1234", "W"));
    window->ButtonPos->click();
    QCOMPARE(opened, QList<QUrl>{QUrl("https://maps.google.com/?q=-47.390945+-8.502057")});
    QVERIFY(catcher->boxes.isEmpty());

    // Without a position the button opens nothing and shows the error box instead.
    feed(gga("", "", "", ""));
    window->ButtonPos->click();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(catcher->titles(), QStringList{"Fehler"});
    QCOMPARE(catcher->texts(), QStringList{"Aktuelle Position ist nicht verfügbar"});
}

// Pages of at most twelve lines under their header; a "Sensor Data" line
// without "Used" opens a page and is not shown.
void TestPelzanoDisplay::dr_pages()
{
    // dr_page holds the current page's text; count includes the header line.
    const auto page = [this] { return window->dr_page.text(); };
    // The first line starts a page under its "Sensor Data:" header.
    feed("GPTXT,EKF,Line 1");
    QCOMPARE(page(), QStringLiteral("Sensor Data:\nLine 1"));
    QStringList lines{"Sensor Data:"};
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    for (int i = 2; i <= 12; ++i)
        feed("GPTXT,EKF,Line " + QByteArray::number(i));
    QCOMPARE(page(), lines.join(u'\n'));
    // The header plus twelve lines gives 13.
    QCOMPARE(window->count, 13);
    // A thirteenth line starts a new page holding only itself.
    feed("GPTXT,EKF,Line 13");
    QCOMPARE(page(), QStringLiteral("Sensor Data:\nLine 13"));

    // A line holding Used is appended, not taken as a header.
    feed("GPTXT,EKF,Sensor Data Used: 4");
    QCOMPARE(page(), QStringLiteral("Sensor Data:\nLine 13\nSensor Data Used: 4"));
    // This opens an empty page and sets count back to 1.
    feed("GPTXT,EKF,Sensor Data:");
    QCOMPARE(page(), QStringLiteral("Sensor Data:"));
    QCOMPARE(window->count, 1);
}

void TestPelzanoDisplay::dr_panel_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QStringList>("labels"); // cali1, cali2, cali3, sensor1, sensor
    QTest::addColumn<QString>("sensor_style");

    // Each calibration label takes the last word of its line: 98.50% from Scale Factor Ticks, 98
    // from Scale Factor Gyro and 95.00% from Bias Gyro.
    QTest::newRow("calibration") << QByteArrayList{"Scale Factor Ticks: 0.0254 98.50%",
                                                   "Scale Factor Gyro 98",
                                                   "Bias Gyro: 0.0013 95.00%"}
                                 << QStringList{"98.50%", "98", "95.00%", "Sensor:", "keine Daten"}
                                 << QString();
    // Bias Gyro alone still yields its last word, Gyro.
    QTest::newRow("a word of its own")
        << QByteArrayList{"Bias Gyro"}
        << QStringList{"keine Daten", "keine Daten", "Gyro", "Sensor:", "keine Daten"} << QString();
    // Never switched off: a temperature of 0 leaves the panel on.
    QTest::newRow("temperature 0 changes nothing")
        << QByteArrayList{"Temperature: 35.20 C", "Temperature: 0", "Bias Gyro: 0.5 55.00%"}
        << QStringList{"keine Daten", "keine Daten", "55.00%", "Sensor:", "keine Daten"}
        << QString();
    // Exactly "-" right after the colon means ok, shown in green.
    QTest::newRow("sensor ok") << QByteArrayList{"Sensor Failure:-"}
                               << QStringList{"keine Daten", "keine Daten", "keine Daten",
                                              "Sensor:", "Status ok"}
                               << "QLabel {color : green; }";
    // Anything else after the colon is shown as received, leading blank included, under "Sensor
    // Störung:" in red.
    QTest::newRow("sensor fault with a blank")
        << QByteArrayList{"Sensor Failure: -"}
        << QStringList{"keine Daten", "keine Daten", "keine Daten", "Sensor Störung:", " -"}
        << "QLabel {color : red; }";
    // A later "-" turns the label back to ok and green.
    QTest::newRow("sensor ok again")
        << QByteArrayList{"Sensor Failure: gyro", "Sensor Failure:-"}
        << QStringList{"keine Daten", "keine Daten", "keine Daten", "Sensor:", "Status ok"}
        << "QLabel {color : green; }";
    // Text from * on is cut before the last word is taken, leaving 97.20%.
    QTest::newRow("checksum part cut")
        << QByteArrayList{"Scale Factor Gyro: 1.0 97.20%*XX"}
        << QStringList{"keine Daten", "97.20%", "keine Daten", "Sensor:", "keine Daten"}
        << QString();
    // Lines holding none of the key texts change nothing.
    QTest::newRow("no key text") << QByteArrayList{"Direction:Forward", "Speed Ticks: 50"}
                                 << QStringList{"keine Daten", "keine Daten", "keine Daten",
                                                "Sensor:", "keine Daten"}
                                 << QString();
}

void TestPelzanoDisplay::dr_panel()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QStringList, labels);
    QFETCH(QString, sensor_style);
    // Straight to the handler: "*" would end the field in a sentence.
    for (const QByteArray &line : lines)
        window->set_dr(QString::fromLatin1(line));
    QCOMPARE((QStringList{window->label_cali1->text(), window->label_cali2->text(),
                          window->label_cali3->text(), window->label_sensor1->text(),
                          window->label_sensor->text()}),
             labels);
    QCOMPARE(window->label_sensor->styleSheet(), sensor_style);
}

// A link change shows no data for what came from the old link; the history,
// the seconds and the dead-reckoning panel stay.
void TestPelzanoDisplay::link_change_clears_what_came_from_the_link()
{
    // Level -65 and temperature 40 in one record.
    feed("GPTXT,MGSTA,-65,99,40");
    feed("GPTXT,MGSTC,REGISTERED");
    feed("GPTXT,MCNTI,1,LTE");
    feed("GPTXT,ADCA,12000");
    feed("GPTXT,INTT,ppp0,1000,2000");
    // A second counter record puts a real rate, 500 / 500, on screen before the change.
    feed("GPTXT,INTT,ppp0,1500,2500");
    feed(gga("4723.4567", "N", "00830.1234", "E"));
    feed("GPTXT,EKF,Bias Gyro: 0.0013 95.00%");
    feed("GPTXT,EKF,Sensor Failure:-");
    // One tick makes the seconds 1, which must survive the change.
    window->update_timer();
    const QString page = window->dr_page.text();

    window->change_udp(QStringLiteral("udp"), QStringLiteral("127.0.0.1"), 0);

    QCOMPARE(DisplayFixture::bars(*window), QStringLiteral("TTTTTT"));
    QCOMPARE(trayPicture(*window), QStringLiteral("Icons/Icon0.png"));
    for (QLabel *label :
         {window->label_rx, window->label_mode, window->label_state, window->label_temp,
          window->label_batt, window->label_gps1, window->label_gps2, window->label_sat})
        QCOMPARE(label->text(), QStringLiteral("keine Daten"));
    // The link change writes "- / - Bytes" with blanks, unlike the "-/- Bytes" of an unreadable
    // record.
    QCOMPARE(window->label_up_down->text(), QStringLiteral("- / - Bytes"));
    QCOMPARE(labelPicture(window->label_arr_up), QStringLiteral("data/Pfeilup_2.png"));
    QCOMPARE(labelPicture(window->label_arr_down), QStringLiteral("data/Pfeildown_2.png"));

    // The -65 level stays in the history and keeps its column.
    QCOMPARE(window->history, QList<int>{-65});
    QCOMPARE(column(*window, 0), QStringLiteral("TTTGTT"));
    QCOMPARE(window->label_timer->text(), QStringLiteral("1 Sekunden"));
    QCOMPARE(window->label_cali3->text(), QStringLiteral("95.00%"));
    QCOMPARE(window->label_sensor->text(), QStringLiteral("Status ok"));
    QCOMPARE(window->dr_page.text(), page);

    // The old link's position and counters are gone with it.
    window->ButtonPos->click();
    QVERIFY(opened.isEmpty());
    QCOMPARE(catcher->texts(), QStringList{"Aktuelle Position ist nicht verfügbar"});
    // 9000,9000 counts as a first record: without the old baseline it shows 0 / 0, not 7500 /
    // 6500.
    feed("GPTXT,INTT,ppp0,9000,9000");
    QCOMPARE(window->label_up_down->text(), QStringLiteral("0 / 0 Bytes"));
}

// A stream of equal values repaints nothing: no palette, style sheet or
// picture is set again.
void TestPelzanoDisplay::equal_values_change_no_widget()
{
    // Eleven rounds fill the ten-place history with -71, so one more round slides it without
    // changing any cell.
    const QByteArrayList cycle = {"GPTXT,MGSTA,-71,99,41", "GPTXT,INTT,ppp0,1000,2000",
                                  "GPTXT,EKF,Sensor Failure:-"};
    for (int i = 0; i < 11; ++i) {
        for (const QByteArray &record : cycle)
            feed(record);
    }
    // Created only after the rounds, so changes made while reaching this state are not counted.
    ChangeCounter counter;
    for (QFrame *bar :
         {window->bar_1, window->bar_2, window->bar_3, window->bar_4, window->bar_5, window->bar_6})
        counter.watch(bar);
    for (auto &cells : window->h_diagram) {
        for (QFrame *cell : cells)
            counter.watch(cell);
    }
    counter.watch(window->label_sensor);
    // An unchanged cache key means the label still holds the same pixmap rather than a newly set
    // one.
    const qint64 up = window->label_arr_up->pixmap().cacheKey();
    const qint64 down = window->label_arr_down->pixmap().cacheKey();
    for (const QByteArray &record : cycle)
        feed(record);
    QCOMPARE(counter.changes, 0);
    QCOMPARE(window->label_arr_up->pixmap().cacheKey(), up);
    QCOMPARE(window->label_arr_down->pixmap().cacheKey(), down);
    // -71 is band 3, drawn TTYTTT in the newest column.
    QCOMPARE(column(*window, 9), QStringLiteral("TTYTTT"));

    // A new level changes what it must.
    feed("GPTXT,MGSTA,-55,99,41");
    QVERIFY(counter.changes > 0);
    QCOMPARE(column(*window, 9), QStringLiteral("TTTTGT"));
}

// Device text is shown as it stands, never read as markup.
void TestPelzanoDisplay::device_text_is_plain()
{
    // Markup goes into the state, the mode, a sensor failure and a calibration line.
    feed("GPTXT,MGSTC,<b>REGISTERED</b>");
    feed("GPTXT,MCNTI,1,<i>LTE</i>");
    feed("GPTXT,EKF,Sensor Failure:<u>gyro</u>");
    feed("GPTXT,EKF,Bias Gyro <b>95%</b>");
    // PlainText makes these labels show the tags as characters.
    for (QLabel *label :
         {window->label_state, window->label_mode, window->label_sensor, window->label_cali3})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(window->label_state->text(), QStringLiteral("<b>REGISTERED</b>"));
    QCOMPARE(window->label_sensor->text(), QStringLiteral("<u>gyro</u>"));
    // The page keeps the line as received as well.
    QVERIFY(window->dr_page.text().endsWith(QLatin1String("Bias Gyro <b>95%</b>")));
}

QTEST_MAIN(TestPelzanoDisplay)
#include "tst_pelzano_display.moc"
