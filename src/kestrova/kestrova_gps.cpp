/*
 * Carries GPS sentence fields to the GPS panel and the data file: GGA fields give satellites,
 * position and fix source, motion fields give speed and course, and a static position set by hand
 * holds the panel until the receiver reports satellites again. show_gps_pos opens a map at the
 * last decimal position.
 */
#include "kestrova.h"

#include "datafile.h"
#include "gpsdisplay.h"
#include "gpsposition.h"
#include "signalpaint.h"
#include "statusvalues.h"

void kestrova::show_gps_pos()
{
    if (!open_gps_map(lat_dec, long_dec))
        message_box(QMessageBox::Information, tr("Fehler"),
                    tr("Aktuelle Position ist nicht verfügbar"));
}

void kestrova::set_gga_fields(const QStringList &msg_data)
{
    // A missing or unreadable satellite count is written as 0.
    set_df_value(DfGpsSatellites, QString::number(gga_satellites(msg_data.value(7)).value_or(0)));

    const QString lat = msg_data.value(2);
    set_df_value(DfLatitude,
                 lat.isEmpty() ? QString() : lat + QLatin1Char(',') + msg_data.value(3));
    const QString lon = msg_data.value(4);
    set_df_value(DfLongitude,
                 lon.isEmpty() ? QString() : lon + QLatin1Char(',') + msg_data.value(5));

    const QString quality = msg_data.value(6);
    QString source;
    // Quality codes other than 0, 1, 2 and 6 leave the source empty.
    if (quality == QLatin1String("0"))
        source = QStringLiteral("invalid");
    else if (quality == QLatin1String("1"))
        source = QStringLiteral("gps");
    else if (quality == QLatin1String("2"))
        source = QStringLiteral("differential gps");
    else if (quality == QLatin1String("6"))
        source = QStringLiteral("dead reckoning");
    set_df_value(DfGpsOrDr, source);
}

void kestrova::get_coord(const QStringList &msg_data)
{
    // The label text itself is the flag for a static position, so changing that wording breaks
    // this check.
    const bool static_shown = label_sat->text() == QLatin1String("statische Position");
    // A static position stays until the receiver reports satellites again.
    if (static_shown && gga_keeps_static_position(msg_data.value(7)))
        return;
    show_gga(msg_data, label_sat, label_gps1, label_gps2, lat_dec, long_dec);
}

void kestrova::set_gps_motion(const QStringList &msg_data)
{
    set_df_value(DfGpsSpeed, msg_data.value(7));
    set_df_value(DfGpsDirection, msg_data.value(1));
}

void kestrova::set_static_position(const QString &lat, const QString &lon)
{
    set_plain_text(label_sat, tr("statische Position"));
    // Unreadable or out-of-range coordinates become 0.0, while the labels still show the text as
    // given.
    lat_dec = device_double(lat, -90.0, 90.0).value_or(0.0);
    long_dec = device_double(lon, -180.0, 180.0).value_or(0.0);
    set_plain_text(label_gps1, lat + QStringLiteral(" N"));
    set_plain_text(label_gps2, lon + QStringLiteral(" O"));
}
