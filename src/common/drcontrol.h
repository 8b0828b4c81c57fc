#ifndef DRCONTROL_H
#define DRCONTROL_H

#include <QString>
#include <QStringList>
#include <optional>

// Dead-reckoning control: the commands that switch the device's EKF, how its
// control service's replies are read, and the speed derived from the tick
// values of the EKF status lines.

inline const QString EkfEnableCommand = QStringLiteral("FXCTL:ekfenable");
inline const QString EkfDisableCommand = QStringLiteral("FXCTL:ekfdisable");
inline const QString EkfOnCommand = QStringLiteral("FXCTL:ekfon");
inline const QString GpsSaveCommand = QStringLiteral("FXCTL:gps_save");
inline const QString DrResetCommand = QStringLiteral("FXCTL:dixugbca");
inline const QString EkfSettingsCommand = QStringLiteral("FXCTL:ekfsettings");
inline const QString EsfSettingsCommand = QStringLiteral("FXCTL:esfsettings");

// The datagrams of a switch on a link without replies in between (UDP,
// serial): the switch, the EKF status messages when on, and the save.
QStringList dr_switch_commands(bool on);

// What a reply of the control service means, given which replies a switch
// waits for. The tests run in a fixed order and the first match counts; a
// reply that comes out of turn falls through to the later tests. A `played`
// reply (the demo plays the log) answers nothing asked of the live device: it
// takes no step of a switch and is no sensor setting; only the settings
// answers keep their meaning, shown as the log has them.
enum class EkfReply
{
    EnabledYes,           // settings: dead reckoning is on
    EnabledNo,            // settings: dead reckoning is off
    DrEnabled,            // the switch on was done
    StatusMessageEnabled, // the EKF status messages are on (awaited)
    DrDisabled,           // the switch off was done
    Saved,                // the GPS configuration was saved (awaited)
    SaveFailed,           // a save reply that reports a failure (awaited)
    NoSettings,           // the device has no dead reckoning
    SingleTick,           // sensor settings: the distance of one tick
    Direction,            // sensor settings: the direction setting
    Other
};

EkfReply classify_ekf_reply(const QString &reply, bool ekf_msg_pending, bool gps_save_pending,
                            bool played);

// A sensor-settings line's value: everything after its first ":" and the one
// character after it ("Single Tick: 123" gives "123").
QString ekf_setting_value(const QString &reply);

// The data file's entries DfSpeedTicks and DfSpeedFromTicks, from the last
// "Speed Ticks", "Period:" and "Scale Factor Ticks" values. A value that is
// not a finite number of sensible size counts as 0.
struct TickSpeed
{
    std::optional<QString> speed_ticks;      // ticks per period
    std::optional<QString> speed_from_ticks; // ticks * 3600 / (period * factor)
    // The period and factor were used up: the next DfSpeedFromTicks needs a
    // new pair of lines.
    bool consumed = false;
};

TickSpeed tick_speed(const QString &ticks, const QString &period, const QString &factor,
                     const QString &factor_percent);

#endif
