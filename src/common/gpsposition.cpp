/*
 * Turns NMEA degrees-and-minutes texts into decimal degrees and into the degrees, minutes and
 * seconds the panels show, and builds a GGA sentence's position from its coordinate, hemisphere
 * and fix fields. Each converter checks the text with is_valid_deg_min and then finds the "."
 * again, so the two digits before it are the whole minutes and anything earlier is degrees.
 */
#include "gpsposition.h"

#include "statusvalues.h"

#include <QLatin1StringView>

using namespace Qt::StringLiterals;

static bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool is_valid_deg_min(QStringView deg_min)
{
    const qsizetype p = deg_min.indexOf(u'.');
    // p >= 2 leaves room for the two minute digits, and p + 1 < size demands a digit after the
    // "."; "123." and "1.5" fail, while "23.45" passes with no degree digits.
    return p >= 2 && p + 1 < deg_min.size() && allDigits(deg_min.first(p)) &&
           allDigits(deg_min.sliced(p + 1));
}

bool is_valid_coordinate(QStringView deg_min, int max_degrees)
{
    if (!is_valid_deg_min(deg_min))
        return false;
    const qsizetype p = deg_min.indexOf(u'.');
    // "4723.4567" has whole minutes 23 and comes to 47.39 degrees, so it passes for either limit;
    // "4760.0000" fails on its minutes.
    return deg_min.sliced(p - 2, 2).toInt() < 60 && get_deg_dec(deg_min.toString()) <= max_degrees;
}

double get_deg_dec(const QString &deg_min)
{
    if (!is_valid_deg_min(deg_min))
        return 0.0;
    const qsizetype p = deg_min.indexOf(u'.');
    // An empty degree part (a bare "mm.mmmm") does not convert and counts as 0.
    const double degrees = QStringView(deg_min).first(p - 2).toDouble();
    const double minutes = QStringView(deg_min).sliced(p - 2).toDouble();
    return degrees + minutes / 60;
}

QString get_deg_min_sec(const QString &deg_min)
{
    if (!is_valid_deg_min(deg_min))
        return QString();
    const qsizetype p = deg_min.indexOf(u'.');
    const QStringView degreePart = QStringView(deg_min).first(p - 2);
    const QStringView minutePart = QStringView(deg_min).sliced(p - 2, 2);

    QString fractionText = u"0"_s;
    fractionText += QStringView(deg_min).sliced(p);
    const double fraction = fractionText.toDouble();
    // The fraction of a minute in tenths of a second, rounded half up: ".4567" gives 0.4567 * 600
    // + 0.5 = 274.52, so 274, shown as 27.4.
    int tenths = int(fraction * 60 * 10 + 0.5);
    int minutes = minutePart.toInt();
    int carry = 0;
    // Seconds that round to 60 belong to the next minute, 60 minutes to the next degree.
    if (tenths >= 600) {
        tenths -= 600;
        ++minutes;
    }
    // For "4759.9999" the tenths come to 600 and become 0, which makes the minutes 60; those carry
    // into the degrees, and the text reads 48° 00' 0".
    if (minutes >= 60) {
        carry = minutes / 60;
        minutes %= 60;
    }

    QString text;
    if (carry) {
        text = QString::number(degreePart.toInt() + carry);
    } else {
        QStringView degrees = degreePart;
        // At most two leading zeros go (008 gives 8, 047 gives 47), but one
        // digit stays: 00 gives 0.
        for (int i = 0; i < 2 && degrees.size() > 1 && degrees.startsWith(u'0'); ++i)
            degrees = degrees.sliced(1);
        text = degrees.isEmpty() ? u"0"_s : degrees.toString();
    }
    text += u"° "_s;
    // The minute digits keep their own text, leading zero included, unless rounding changed them;
    // then they are padded to two digits.
    if (minutes == minutePart.toInt())
        text += minutePart;
    else
        text += u"%1"_s.arg(minutes, 2, 10, QLatin1Char('0'));
    text += u"' "_s;
    // 'g' drops a trailing ".0", so whole seconds show as "30", not "30.0".
    text += QString::number(tenths / 10.0, 'g', 6);
    text += u"\" "_s;
    return text;
}

GpsPosition gga_position(const QStringList &msg_data)
{
    GpsPosition pos;
    const QString lat = msg_data.value(2);
    const QString lon = msg_data.value(4);
    // Without a fix the receiver's fields are empty or zero: no position.
    const bool fix = msg_data.value(6) != "0"_L1;
    if (!fix || !is_valid_coordinate(lat, 90) || !is_valid_coordinate(lon, 180)) {
        pos.latitude_text = u"keine Daten"_s;
        pos.longitude_text = pos.latitude_text;
        return pos;
    }
    const QString northSouth = msg_data.value(3);
    const QString eastWest = msg_data.value(5);

    pos.latitude_text = get_deg_min_sec(lat) + northSouth;
    pos.lat_dec = get_deg_dec(lat);
    if (northSouth == "S"_L1)
        pos.lat_dec = -pos.lat_dec;

    // "O" for Ost.
    pos.longitude_text = get_deg_min_sec(lon) + (eastWest == "E"_L1 ? u"O"_s : eastWest);
    pos.long_dec = get_deg_dec(lon);
    if (eastWest == "W"_L1)
        pos.long_dec = -pos.long_dec;

    pos.valid = true;
    return pos;
}

std::optional<int> gga_satellites(const QString &field)
{
    return device_int(field, 0, 999);
}

bool gga_keeps_static_position(const QString &satellites)
{
    // "00" reads "0" once one leading zero goes; "0" itself is zero
    // satellites as well, as it is shown.
    return satellites.isEmpty() || satellites == u"0" || satellites == u"00";
}

QString gps_map_query(double lat_dec, double long_dec)
{
    // Six fixed decimals with signs kept: 47.390945 and -8.5 give "/?q=47.390945+-8.500000".
    return u"/?q="_s + QString::number(lat_dec, 'f', 6) + u'+' + QString::number(long_dec, 'f', 6);
}
