#include "datafile.h"

const QStringList &data_file_keys()
{
    static const QStringList keys = {
        QStringLiteral("date"),
        QStringLiteral("time"),
        QStringLiteral("mode"),
        QStringLiteral("signal"),
        QStringLiteral("connection"),
        QStringLiteral("temperature"),
        QStringLiteral("supply_voltage"),
        QStringLiteral("data_upload"),
        QStringLiteral("data_download"),
        QStringLiteral("gps_satellites"),
        QStringLiteral("latitude"),
        QStringLiteral("longitude"),
        QStringLiteral("gps_speed"),
        QStringLiteral("gps_direction"),
        QStringLiteral("dead_reckoning"),
        QStringLiteral("dr_direction"),
        QStringLiteral("dr_calibration_ticks"),
        QStringLiteral("dr_calibration_gyro"),
        QStringLiteral("dr_calibration_bias_gyro"),
        QStringLiteral("gps_or_dr"),
        QStringLiteral("DIgn"),
        QStringLiteral("DIn1"),
        QStringLiteral("DIn2"),
        QStringLiteral("DIn3"),
        QStringLiteral("mobile_ip_status"),
        QStringLiteral("mobile_ip_device"),
        QStringLiteral("speed_ticks"),
        QStringLiteral("speed_from_ticks"),
    };
    return keys;
}

void pad_data_file_keys(QStringList &fields, int width)
{
    for (QString &entry : fields) {
        while (entry.size() < width)
            entry.append(QLatin1Char('0'));
        entry.append(QLatin1Char('='));
    }
}

bool set_data_file_value(QStringList &fields, int index, const QString &value)
{
    if (index < 0 || index >= DataFileEntries || index >= fields.size())
        return false;
    QString entry = fields.at(index);
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals >= 0)
        entry.truncate(equals + 1);
    else
        entry.append(QLatin1Char('='));
    fields[index] = entry + value;
    return true;
}

void stamp_data_file(QStringList &fields, const QDateTime &now)
{
    set_data_file_value(fields, DfDate, now.date().toString(QStringLiteral("yyyy-MM-dd")));
    set_data_file_value(fields, DfTime, now.time().toString(QStringLiteral("hh:mm:ss")));
}

QByteArray data_file_content(const QStringList &fields)
{
    QString text = DataFileHeader + QStringLiteral("\n\n");
    for (const QString &entry : fields)
        text += entry + QLatin1Char('\n');
    return text.toLatin1();
}
