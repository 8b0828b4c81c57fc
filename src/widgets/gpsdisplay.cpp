/*
 * Shows a GGA sentence on the GPS labels and opens its position on a web map. show_gga writes the
 * decimal position back into the caller's variables, which open_gps_map reads later.
 */
#include "gpsdisplay.h"

#include "gpsposition.h"
#include "signalpaint.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace {

// The web map that shows a position given as "/?q=" latitude "+" longitude.
const char map_service[] = "https://maps.google.com";

} // namespace

void show_gga(const QStringList &msg_data, QLabel *label_sat, QLabel *label_gps1,
              QLabel *label_gps2, double &lat_dec, double &long_dec)
{
    // The satellite count is read from index 7 of the split sentence.
    const std::optional<int> sats = gga_satellites(msg_data.value(7));
    set_plain_text(label_sat, sats ? QString::number(*sats) : QObject::tr("keine Daten"));

    const GpsPosition pos = gga_position(msg_data);
    lat_dec = pos.lat_dec;
    long_dec = pos.long_dec;
    set_plain_text(label_gps1, pos.latitude_text);
    set_plain_text(label_gps2, pos.longitude_text);
}

bool open_gps_map(double lat_dec, double long_dec)
{
    // Exactly 0.0 in both counts as no position; a point on only one zero line still opens.
    if (lat_dec == 0.0 && long_dec == 0.0)
        return false;
    QDesktopServices::openUrl(QUrl(QLatin1String(map_service) + gps_map_query(lat_dec, long_dec)));
    return true;
}
