// The coordinate and value parsers on arbitrary device text: what they give
// is in range, finite, and the shown text agrees with the decimal value.
#include "gpsposition.h"
#include "statusvalues.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

// "47° 23' 27.4\" N": degrees, minutes and seconds of a shown coordinate
// agree with its decimal value (seconds are rounded to tenths) and stay in
// their ranges. The text ends in `shown_hemisphere`: a longitude shows "E"
// as "O" (Ost), a latitude its field as it came.
void check_coordinate(const QString &text, const QString &hemisphere,
                      const QString &shown_hemisphere, double decimal, double max_degrees,
                      QLatin1StringView negative_side)
{
    static const QRegularExpression shown(
        QStringLiteral("^(\\d+)° (\\d\\d)' (\\d+(?:\\.\\d)?)\" (.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = shown.match(text);
    require(match.hasMatch());
    require(match.captured(4) == shown_hemisphere);
    const double degrees = match.captured(1).toDouble();
    const double minutes = match.captured(2).toDouble();
    const double seconds = match.captured(3).toDouble();
    require(minutes < 60 && seconds < 60);
    const double magnitude = std::fabs(decimal);
    require(std::isfinite(decimal) && magnitude <= max_degrees);
    require(decimal == 0.0 || (decimal < 0) == (hemisphere == negative_side));
    const double shown_value = degrees + minutes / 60 + seconds / 3600;
    require(std::fabs(shown_value - magnitude) <= 0.05 / 3600 + 1e-9);
}

void check_position(const QStringList &fields)
{
    const GpsPosition pos = gga_position(fields);
    if (!pos.valid) {
        require(pos.lat_dec == 0.0 && pos.long_dec == 0.0);
        require(pos.latitude_text == QLatin1String("keine Daten") &&
                pos.longitude_text == pos.latitude_text);
        return;
    }
    const QString north_south = fields.value(3);
    const QString east_west = fields.value(5);
    check_coordinate(pos.latitude_text, north_south, north_south, pos.lat_dec, 90,
                     QLatin1StringView("S"));
    check_coordinate(pos.longitude_text, east_west,
                     east_west == QLatin1String("E") ? QStringLiteral("O") : east_west,
                     pos.long_dec, 180, QLatin1StringView("W"));
    require(gps_map_query(pos.lat_dec, pos.long_dec).startsWith(QLatin1String("/?q=")));
}

void check_values(const QString &text, const QString &other)
{
    if (const std::optional<double> v = device_double(text, -50.5, 1e6))
        require(std::isfinite(*v) && *v >= -50.5 && *v <= 1e6);
    if (const std::optional<int> v = device_int(text, -7, 99))
        require(*v >= -7 && *v <= 99);
    if (const std::optional<double> v = rx_level_value(text))
        require(std::isfinite(*v) && *v >= -300 && *v <= 50);
    if (const std::optional<int> v = temperature_value(text))
        require(*v >= -100 && *v <= 200);
    if (const std::optional<QString> v = voltage_text(text)) {
        bool ok = false;
        const double volts = v->toDouble(&ok);
        require(ok && volts >= 0 && volts <= 100);
        // Tenths of a volt, from the millivolts received.
        const std::optional<double> millivolts = device_double(text, 0, 100000);
        require(millivolts && std::fabs(volts - *millivolts / 1000) <= 0.05 + 1e-9);
    }
    if (const std::optional<double> v = device_double_before_unit(text, -100, 200))
        require(std::isfinite(*v) && *v >= -100 && *v <= 200);
    if (const std::optional<qint64> v = byte_counter(text))
        require(*v >= 0);

    qint64 up = 0;
    qint64 down = 0;
    for (int step = 0; step < 3; ++step) {
        const DataRate rate = next_data_rate(up, down, text, other, step == 2);
        require(up >= 0 && down >= 0);
        if (rate.valid)
            require(rate.up >= 0 && rate.down >= 0);
        require(!data_rate_text(rate).isEmpty());
    }
}

} // namespace

// Input: Latin-1 text; read as comma-separated GGA fields and as single values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList fields = text.split(QLatin1Char(','));
    check_position(fields);
    check_position(QStringList{"$GPGGA", "1", fields.value(0), "N", fields.value(1), "E", "1"});
    check_values(fields.value(0), fields.value(1));
    return 0;
}
