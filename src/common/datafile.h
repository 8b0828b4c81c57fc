#ifndef DATAFILE_H
#define DATAFILE_H

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The data file: a snapshot of the latest status values, rewritten whole at
// every interval. Its record has 28 entries "key=value" with the key padded
// with "0" to 24 characters.

inline const QString DataFileHeader = QStringLiteral("# Kestrova Data File");
inline const QString DataFileDefaultPath = QStringLiteral("kestrova.data");
inline const QString DataFileFailedTitle = QStringLiteral("Fehler");
inline const QString DataFileFailedText = QStringLiteral("Datenfile kann nicht geschrieben werden");
inline constexpr int DataFileKeyWidth = 24;
inline constexpr int DataFileEntries = 28;

// Entry positions of the record and who writes them: the handlers address
// entries by these indices only.
enum DataFileIndex
{
    DfDate = 0,                // update_df, at each write ("yyyy-MM-dd")
    DfTime = 1,                // update_df, at each write ("hh:mm:ss")
    DfMode = 2,                // set_sys_mode: network mode as shown in the details panel
    DfSignal = 3,              // set_rxlevel: receive level as received
    DfConnection = 4,          // set_state: registration state as shown
    DfTemperature = 5,         // set_temp: modem temperature as received
    DfSupplyVoltage = 6,       // set_voltage: volts rounded to 0.1
    DfDataUpload = 7,          // set_data_rate: upload counter as received
    DfDataDownload = 8,        // set_data_rate: download counter as received
    DfGpsSatellites = 9,       // set_gga_fields: satellites in use
    DfLatitude = 10,           // set_gga_fields: field and hemisphere joined with ","
    DfLongitude = 11,          // set_gga_fields: field and hemisphere joined with ","
    DfGpsSpeed = 12,           // set_gps_motion: speed over ground as received
    DfGpsDirection = 13,       // set_gps_motion: course over ground as received
    DfDeadReckoning = 14,      // set_dr: "ON" or "OFF"
    DfDrDirection = 15,        // set_dr: driving direction
    DfDrCalibrationTicks = 16, // set_dr: tick scale factor calibration
    DfDrCalibrationGyro = 17,  // set_dr: gyro scale factor calibration
    DfDrCalibrationBias = 18,  // set_dr: gyro bias calibration
    DfGpsOrDr = 19,            // set_gga_fields: fix source
    DfDIgn = 20,               // set_gpio_inputs: "ON" or "OFF"
    DfDIn1 = 21,               // set_gpio_inputs
    DfDIn2 = 22,               // set_gpio_inputs
    DfDIn3 = 23,               // set_gpio_inputs
    DfMobileIpStatus = 24,     // set_mip
    DfMobileIpDevice = 25,     // set_mip
    DfSpeedTicks = 26,         // dead-reckoning control: update_tick_speed; emptied when off
    DfSpeedFromTicks = 27      // dead-reckoning control: update_tick_speed
};

// The 28 keys in record order.
const QStringList &data_file_keys();

// Pads every entry with "0" to at least `width` characters and appends "=".
void pad_data_file_keys(QStringList &fields, int width);

// Replaces everything after the first "=" of entry `index`; the key part
// stays. An index outside the record is ignored (returns false).
bool set_data_file_value(QStringList &fields, int index, const QString &value);

// Date and time entries for the moment `now`.
void stamp_data_file(QStringList &fields, const QDateTime &now);

// The file's bytes (Latin-1): the header line, one empty line, then every
// entry on its own line.
QByteArray data_file_content(const QStringList &fields);

#endif
