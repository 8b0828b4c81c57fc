#ifndef GPSPOSITION_H
#define GPSPOSITION_H

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// NMEA degrees and minutes ("4723.4567", "00830.1234"): digits, ".", digits,
// with at least the two minute digits before the ".".
bool is_valid_deg_min(QStringView deg_min);

// A coordinate that can be a position: valid degrees and minutes, whole
// minutes below 60 and at most `max_degrees` (90 for a latitude, 180 for a
// longitude) in all.
bool is_valid_coordinate(QStringView deg_min, int max_degrees);

// Decimal degrees (4723.4567 gives 47.390945); 0.0 for an invalid text.
double get_deg_dec(const QString &deg_min);

// Degrees, minutes and seconds as shown on the GPS panel ("47° 23' 27.4\" "),
// seconds rounded to tenths; empty for an invalid text.
QString get_deg_min_sec(const QString &deg_min);

// The coordinates of a GGA sentence (entries 2 to 5) as both GPS panels show
// them. Invalid when the latitude is missing, either coordinate is not
// valid or the fix quality is "0" (no fix); then both texts are
// "keine Daten" and both decimals 0.0.
struct GpsPosition
{
    QString latitude_text;
    QString longitude_text;
    double lat_dec = 0.0;
    double long_dec = 0.0;
    bool valid = false;
};
GpsPosition gga_position(const QStringList &msg_data);

// Satellites in use from a GGA field ("08" gives 8); none for a field that is
// no number (a GGA field holds at most a few dozen).
std::optional<int> gga_satellites(const QString &field);

// Whether a GGA sentence leaves a static position on the panel: only when its
// satellite field is empty, "0" or "00" (zero once one leading "0" is
// removed). Any other field, a count or not, replaces the static display.
bool gga_keeps_static_position(const QString &satellites);

// The query of the web map for a position: "/?q=" latitude "+" longitude.
QString gps_map_query(double lat_dec, double long_dec);

#endif
