/*
 * Builds the data file's record. A table pairs each DataFileIndex with its key and is checked at
 * compile time. data_file_keys lists those keys once, pad_data_file_keys pads them with "0" and
 * ends each with "=", set_data_file_value and stamp_data_file replace only the part after "=", and
 * data_file_content turns the record into Latin-1 bytes. stored_data_file_interval accepts a
 * stored interval only within the dialog's bounds.
 */
#include "datafile.h"

#include "configreader.h"

namespace {

// The key of each entry: the file's one list of keys.
struct DataFileColumn
{
    DataFileIndex index;
    const char *key;
};
// Rows must follow DataFileIndex order, because the handlers' indices address record positions
// directly.
constexpr DataFileColumn DataFileColumns[] = {
    {DfDate, "date"},
    {DfTime, "time"},
    {DfMode, "mode"},
    {DfSignal, "signal"},
    {DfConnection, "connection"},
    {DfTemperature, "temperature"},
    {DfSupplyVoltage, "supply_voltage"},
    {DfDataUpload, "data_upload"},
    {DfDataDownload, "data_download"},
    {DfGpsSatellites, "gps_satellites"},
    {DfLatitude, "latitude"},
    {DfLongitude, "longitude"},
    {DfGpsSpeed, "gps_speed"},
    {DfGpsDirection, "gps_direction"},
    {DfDeadReckoning, "dead_reckoning"},
    {DfDrDirection, "dr_direction"},
    {DfDrCalibrationTicks, "dr_calibration_ticks"},
    {DfDrCalibrationGyro, "dr_calibration_gyro"},
    {DfDrCalibrationBias, "dr_calibration_bias_gyro"},
    {DfGpsOrDr, "gps_or_dr"},
    {DfDIgn, "DIgn"},
    {DfDIn1, "DIn1"},
    {DfDIn2, "DIn2"},
    {DfDIn3, "DIn3"},
    {DfMobileIpStatus, "mobile_ip_status"},
    {DfMobileIpDevice, "mobile_ip_device"},
    {DfSpeedTicks, "speed_ticks"},
    {DfSpeedFromTicks, "speed_from_ticks"},
};

// Every entry once, at its own index, its key within the padded width (so
// every "=" stands at the same column).
constexpr bool columns_fit()
{
    int i = 0;
    for (const DataFileColumn &column : DataFileColumns) {
        int length = 0;
        while (column.key[length] != '\0')
            ++length;
        // Position, non-empty key and width are checked for each row; "dr_calibration_bias_gyro"
        // is exactly 24 characters, the widest allowed.
        if (column.index != i++ || length == 0 || length > DataFileKeyWidth)
            return false;
    }
    // The count must match, so no index lacks a key.
    return i == DataFileEntries;
}
static_assert(columns_fit(), "data-file columns out of order or too wide");

} // namespace

const QStringList &data_file_keys()
{
    // Built once, on the first call, from the table.
    static const QStringList keys = [] {
        QStringList list;
        for (const DataFileColumn &column : DataFileColumns)
            list << QLatin1String(column.key);
        return list;
    }();
    return keys;
}

void pad_data_file_keys(QStringList &fields, int width)
{
    // With width 24, "date" gets twenty "0" and then "="; a key already 24 long only gets "=".
    for (QString &entry : fields) {
        while (entry.size() < width)
            entry.append(QLatin1Char('0'));
        entry.append(QLatin1Char('='));
    }
}

bool set_data_file_value(QStringList &fields, int index, const QString &value)
{
    // Bounded by the record and by the list actually passed, so a short list is never indexed past
    // its end.
    if (index < 0 || index >= DataFileEntries || index >= fields.size())
        return false;
    QString entry = fields.at(index);
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    // Keeps the key and its "=" and drops the old value; an entry without "=" gains one.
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

int stored_data_file_interval(const QVariant &stored, int in_force, QString *refused)
{
    // A missing setting keeps the interval in force and sets no refusal line.
    if (!stored.isValid())
        return in_force;
    const QString text = stored.toString();
    bool ok = false;
    // Base 10 only; "0", "100000" or "1h" fail the check and are reported with the interval that
    // stays.
    const int seconds = text.toInt(&ok, 10);
    if (ok && seconds >= ShortestDataFileInterval && seconds <= LongestDataFileInterval)
        return seconds;
    if (refused)
        *refused =
            refused_value_text(QStringLiteral("in den Einstellungen"),
                               QStringLiteral("df_interval"), text, QString::number(in_force));
    return in_force;
}
