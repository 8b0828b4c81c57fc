/*
 * Maps device texts to pictures and result kinds by substring tests, checked in a fixed order. The
 * first test that matches decides.
 */
#include "mountingposition.h"

using namespace Qt::StringLiterals;

QString mounting_picture_file(const QString &position)
{
    // A text such as "12" contains both codes, and the earlier test wins, giving picture 1.
    if (position.contains(u'1'))
        return u"data/trlage1.png"_s;
    if (position.contains(u'2'))
        return u"data/trlage2.png"_s;
    if (position.contains(u'3'))
        return u"data/trlage4.png"_s;
    if (position.contains(u'4'))
        return u"data/trlage3.png"_s;
    return NoPicture;
}

ActualPosition actual_position(const QString &actual)
{
    // Only these two phrases select a state; every other text, empty included, is treated as a
    // position.
    if (actual.contains("no acceleration sensor"_L1))
        return ActualPosition::NoSensor;
    if (actual.contains("no valid position"_L1))
        return ActualPosition::NoValid;
    return ActualPosition::Position;
}

GyroResult gyro_result(const QString &reply)
{
    if (reply.contains("GPS configuration saved"_L1))
        return GyroResult::Saved;
    if (reply.contains("calibration error"_L1))
        return GyroResult::CalibrationError;
    // A reply holding several of the phrases counts as the first one tested.
    if (reply.contains("v2: no gyrocontrol"_L1))
        return GyroResult::NoGyrocontrol;
    return GyroResult::None;
}

bool gyro_reply_has_position(const QString &reply)
{
    return reply.contains("position"_L1);
}
