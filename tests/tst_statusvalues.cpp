/*
 * Checks the rules behind the status displays with Qt Test tables: each `_data` slot declares
 * columns and adds named rows, and the slot of the same name fetches one row at a time with
 * `QFETCH` and compares the rule's result with `QCOMPARE`. The rules map signal levels to bands,
 * bands to bar colours and tray pictures, counters to arrow pictures and data-rate texts, and
 * device texts to levels, temperatures, voltages, numbers before a unit and whole words. No slot
 * shares state with another, so rows and slots can be added in any order.
 */
#include "signalbands.h"
#include "statusvalues.h"

#include <QTest>

// The widget-free rules behind the status displays, shared by both programs.
class TestStatusValues : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each slot ending in `_data` first and then calls the slot of the same name once
    // for every row it added, with that row's values available to `QFETCH`.
    void band_of_level_data();
    void band_of_level();
    void band_pictures_and_colours();
    void history_keeps_the_last_ten();
    void arrow_pictures_data();
    void arrow_pictures();
    void device_numbers_data();
    void device_numbers();
    void voltage_texts_data();
    void voltage_texts();
    void data_rate_over_records_data();
    void data_rate_over_records();
    void number_before_unit_data();
    void number_before_unit();
    void word_in_text_data();
    void word_in_text();
    void qt4_remove_data();
    void qt4_remove();
};

// Seven limits bound six bands: band i holds levels above limits[i-1] and up to limits[i]. For
// example, -75 lies above -80 and at most -70, so it falls in band 3. A level equal to the lowest
// limit, below it or above the highest limit falls in no band, which is reported as 0.
void TestStatusValues::band_of_level_data()
{
    QTest::addColumn<QList<int>>("limits");
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("band");

    // The same seven values serve as the default table for most rows, so each row states only the
    // level and the band it expects.
    const QList<int> defaults = {-1000, -90, -80, -70, -60, -50, -10};
    QTest::newRow("-90 is band 1 (upper limit inclusive)") << defaults << -90.0 << 1;
    QTest::newRow("-89.5 is band 2") << defaults << -89.5 << 2;
    QTest::newRow("-75 is band 3") << defaults << -75.0 << 3;
    QTest::newRow("-60 is band 4") << defaults << -60.0 << 4;
    QTest::newRow("-50 is band 5") << defaults << -50.0 << 5;
    QTest::newRow("-30 is band 6") << defaults << -30.0 << 6;
    QTest::newRow("-10 is band 6") << defaults << -10.0 << 6;
    QTest::newRow("-1000 is in no band (lower limit exclusive)") << defaults << -1000.0 << 0;
    QTest::newRow("-1200 below all") << defaults << -1200.0 << 0;
    QTest::newRow("-5 above all") << defaults << -5.0 << 0;
    // Bands 1 and 3 both hold -75: the last one wins.
    QTest::newRow("overlapping limits")
        << QList<int>{-1000, -50, -80, -70, -60, -50, -10} << -75.0 << 3;
    // Here every limit is below the one before it, so each band's lower end lies above its upper
    // end, no band can hold any level, and the result is 0.
    QTest::newRow("descending limits hold nothing")
        << QList<int>{-10, -50, -60, -70, -80, -90, -1000} << -75.0 << 0;
}

// Builds a fresh `RxBandLimits` for each row and fills its limits from the row, then asks which
// band holds the row's level.
void TestStatusValues::band_of_level()
{
    QFETCH(QList<int>, limits);
    QFETCH(double, level);
    QFETCH(int, band);
    RxBandLimits bands;
    // Each row supplies seven values, the same count as the default table; `std::copy` writes them
    // from the array's first element onward.
    std::copy(limits.begin(), limits.end(), bands.limits.begin());
    QCOMPARE(bands.band_of(level), band);
}

void TestStatusValues::band_pictures_and_colours()
{
    // Turns the colours of a band into one letter per bar by indexing "TRYG" with the colour's
    // numeric value, so the expected pictures below can be compared as short strings.
    const auto letters = [](int band) {
        QString result;
        for (BarColour colour : bar_colours(band))
            result += "TRYG"[int(colour)];
        return result;
    };
    // Band n lights the first n of six bars and leaves the rest as T. Bands 1 and 2 use R, band 3
    // uses Y, and bands 4 to 6 use G; band 0 lights none.
    QCOMPARE(letters(0), QStringLiteral("TTTTTT"));
    QCOMPARE(letters(1), QStringLiteral("RTTTTT"));
    QCOMPARE(letters(2), QStringLiteral("RRTTTT"));
    QCOMPARE(letters(3), QStringLiteral("YYYTTT"));
    QCOMPARE(letters(4), QStringLiteral("GGGGTT"));
    QCOMPARE(letters(5), QStringLiteral("GGGGGT"));
    QCOMPARE(letters(6), QStringLiteral("GGGGGG"));

    // Bands 0 to 5 each have a picture named after the band's number.
    QCOMPARE(tray_picture(0), QStringLiteral("Icons/Icon0.png"));
    QCOMPARE(tray_picture(1), QStringLiteral("Icons/Icon1.png"));
    QCOMPARE(tray_picture(5), QStringLiteral("Icons/Icon5.png"));
    // There is no sixth level picture.
    QCOMPARE(tray_picture(6), QStringLiteral("Icons/Icon5.png"));
}

// Twelve levels from -1 to -12 go in, oldest first. The expected list has the two oldest dropped
// from the front and the newest at the end, so `add_history` appends each level and keeps at most
// ten.
void TestStatusValues::history_keeps_the_last_ten()
{
    QList<int> history;
    for (int level = 1; level <= 12; ++level)
        add_history(history, -level);
    QCOMPARE(history, (QList<int>{-3, -4, -5, -6, -7, -8, -9, -10, -11, -12}));
}

// One value picks the up and the down picture alike: -1 picks the _2 pictures, 0 the _1 pictures,
// and any positive count, even one beyond 32 bits, the _3 pictures.
void TestStatusValues::arrow_pictures_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::newRow("no data") << qint64(-1) << "data/Pfeilup_2.png"
                             << "data/Pfeildown_2.png";
    QTest::newRow("idle") << qint64(0) << "data/Pfeilup_1.png"
                          << "data/Pfeildown_1.png";
    QTest::newRow("traffic") << qint64(1) << "data/Pfeilup_3.png"
                             << "data/Pfeildown_3.png";
    QTest::newRow("much traffic") << qint64(5000000000) << "data/Pfeilup_3.png"
                                  << "data/Pfeildown_3.png";
    // Below -1 the result is an empty string, which the row's name reads as leaving the picture
    // that is shown as it is.
    QTest::newRow("below -1 keeps the picture") << qint64(-2) << ""
                                                << "";
}

// true asks for the upload arrow and false for the download arrow, and both are checked against
// the same value of the row.
void TestStatusValues::arrow_pictures()
{
    QFETCH(qint64, value);
    QFETCH(QString, up);
    QFETCH(QString, down);
    QCOMPARE(arrow_picture(true, value), up);
    QCOMPARE(arrow_picture(false, value), down);
}

// One text is parsed both as a receive level and as a temperature. The rows expect levels from
// -300 to 50 inclusive, fractions allowed, and temperatures from -100 to 200 inclusive as whole
// numbers only, so -85.7 is a level but no temperature. Empty, wordy, nan, infinite and huge texts
// are neither.
void TestStatusValues::device_numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("level_ok");
    QTest::addColumn<double>("level");
    QTest::addColumn<bool>("temperature_ok");

    QTest::newRow("-85") << "-85" << true << -85.0 << true;
    QTest::newRow("-85.7") << "-85.7" << true << -85.7 << false;
    QTest::newRow("45") << "45" << true << 45.0 << true;
    QTest::newRow("empty") << "" << false << 0.0 << false;
    QTest::newRow("word") << "abc" << false << 0.0 << false;
    QTest::newRow("nan") << "nan" << false << 0.0 << false;
    QTest::newRow("inf") << "inf" << false << 0.0 << false;
    QTest::newRow("-inf") << "-inf" << false << 0.0 << false;
    QTest::newRow("level floor -300") << "-300" << true << -300.0 << false;
    QTest::newRow("below the level floor") << "-300.5" << false << 0.0 << false;
    QTest::newRow("level ceiling 50") << "50" << true << 50.0 << true;
    // The two results are independent: 51 is above the level ceiling but a valid temperature, 200
    // is valid only as a temperature, and -101 only as a level.
    QTest::newRow("above the level ceiling") << "51" << false << 0.0 << true;
    QTest::newRow("temperature floor") << "-100" << true << -100.0 << true;
    QTest::newRow("below the temperature floor") << "-101" << true << -101.0 << false;
    QTest::newRow("temperature ceiling") << "200" << false << 0.0 << true;
    QTest::newRow("above the temperature ceiling") << "201" << false << 0.0 << false;
    QTest::newRow("huge") << "1e300" << false << 0.0 << false;
}

// The level column is read only when a level was parsed; rows without one hold 0 there, which is
// never compared.
void TestStatusValues::device_numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, level_ok);
    QFETCH(double, level);
    QFETCH(bool, temperature_ok);
    const std::optional<double> rx = rx_level_value(text);
    QCOMPARE(rx.has_value(), level_ok);
    if (rx)
        QCOMPARE(*rx, level);
    QCOMPARE(temperature_value(text).has_value(), temperature_ok);
}

// Millivolts become volts rounded half up to one decimal, with a trailing .0 dropped. For example,
// 12350 mV is 12.35 V, which shows as 12.4, and 12000 mV shows as 12. Values from 0 to 100000 mV
// inclusive are accepted; anything outside that range, or anything that is no number, gives no
// value.
void TestStatusValues::voltage_texts_data()
{
    QTest::addColumn<QString>("millivolts");
    QTest::addColumn<QString>("volts"); // "-" for no value
    QTest::newRow("12340") << "12340"
                           << "12.3";
    QTest::newRow("12350 rounds up") << "12350"
                                     << "12.4";
    QTest::newRow("12000 has no point") << "12000"
                                        << "12";
    QTest::newRow("fraction of a millivolt") << "12349.9"
                                             << "12.3";
    QTest::newRow("zero") << "0"
                          << "0";
    QTest::newRow("100 V") << "100000"
                           << "100";
    QTest::newRow("above 100 V") << "100001"
                                 << "-";
    QTest::newRow("negative") << "-5"
                              << "-";
    QTest::newRow("nan") << "nan"
                         << "-";
    QTest::newRow("inf") << "inf"
                         << "-";
    QTest::newRow("word") << "abc"
                          << "-";
    QTest::newRow("empty") << ""
                           << "-";
}

// `value_or` turns a missing value into "-", so refusals and results can sit in one text column.
void TestStatusValues::voltage_texts()
{
    QFETCH(QString, millivolts);
    QFETCH(QString, volts);
    QCOMPARE(voltage_text(millivolts).value_or(QStringLiteral("-")), volts);
}

// The rows expect each counter to be taken on its own. The shown amount is the rise since the
// stored counter. A counter that fell shows 0 and becomes the new baseline. A stored 0 counts as
// no baseline, so the record after it shows 0 for that counter.
void TestStatusValues::data_rate_over_records_data()
{
    // Each record is "up,down", with ",s" appended for a standstill record.
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("first record shows no traffic")
        << QStringList{"1000,5000", "1500,5000"} << QStringList{"0 / 0 Bytes", "500 / 0 Bytes"};
    // 1500 falls to 200 and 5000 falls to 100, so the third record shows 0 / 0 and stores both.
    // The fourth then shows 300-200 = 100 and 150-100 = 50.
    QTest::newRow("counter reset is a new baseline")
        << QStringList{"1000,5000", "1500,5000", "200,100", "300,150"}
        << QStringList{"0 / 0 Bytes", "500 / 0 Bytes", "0 / 0 Bytes", "100 / 50 Bytes"};
    QTest::newRow("one counter reset")
        << QStringList{"1000,5000", "100,5500"} << QStringList{"0 / 0 Bytes", "0 / 500 Bytes"};
    // The differences are computed over 64 bits: 5000000000 - 2147484000 = 2852516000 and
    // 6000000000 - 10 = 5999999990.
    QTest::newRow("counters above 2^31")
        << QStringList{"2147483000,10", "2147484000,10", "5000000000,6000000000",
                       "5000000500,6000001000"}
        << QStringList{"0 / 0 Bytes", "1000 / 0 Bytes", "2852516000 / 5999999990 Bytes",
                       "500 / 1000 Bytes"};
    QTest::newRow("standstill shows nothing, still takes the counters")
        << QStringList{"1000,5000", "1500,6000,s", "1600,6000"}
        << QStringList{"0 / 0 Bytes", "0 / 0 Bytes", "100 / 0 Bytes"};
    // A field that cannot be converted shows -/- and leaves both stored counters as they were, so
    // the next record is measured against 1000 and 5000.
    QTest::newRow("unconvertible upload keeps both counters")
        << QStringList{"1000,5000", "x,6000", "1500,5000"}
        << QStringList{"0 / 0 Bytes", "-/- Bytes", "500 / 0 Bytes"};
    QTest::newRow("unconvertible download keeps both counters")
        << QStringList{"1000,5000", "1200,nan", "1500,5500"}
        << QStringList{"0 / 0 Bytes", "-/- Bytes", "500 / 500 Bytes"};
    QTest::newRow("one empty field") << QStringList{"1000,5000", "1500,", "1600,5100"}
                                     << QStringList{"0 / 0 Bytes", "-/- Bytes", "600 / 100 Bytes"};
    // Two empty fields instead clear both stored counters to 0, so the following record is treated
    // like a first one and shows 0 / 0.
    QTest::newRow("both empty clears the counters")
        << QStringList{"1000,5000", ",", "1500,5500"}
        << QStringList{"0 / 0 Bytes", "-/- Bytes", "0 / 0 Bytes"};
    QTest::newRow("negative and overflowing counters")
        << QStringList{"1000,5000", "-1,5000", "99999999999999999999,5000", "1100,5000"}
        << QStringList{"0 / 0 Bytes", "-/- Bytes", "-/- Bytes", "100 / 0 Bytes"};
    // A stored pair of zeros never becomes a baseline: 0,0 followed by 10,20 still shows nothing.
    QTest::newRow("counters of 0 then traffic")
        << QStringList{"0,0", "0,0", "10,20"}
        << QStringList{"0 / 0 Bytes", "0 / 0 Bytes", "0 / 0 Bytes"};
}

// `up` and `down` carry the stored counters from record to record. `next_data_rate` must update
// them in place, since the loop passes the same two variables for every record.
void TestStatusValues::data_rate_over_records()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, shown);
    qint64 up = 0;
    qint64 down = 0;
    QStringList result;
    for (const QString &record : records) {
        // `QStringList::value` returns an empty string for a missing field. So a record without
        // ",s" is no standstill, and "1500," has an empty download field.
        const QStringList fields = record.split(QLatin1Char(','));
        result << data_rate_text(next_data_rate(up, down, fields.value(0), fields.value(1),
                                                fields.value(2) == QLatin1String("s")));
    }
    QCOMPARE(result, shown);
}

// The slot passes the range -100 to 200. The rows expect optional leading blanks, then a decimal
// number with a point, then anything that is no further number: blanks, a degree sign or a unit
// letter. A comma, a second signed number, digits of another script, or a value outside the range
// refuses the whole text.
void TestStatusValues::number_before_unit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("value, blank, unit") << " 35.20 C" << true << 35.2;
    QTest::newRow("unit right behind") << "35C" << true << 35.0;
    QTest::newRow("degree sign") << "35°C" << true << 35.0;
    QTest::newRow("no unit") << "35" << true << 35.0;
    QTest::newRow("zero without unit") << "0" << true << 0.0;
    QTest::newRow("negative") << " -12.5 C" << true << -12.5;
    QTest::newRow("blanks only behind") << "35   " << true << 35.0;
    QTest::newRow("point without digits behind") << "35." << true << 35.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << " " << false << 0.0;
    QTest::newRow("word") << "warm" << false << 0.0;
    QTest::newRow("unit only") << "C" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("comma") << "35,5 C" << false << 0.0;
    QTest::newRow("second number") << "35-3" << false << 0.0;
    QTest::newRow("exponent out of range") << "1e12C" << false << 0.0;
    QTest::newRow("above the range") << "201 C" << false << 0.0;
    QTest::newRow("other digits") << "٣٥" << false << 0.0;
}

void TestStatusValues::number_before_unit()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const std::optional<double> number = device_double_before_unit(text, -100.0, 200.0);
    QCOMPARE(number.has_value(), ok);
    if (number)
        QCOMPARE(*number, value);
}

// A match must not touch a letter, digit or underscore on either side, and its case must match
// exactly; a comma or a blank is a boundary. "setup up" is found because the search goes on past
// the occurrence inside "setup".
void TestStatusValues::word_in_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("the word") << "up" << true;
    QTest::newRow("first word") << "up (2 tunnels)" << true;
    QTest::newRow("last word") << "tunnel up" << true;
    QTest::newRow("behind a comma") << "x,up" << true;
    QTest::newRow("second occurrence") << "setup up" << true;
    QTest::newRow("inside a word") << "backup" << false;
    QTest::newRow("joined by underscore") << "setup_failed" << false;
    QTest::newRow("underscore before") << "tunnel_up" << false;
    QTest::newRow("digit behind") << "up2" << false;
    QTest::newRow("other case") << "Up" << false;
    QTest::newRow("empty") << "" << false;
}

void TestStatusValues::word_in_text()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QCOMPARE(contains_word(text, QLatin1String("up")), found);
}

// A negative position counts from the end, so -1 in "98%" is the last character. A length that
// runs past the end is cut there. A position that stays outside the text, such as -5 + 3 = -2 for
// "abc", and a length of zero or below leave the text unchanged.
void TestStatusValues::qt4_remove_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("result");
    // From position 2, six characters reach past the end of "98.50%", so everything from the point
    // onward is removed.
    QTest::newRow("cut at the point") << "98.50%" << 2 << 6 << "98";
    QTest::newRow("no point drops the last character") << "98%" << -1 << 3 << "98";
    QTest::newRow("middle") << "abcdef" << 1 << 2 << "adef";
    QTest::newRow("length 0") << "abc" << 1 << 0 << "abc";
    QTest::newRow("negative length") << "abc" << 1 << -1 << "abc";
    QTest::newRow("past the end") << "abc" << 5 << 1 << "abc";
    QTest::newRow("far negative") << "abc" << -5 << 1 << "abc";
}

void TestStatusValues::qt4_remove()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(QString, result);
    // `remove_counted` changes `text` in place, and the changed text is what the row's result is
    // compared with.
    remove_counted(text, position, length);
    QCOMPARE(text, result);
}

// The guiless main creates only a core application, which is all these rules need.
QTEST_GUILESS_MAIN(TestStatusValues)
#include "tst_statusvalues.moc"
