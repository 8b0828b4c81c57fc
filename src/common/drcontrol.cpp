#include "drcontrol.h"

#include "statusvalues.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Far beyond any tick count, period or scale factor, so that a product
// of two stays finite.
constexpr double tick_value_limit = 1e12;

double tick_value(const QString &text)
{
    return device_double(text, -tick_value_limit, tick_value_limit).value_or(0.0);
}

std::optional<QString> number_text(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return QString::number(value, 'g', 6);
}

} // namespace

QStringList dr_switch_commands(bool on)
{
    if (on)
        return {EkfEnableCommand, EkfOnCommand, GpsSaveCommand};
    return {EkfDisableCommand, GpsSaveCommand};
}

EkfReply classify_ekf_reply(const QString &reply, bool ekf_msg_pending, bool gps_save_pending,
                            bool played)
{
    if (reply == " EKF enabled: yes"_L1)
        return EkfReply::EnabledYes;
    if (reply == " EKF enabled: no"_L1)
        return EkfReply::EnabledNo;
    // A played reply neither starts nor moves on a switch, and does not fill
    // the orientation window, which shows the live device. The settings
    // answers above show the log's, as every display does.
    const bool live = !played;
    if (live && reply.contains("Dead Reckoning enabled"_L1))
        return EkfReply::DrEnabled;
    if (live && ekf_msg_pending && reply == "EKF status message enabled."_L1)
        return EkfReply::StatusMessageEnabled;
    if (live && reply.contains("Dead Reckoning disabled"_L1))
        return EkfReply::DrDisabled;
    if (live && gps_save_pending && reply.contains("save"_L1)) {
        // "save failed" and the like must not count as saved, however the
        // device writes them.
        for (const QLatin1StringView word : {"fail"_L1, "error"_L1, "ERR"_L1}) {
            if (reply.contains(word, Qt::CaseInsensitive))
                return EkfReply::SaveFailed;
        }
        return EkfReply::Saved;
    }
    if (reply == "No EKF settings available"_L1)
        return EkfReply::NoSettings;
    if (live && reply.contains("Single Tick"_L1))
        return EkfReply::SingleTick;
    if (live && reply.contains("Direction"_L1))
        return EkfReply::Direction;
    return EkfReply::Other;
}

QString ekf_setting_value(const QString &reply)
{
    QString value = reply;
    remove_counted(value, 0, value.indexOf(u':') + 2);
    return value;
}

TickSpeed tick_speed(const QString &ticks, const QString &period, const QString &factor,
                     const QString &factor_percent)
{
    TickSpeed result;
    const double t = tick_value(ticks);
    const double p = tick_value(period);
    if (p != 0.0)
        result.speed_ticks = number_text(t / p);
    // No tick calibration yet: the factor means nothing.
    if (factor_percent == "0.00%"_L1)
        return result;
    const double f = tick_value(factor);
    if (p == 0.0 || f == 0.0)
        return result;
    result.speed_from_ticks = number_text(t * 3600.0 / (p * f));
    result.consumed = true;
    return result;
}
