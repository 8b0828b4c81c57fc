/*
 * Unit tests for the free GPS position functions, run without a GUI. They cover text checks for
 * the NMEA ddmm.mmmm coordinate form, range checks and conversion to degree-minute-second text and
 * to decimal degrees. They also cover turning whole GGA field lists into a GpsPosition, the
 * satellite-count rule for keeping a static position, and the map query string. Each function is
 * called directly with table data, so no state is shared between rows.
 */
#include "gpsposition.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_GpsPosition : public QObject
{
    Q_OBJECT

private slots:
    void validity_data();
    void validity();
    void coordinateRange_data();
    void coordinateRange();
    void degMinSec_data();
    void degMinSec();
    void degDec_data();
    void degDec();
    void ggaPosition_data();
    void ggaPosition();
    void keepsStaticPosition_data();
    void keepsStaticPosition();
    void mapQuery_data();
    void mapQuery();
};

void tst_GpsPosition::validity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    // Accepted are ASCII digits with one point, at least two digits before it for the minutes and
    // at least one after.
    QTest::newRow("latitude") << u"4723.4567"_s << true;
    QTest::newRow("longitude") << u"00830.1234"_s << true;
    QTest::newRow("minutes only") << u"23.5"_s << true;
    QTest::newRow("one minute digit") << u"3.5"_s << false;
    QTest::newRow("no point") << u"4723"_s << false;
    QTest::newRow("no fraction") << u"4723."_s << false;
    QTest::newRow("nothing before the point") << u".5"_s << false;
    QTest::newRow("letter") << u"47a3.5"_s << false;
    QTest::newRow("sign") << u"-4723.5"_s << false;
    QTest::newRow("two points") << u"4723.45.6"_s << false;
    QTest::newRow("blank") << u"4723.5 "_s << false;
    QTest::newRow("exponent") << u"4723.5e9"_s << false;
    QTest::newRow("empty") << QString() << false;
    // Digits from other scripts are refused, though Unicode counts them as digits.
    QTest::newRow("other digits") << u"47\u0662\u0663.5"_s << false;
}

void tst_GpsPosition::validity()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(is_valid_deg_min(text), valid);
}

void tst_GpsPosition::coordinateRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("valid");

    // Minutes are the two digits before the point and must stay below 60; the whole value, degrees
    // plus minutes, may reach max but not pass it.
    QTest::newRow("latitude") << u"4723.4567"_s << 90 << true;
    QTest::newRow("longitude") << u"00830.1234"_s << 180 << true;
    QTest::newRow("below one degree") << u"0013.4500"_s << 90 << true;
    QTest::newRow("zero") << u"0000.0000"_s << 90 << true;
    QTest::newRow("59.9999 minutes") << u"4759.9999"_s << 90 << true;
    QTest::newRow("60 minutes") << u"4760.0000"_s << 90 << false;
    QTest::newRow("99 minutes") << u"4799.5000"_s << 90 << false;
    QTest::newRow("longitude with 75 minutes") << u"00875.0000"_s << 180 << false;
    QTest::newRow("pole") << u"9000.0000"_s << 90 << true;
    // 0.0001 minutes past 90° already fails, so the pole itself is the highest latitude.
    QTest::newRow("beyond the pole") << u"9000.0001"_s << 90 << false;
    QTest::newRow("latitude 91") << u"9100.0000"_s << 90 << false;
    QTest::newRow("date line") << u"18000.0000"_s << 180 << true;
    QTest::newRow("beyond the date line") << u"18000.0060"_s << 180 << false;
    QTest::newRow("longitude 181") << u"18100.0000"_s << 180 << false;
    // Far too many degree digits must still be refused.
    QTest::newRow("huge degrees") << u"99999999999999999999900.0"_s << 180 << false;
    QTest::newRow("not a coordinate") << u"47a3.5"_s << 90 << false;
}

void tst_GpsPosition::coordinateRange()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(bool, valid);
    QCOMPARE(is_valid_coordinate(text, max), valid);
}

void tst_GpsPosition::degMinSec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // The degree part loses leading zeros but keeps a single 0, and minutes keep two digits.
    // Seconds get one decimal, dropped when it is .0, and the text ends in a space for the
    // hemisphere letter.
    QTest::newRow("latitude") << u"4723.4567"_s << u"47° 23' 27.4\" "_s;
    QTest::newRow("longitude, two leading zeros go") << u"00830.1234"_s << u"8° 30' 7.4\" "_s;
    QTest::newRow("one leading zero goes") << u"04705.5"_s << u"47° 05' 30\" "_s;
    QTest::newRow("degree zero kept") << u"00023.5"_s << u"0° 23' 30\" "_s;
    QTest::newRow("whole seconds") << u"4700.0"_s << u"47° 00' 0\" "_s;
    QTest::newRow("just below 60 s") << u"4723.9991"_s << u"47° 23' 59.9\" "_s;
    // 0.99995 minutes are 59.997 seconds, which round to 60.0 and carry: 23' becomes 24' 0".
    QTest::newRow("60 s carry into the minutes") << u"4723.99995"_s << u"47° 24' 0\" "_s;
    QTest::newRow("carry keeps two minute digits") << u"4708.99995"_s << u"47° 09' 0\" "_s;
    QTest::newRow("carry to ten minutes") << u"4709.99995"_s << u"47° 10' 0\" "_s;
    // A carry that reaches 60 minutes moves on into the degrees.
    QTest::newRow("60 min carry into the degrees") << u"4759.99995"_s << u"48° 00' 0\" "_s;
    QTest::newRow("carry into a padded degree") << u"00859.99999"_s << u"9° 00' 0\" "_s;
    QTest::newRow("carry to three degree digits") << u"09959.99999"_s << u"100° 00' 0\" "_s;
    QTest::newRow("latitude below one degree") << u"0013.4500"_s << u"0° 13' 27\" "_s;
    QTest::newRow("latitude 0° 19'") << u"0019.0000"_s << u"0° 19' 0\" "_s;
    QTest::newRow("latitude zero") << u"0000.0000"_s << u"0° 00' 0\" "_s;
    QTest::newRow("one degree") << u"0100.0000"_s << u"1° 00' 0\" "_s;
    QTest::newRow("minutes only") << u"47.5"_s << u"0° 47' 30\" "_s;
    // Text that fails the validity check gives an empty string.
    QTest::newRow("invalid") << u"7.5"_s << QString();
}

void tst_GpsPosition::degMinSec()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(get_deg_min_sec(text), shown);
}

void tst_GpsPosition::degDec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("degrees");

    QTest::newRow("latitude") << u"4723.4567"_s << 47.390945;
    // Decimal degrees are degrees plus minutes / 60: 8 + 30.1234 / 60 = 8.5020566667.
    QTest::newRow("longitude") << u"00830.1234"_s << 8.5020566667;
    QTest::newRow("minutes only") << u"30.0"_s << 0.5;
    // Invalid or empty text converts to 0.
    QTest::newRow("invalid") << u"4723"_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
}

void tst_GpsPosition::degDec()
{
    QFETCH(QString, text);
    QFETCH(double, degrees);
    QVERIFY2(qAbs(get_deg_dec(text) - degrees) < 1e-9,
             qPrintable(QString::number(get_deg_dec(text), 'f', 10)));
}

void tst_GpsPosition::ggaPosition_data()
{
    QTest::addColumn<QStringList>("sentence");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");

    const QString none = u"keine Daten"_s;
    const auto gga = [](const QString &lat, const QString &ns, const QString &lon,
                        const QString &ew) {
        // Eight fields are enough: time, the four coordinate fields, fix quality at index 6 and
        // satellites at index 7.
        return QStringList{u"$GPGGA"_s, u"123519"_s, lat, ns, lon, ew, u"1"_s, u"08"_s};
    };
    // E is shown as O; S and W negate the decimals.
    QTest::newRow("north east") << gga(u"4723.4567"_s, u"N"_s, u"00830.1234"_s, u"E"_s) << true
                                << u"47° 23' 27.4\" N"_s << u"8° 30' 7.4\" O"_s << 47.390945
                                << 8.5020566667;
    QTest::newRow("south west") << gga(u"4723.4567"_s, u"S"_s, u"00830.1234"_s, u"W"_s) << true
                                << u"47° 23' 27.4\" S"_s << u"8° 30' 7.4\" W"_s << -47.390945
                                << -8.5020566667;
    // Any other hemisphere text is copied after the space as it is, and the value stays positive.
    QTest::newRow("other hemisphere text kept, not negated")
        << gga(u"4723.4567"_s, u""_s, u"00830.1234"_s, u"x"_s) << true << u"47° 23' 27.4\" "_s
        << u"8° 30' 7.4\" x"_s << 47.390945 << 8.5020566667;
    // Any missing, malformed or out-of-range coordinate makes the whole position invalid, with the
    // no-data text in both fields and 0 decimals.
    QTest::newRow("no latitude") << gga(QString(), u"N"_s, u"00830.1234"_s, u"E"_s) << false << none
                                 << none << 0.0 << 0.0;
    QTest::newRow("no longitude") << gga(u"4723.4567"_s, u"N"_s, QString(), u"E"_s) << false << none
                                  << none << 0.0 << 0.0;
    QTest::newRow("garbled longitude")
        << gga(u"4723.4567"_s, u"N"_s, u"8.30"_s, u"E"_s) << false << none << none << 0.0 << 0.0;
    QTest::newRow("short sentence") << QStringList{u"$GPGGA"_s, u"1"_s, u"4723.4567"_s, u"N"_s}
                                    << false << none << none << 0.0 << 0.0;
    QTest::newRow("south of the equator, below one degree")
        << gga(u"0013.4500"_s, u"S"_s, u"00019.0000"_s, u"W"_s) << true << u"0° 13' 27\" S"_s
        << u"0° 19' 0\" W"_s << -0.22416666667 << -0.31666666667;
    QTest::newRow("latitude minutes 99") << gga(u"4799.5000"_s, u"N"_s, u"00830.1234"_s, u"E"_s)
                                         << false << none << none << 0.0 << 0.0;
    QTest::newRow("longitude minutes 60") << gga(u"4723.4567"_s, u"N"_s, u"00860.0000"_s, u"E"_s)
                                          << false << none << none << 0.0 << 0.0;
    QTest::newRow("latitude above 90") << gga(u"9130.0000"_s, u"N"_s, u"00830.1234"_s, u"E"_s)
                                       << false << none << none << 0.0 << 0.0;
    QTest::newRow("longitude above 180") << gga(u"4723.4567"_s, u"N"_s, u"18100.0000"_s, u"E"_s)
                                         << false << none << none << 0.0 << 0.0;
    // The limits themselves are valid and negate to exactly -90 and -180.
    QTest::newRow("pole and date line")
        << gga(u"9000.0000"_s, u"S"_s, u"18000.0000"_s, u"W"_s) << true << u"90° 00' 0\" S"_s
        << u"180° 00' 0\" W"_s << -90.0 << -180.0;
    QStringList noFix = gga(u"0000.0000"_s, u"N"_s, u"00000.0000"_s, u"E"_s);
    // Index 6 is the fix quality; 0 makes even good coordinates invalid.
    noFix[6] = u"0"_s;
    QTest::newRow("fix quality 0, zero coordinates")
        << noFix << false << none << none << 0.0 << 0.0;
    noFix = gga(u"4723.4567"_s, u"N"_s, u"00830.1234"_s, u"E"_s);
    noFix[6] = u"0"_s;
    QTest::newRow("fix quality 0, last position") << noFix << false << none << none << 0.0 << 0.0;
    QStringList deadReckoning = gga(u"4723.4567"_s, u"N"_s, u"00830.1234"_s, u"E"_s);
    // Quality 6 counts as a fix.
    deadReckoning[6] = u"6"_s;
    QTest::newRow("fix quality 6") << deadReckoning << true << u"47° 23' 27.4\" N"_s
                                   << u"8° 30' 7.4\" O"_s << 47.390945 << 8.5020566667;
}

void tst_GpsPosition::ggaPosition()
{
    QFETCH(QStringList, sentence);
    QFETCH(bool, valid);
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(double, lat);
    QFETCH(double, lon);

    const GpsPosition pos = gga_position(sentence);
    QCOMPARE(pos.valid, valid);
    QCOMPARE(pos.latitude_text, latitude);
    QCOMPARE(pos.longitude_text, longitude);
    QVERIFY(qAbs(pos.lat_dec - lat) < 1e-9);
    QVERIFY(qAbs(pos.long_dec - lon) < 1e-9);
}

void tst_GpsPosition::keepsStaticPosition_data()
{
    QTest::addColumn<QString>("satellites");
    QTest::addColumn<bool>("keeps");

    // Only empty, 0 and 00 keep the static position; 000, counts from 1, text, negatives and 1000
    // do not.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("0") << u"0"_s << true;
    QTest::newRow("00") << u"00"_s << true;
    QTest::newRow("000") << u"000"_s << false;
    QTest::newRow("05") << u"05"_s << false;
    QTest::newRow("10") << u"10"_s << false;
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("zero and a letter") << u"0a"_s << false;
    QTest::newRow("negative") << u"-3"_s << false;
    QTest::newRow("too many") << u"1000"_s << false;
}

void tst_GpsPosition::keepsStaticPosition()
{
    QFETCH(QString, satellites);
    QFETCH(bool, keeps);
    QCOMPARE(gga_keeps_static_position(satellites), keeps);
}

void tst_GpsPosition::mapQuery_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<QString>("query");

    // The result is a path plus q= with both values in fixed-point with six decimals, joined by +.
    QTest::newRow("received position") << 47.390945 << 8.5020566667 << u"/?q=47.390945+8.502057"_s;
    QTest::newRow("south west") << -47.390945 << -8.5020566667 << u"/?q=-47.390945+-8.502057"_s;
    QTest::newRow("static position") << 47.5 << 8.25 << u"/?q=47.500000+8.250000"_s;
    // 1e7 is not written with an exponent, and 1e-7 rounds to 0.000000.
    QTest::newRow("large values stay fixed-point")
        << 1e7 << 0.0000001 << u"/?q=10000000.000000+0.000000"_s;
}

void tst_GpsPosition::mapQuery()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(QString, query);
    QCOMPARE(gps_map_query(lat, lon), query);
}

QTEST_GUILESS_MAIN(tst_GpsPosition)
#include "tst_gpsposition.moc"
