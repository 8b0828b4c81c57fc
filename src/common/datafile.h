#ifndef DATAFILE_H
#define DATAFILE_H

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// The data file: a snapshot of the latest status values, rewritten whole at
// every interval. Its record has 28 entries "key=value" with the key padded
// with "0" to 24 characters.

inline const QString DataFileHeader = QStringLiteral("# Kestrova Data File");
inline const QString DataFileDefaultPath = QStringLiteral("kestrova.data");
inline const QString DataFileFailedTitle = QStringLiteral("Fehler");
inline const QString DataFileFailedText = QStringLiteral("Datenfile kann nicht geschrieben werden");
inline constexpr int DataFileKeyWidth = 24;

// The interval in seconds, as the options dialog offers it.
inline constexpr int ShortestDataFileInterval = 1;
inline constexpr int LongestDataFileInterval = 99999;

// The record's entries in file order and who writes them: the handlers
// address entries by these indices only.
enum DataFileIndex
{
    DfDate,               // update_df, at each write ("yyyy-MM-dd")
    DfTime,               // update_df, at each write ("hh:mm:ss")
    DfMode,               // set_sys_mode: network mode as shown in the details panel
    DfSignal,             // set_rxlevel: receive level as received
    DfConnection,         // set_state: registration state as shown
    DfTemperature,        // set_temp: modem temperature as received
    DfSupplyVoltage,      // set_voltage: volts rounded to 0.1
    DfDataUpload,         // set_data_rate: upload counter as received
    DfDataDownload,       // set_data_rate: download counter as received
    DfGpsSatellites,      // set_gga_fields: satellites in use
    DfLatitude,           // set_gga_fields: field and hemisphere joined with ","
    DfLongitude,          // set_gga_fields: field and hemisphere joined with ","
    DfGpsSpeed,           // set_gps_motion: speed over ground as received
    DfGpsDirection,       // set_gps_motion: course over ground as received
    DfDeadReckoning,      // set_dr: "ON" or "OFF"
    DfDrDirection,        // set_dr: driving direction
    DfDrCalibrationTicks, // set_dr: tick scale factor calibration
    DfDrCalibrationGyro,  // set_dr: gyro scale factor calibration
    DfDrCalibrationBias,  // set_dr: gyro bias calibration
    DfGpsOrDr,            // set_gga_fields: fix source
    DfDIgn,               // set_gpio_inputs: "ON" or "OFF"
    DfDIn1,               // set_gpio_inputs
    DfDIn2,               // set_gpio_inputs
    DfDIn3,               // set_gpio_inputs
    DfMobileIpStatus,     // set_mip
    DfMobileIpDevice,     // set_mip
    DfSpeedTicks,         // dead-reckoning control: update_tick_speed; emptied when off
    DfSpeedFromTicks      // dead-reckoning control: update_tick_speed
};
inline constexpr int DataFileEntries = DfSpeedFromTicks + 1;

// The 28 keys in record order (DataFileIndex order).
const QStringList &data_file_keys();

// Pads every entry with "0" to at least `width` characters and appends "=".
void pad_data_file_keys(QStringList &fields, int width);

// Replaces everything after the first "=" of entry `index`; the key part
// stays. An index outside the record is ignored (returns false).
bool set_data_file_value(QStringList &fields, int index, const QString &value);

// Date and time entries for the moment `now`.
void stamp_data_file(QStringList &fields, const QDateTime &now);

// The interval stored as `df_interval`: a whole number of seconds within the
// dialog's bounds is taken. Anything else would rewrite the file at every
// tick: `in_force` stays and, for a value that is there, `refused` gets the
// debug-window line.
int stored_data_file_interval(const QVariant &stored, int in_force, QString *refused);

// The file's bytes (Latin-1): the header line, one empty line, then every
// entry on its own line.
QByteArray data_file_content(const QStringList &fields);

#endif
