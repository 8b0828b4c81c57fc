#ifndef MOUNTINGPOSITION_H
#define MOUNTINGPOSITION_H

#include <QString>

// The device reports its mounting position as a code from 1 to 4, or as a
// text when it has none.

inline const QString NoPicture = QStringLiteral("error");

// The picture file for a position text: the first of "1", "2", "3", "4"
// that the text contains picks it. Codes 3 and 4 are drawn crossed over
// (3 shows "data/trlage4.png"). A text without any of them gives
// `NoPicture`, which names no file.
QString mounting_picture_file(const QString &position);

// What an orientation reply's actual position says.
enum class ActualPosition
{
    Position, // a code (or any other text): show its picture
    NoValid,  // "no valid position": the device must be placed again
    NoSensor  // "no acceleration sensor": there is no dead reckoning
};

ActualPosition actual_position(const QString &actual);

// The reply lines of "SHELL: gyro" that end a calibration.
enum class GyroResult
{
    None,             // progress or anything else
    Saved,            // "GPS configuration saved"
    CalibrationError, // "calibration error"
    NoGyrocontrol     // "v2: no gyrocontrol": calibrated by switches on the device
};

GyroResult gyro_result(const QString &reply);
// A reply that names the calibrated position (kept for the result dialog).
bool gyro_reply_has_position(const QString &reply);

#endif
