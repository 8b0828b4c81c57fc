// The widget-free rules of the mounting position, the gyro calibration and
// the dead-reckoning control: how replies are read and what the tick speed is.

#include "drcontrol.h"
#include "mountingposition.h"

#include <QTest>

class TestDrControlLogic : public QObject
{
    Q_OBJECT

private slots:
    void picture_of_a_position_data();
    void picture_of_a_position();
    void actual_position_data();
    void actual_position();
    void gyro_replies_data();
    void gyro_replies();
    void ekf_replies_data();
    void ekf_replies();
    void played_ekf_replies_data();
    void played_ekf_replies();
    void setting_value_data();
    void setting_value();
    void switch_commands();
    void tick_speed_data();
    void tick_speed();
};

void TestDrControlLogic::picture_of_a_position_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("file");

    QTest::newRow("1") << "1"
                       << "data/trlage1.png";
    QTest::newRow("2") << "2"
                       << "data/trlage2.png";
    // The device's codes 3 and 4 are drawn crossed over.
    QTest::newRow("3 shows picture 4") << "3"
                                       << "data/trlage4.png";
    QTest::newRow("4 shows picture 3") << "4"
                                       << "data/trlage3.png";
    // Codes are looked for in the order 1, 2, 3, 4, not by where they stand in the text: "43"
    // holds a 3, which is found before the 4, so it gets picture 4, the picture for code 3.
    QTest::newRow("first digit of the order wins") << "43"
                                                   << "data/trlage4.png";
    QTest::newRow("1 before 2 whatever comes first") << "21"
                                                     << "data/trlage1.png";
    QTest::newRow("inside a gyro reply") << "calibration done: position 3"
                                         << "data/trlage4.png";
    // Text with no digit from 1 to 4, the empty string and the digit 5 all give the string "error"
    // in place of a path.
    QTest::newRow("no code") << "no valid position"
                             << "error";
    QTest::newRow("empty") << ""
                           << "error";
    QTest::newRow("5 is no code") << "5"
                                  << "error";
}

void TestDrControlLogic::picture_of_a_position()
{
    QFETCH(QString, position);
    QFETCH(QString, file);
    QCOMPARE(mounting_picture_file(position), file);
}

void TestDrControlLogic::actual_position_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<int>("kind");

    // A plain code gives Position, and the sensor error text is also found inside a longer reply,
    // as the fourth row shows.
    QTest::newRow("code") << "2" << int(ActualPosition::Position);
    QTest::newRow("no valid position") << "no valid position" << int(ActualPosition::NoValid);
    QTest::newRow("no sensor") << "no acceleration sensor" << int(ActualPosition::NoSensor);
    QTest::newRow("words inside a longer text")
        << "error: no acceleration sensor found" << int(ActualPosition::NoSensor);
    // Matching is case-sensitive: with a capital N the error text is not found, and the reply
    // falls back to Position even though it holds no digit.
    QTest::newRow("case counts") << "No valid position" << int(ActualPosition::Position);
}

void TestDrControlLogic::actual_position()
{
    QFETCH(QString, actual);
    QFETCH(int, kind);
    // The :: prefix is needed because this slot's own name, actual_position, would otherwise hide
    // the free function of the same name.
    QCOMPARE(int(::actual_position(actual)), kind);
}

void TestDrControlLogic::gyro_replies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("position");

    // The result and the position flag are judged separately, so one reply can carry both a
    // position and a save result, as in the fourth row.
    QTest::newRow("progress") << "gyro calibration started" << int(GyroResult::None) << false;
    // A reported position alone gives no result, only a true position flag.
    QTest::newRow("position") << "calibration done: position 2" << int(GyroResult::None) << true;
    QTest::newRow("saved") << "GPS configuration saved" << int(GyroResult::Saved) << false;
    QTest::newRow("position and saved")
        << "position 3, GPS configuration saved" << int(GyroResult::Saved) << true;
    QTest::newRow("calibration error")
        << "calibration error" << int(GyroResult::CalibrationError) << false;
    QTest::newRow("v2") << "v2: no gyrocontrol" << int(GyroResult::NoGyrocontrol) << false;
    // Case counts here too: "Calibration Error" matches no result text and gives None.
    QTest::newRow("case counts") << "Calibration Error" << int(GyroResult::None) << false;
}

void TestDrControlLogic::gyro_replies()
{
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(bool, position);
    QCOMPARE(int(gyro_result(reply)), result);
    QCOMPARE(gyro_reply_has_position(reply), position);
}

void TestDrControlLogic::ekf_replies_data()
{
    QTest::addColumn<QString>("reply");
    // msg_pending and save_pending say whether a status message or a save reply is awaited. The
    // fourth argument of classify_ekf_reply is false for these live rows and true for the replayed
    // ones.
    QTest::addColumn<bool>("msg_pending");
    QTest::addColumn<bool>("save_pending");
    QTest::addColumn<int>("meaning");

    QTest::newRow("enabled yes") << " EKF enabled: yes" << false << false
                                 << int(EkfReply::EnabledYes);
    QTest::newRow("enabled no") << " EKF enabled: no" << false << false << int(EkfReply::EnabledNo);
    // Equality, so the leading blank belongs to it.
    QTest::newRow("enabled yes without the blank")
        << "EKF enabled: yes" << false << false << int(EkfReply::Other);
    QTest::newRow("dr enabled") << "Dead Reckoning enabled" << false << false
                                << int(EkfReply::DrEnabled);
    // The status message counts only when msg_pending is set and the text ends with its full stop.
    // The next two rows each lack one of these conditions and fall to Other.
    QTest::newRow("status message awaited")
        << "EKF status message enabled." << true << true << int(EkfReply::StatusMessageEnabled);
    QTest::newRow("status message out of turn")
        << "EKF status message enabled." << false << true << int(EkfReply::Other);
    QTest::newRow("status message without full stop")
        << "EKF status message enabled" << true << true << int(EkfReply::Other);
    QTest::newRow("dr disabled") << "Dead Reckoning disabled" << false << false
                                 << int(EkfReply::DrDisabled);
    // A saved or failed-save reply needs save_pending; without it, the same text is Other.
    QTest::newRow("saved") << "GPS configuration saved" << false << true << int(EkfReply::Saved);
    QTest::newRow("saved out of turn")
        << "GPS configuration saved" << false << false << int(EkfReply::Other);
    QTest::newRow("save failed") << "GPS configuration save failed" << false << true
                                 << int(EkfReply::SaveFailed);
    // Six spellings of failure, from "failed" and "FAILED" to "ERR" and lower-case "err", each
    // give SaveFailed while a save is awaited.
    QTest::newRow("save error") << "save: error 5" << false << true << int(EkfReply::SaveFailed);
    QTest::newRow("save ERR") << "ERR gps_save" << false << true << int(EkfReply::SaveFailed);
    QTest::newRow("save FAILED") << "save FAILED" << false << true << int(EkfReply::SaveFailed);
    QTest::newRow("save Error") << "gps_save: Error 5" << false << true
                                << int(EkfReply::SaveFailed);
    QTest::newRow("save err") << "gps_save err" << false << true << int(EkfReply::SaveFailed);
    QTest::newRow("failure out of turn")
        << "GPS configuration save failed" << false << false << int(EkfReply::Other);
    QTest::newRow("no settings") << "No EKF settings available" << false << false
                                 << int(EkfReply::NoSettings);
    // Single Tick and Direction lines are recognised with both flags clear, so they need no
    // pending request.
    QTest::newRow("single tick") << "Single Tick: 123" << false << false
                                 << int(EkfReply::SingleTick);
    QTest::newRow("direction") << "Direction: normal" << false << false << int(EkfReply::Direction);
    // "save" is tested before the settings lines while a save is awaited.
    QTest::newRow("direction holding save while a save waits")
        << "Direction: saved" << false << true << int(EkfReply::Saved);
    // Text that matches none of the known replies gives Other.
    QTest::newRow("unknown") << "EKF calibration reset" << false << false << int(EkfReply::Other);
}

void TestDrControlLogic::ekf_replies()
{
    QFETCH(QString, reply);
    QFETCH(bool, msg_pending);
    QFETCH(bool, save_pending);
    QFETCH(int, meaning);
    QCOMPARE(int(classify_ekf_reply(reply, msg_pending, save_pending, false)), meaning);
}

// Replayed from the log, a reply belonged to another switch than the one that
// may wait now.
void TestDrControlLogic::played_ekf_replies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("msg_pending");
    QTest::addColumn<bool>("save_pending");
    QTest::addColumn<int>("meaning");

    // With the replay argument true, the switch replies are Other even when the flags say one is
    // awaited.
    QTest::newRow("dr enabled") << "Dead Reckoning enabled" << false << false
                                << int(EkfReply::Other);
    QTest::newRow("dr disabled") << "Dead Reckoning disabled" << false << false
                                 << int(EkfReply::Other);
    QTest::newRow("status message while one is awaited")
        << "EKF status message enabled." << true << true << int(EkfReply::Other);
    QTest::newRow("save while one is awaited")
        << "GPS configuration saved" << false << true << int(EkfReply::Other);
    QTest::newRow("failed save while one is awaited")
        << "GPS configuration save failed" << false << true << int(EkfReply::Other);
    // The orientation window shows the live device's sensor settings only.
    QTest::newRow("single tick") << "Single Tick: 123" << false << false << int(EkfReply::Other);
    QTest::newRow("direction") << "Direction: normal" << false << false << int(EkfReply::Other);
    // The settings are shown as the log has them.
    QTest::newRow("enabled yes") << " EKF enabled: yes" << false << false
                                 << int(EkfReply::EnabledYes);
    // When replaying, a set save_pending does not change how this settings reply is read.
    QTest::newRow("enabled no") << " EKF enabled: no" << false << true << int(EkfReply::EnabledNo);
    QTest::newRow("no settings") << "No EKF settings available" << false << false
                                 << int(EkfReply::NoSettings);
}

void TestDrControlLogic::played_ekf_replies()
{
    QFETCH(QString, reply);
    QFETCH(bool, msg_pending);
    QFETCH(bool, save_pending);
    QFETCH(int, meaning);
    // Passing true marks each reply as replayed from the log, not live.
    QCOMPARE(int(classify_ekf_reply(reply, msg_pending, save_pending, true)), meaning);
}

void TestDrControlLogic::setting_value_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("value");

    // The value starts two characters after the first colon, so "Single Tick: 123" yields "123".
    QTest::newRow("tick") << "Single Tick: 123"
                          << "123";
    QTest::newRow("direction") << "Direction: normal"
                               << "normal";
    // Only the first colon splits the text, so "Direction: a:b" keeps "a:b".
    QTest::newRow("later colons stay") << "Direction: a:b"
                                       << "a:b";
    // The device puts a blank there; whatever stands there goes.
    QTest::newRow("no blank after the colon") << "Single Tick:0.0254"
                                              << ".0254";
    // Nothing after the colon gives an empty value, not an error.
    QTest::newRow("nothing after the colon") << "Single Tick:"
                                             << "";
    // With no colon, the cut starts at the second character, so only the leading S is lost.
    QTest::newRow("no colon loses one character") << "Single Tick 7"
                                                  << "ingle Tick 7";
}

void TestDrControlLogic::setting_value()
{
    QFETCH(QString, reply);
    QFETCH(QString, value);
    QCOMPARE(ekf_setting_value(reply), value);
}

void TestDrControlLogic::switch_commands()
{
    // QStringList comparison checks order. Enabling sends ekfenable, ekfon and then gps_save;
    // disabling sends ekfdisable and then gps_save, so both end with the save.
    QCOMPARE(dr_switch_commands(true),
             (QStringList{"FXCTL:ekfenable", "FXCTL:ekfon", "FXCTL:gps_save"}));
    QCOMPARE(dr_switch_commands(false), (QStringList{"FXCTL:ekfdisable", "FXCTL:gps_save"}));
}

void TestDrControlLogic::tick_speed_data()
{
    // input holds the four display strings, passed to tick_speed in this order. The other columns
    // hold the two expected texts and the consumed flag.
    QTest::addColumn<QStringList>("input"); // ticks, period, factor, percentage
    QTest::addColumn<QString>("speed_ticks");
    QTest::addColumn<QString>("speed_from_ticks");
    // In every row, consumed is true exactly when speed_from_ticks is produced.
    QTest::addColumn<bool>("consumed");

    // "-" stands for an entry that is left as it was.
    QTest::newRow("worked example") << QStringList{"50", "1000", "2.5", "98.50%"} << "0.05"
                                    << "72" << true;
    // As the display keeps them from the simulator's lines.
    QTest::newRow("blanks around the values")
        << QStringList{" 50", "1000", "0.0254", "98.50%"} << "0.05"
        << "7086.61" << true;
    // speed_ticks is ticks ÷ period, e.g. 50 ÷ 1000 = 0.05. The rows fit speed_from_ticks =
    // speed_ticks × 1000 ÷ factor × 3.6, e.g. 0.05 × 1000 ÷ 2.5 × 3.6 = 72. Results keep six
    // significant digits, so 1 ÷ 3 shows as 0.333333 and 171.4286 as 171.429.
    QTest::newRow("six significant digits") << QStringList{"1", "3", "7", "50.00%"} << "0.333333"
                                            << "171.429" << true;
    // A 0.00% percentage leaves speed_from_ticks unset, even though ticks and factor are usable.
    QTest::newRow("uncalibrated ticks leave entry 27")
        << QStringList{"50", "1000", "2.5", "0.00%"} << "0.05"
        << "-" << false;
    // A period of 0 leaves both values unset; a factor of 0 leaves only speed_from_ticks unset.
    QTest::newRow("no period yet") << QStringList{"50", "0", "2.5", "98.50%"} << "-"
                                   << "-" << false;
    QTest::newRow("no factor yet") << QStringList{"50", "1000", "0", "98.50%"} << "0.05"
                                   << "-" << false;
    // Unreadable or infinite ticks become 0, which still yields both values as "0". A period with
    // a unit, nan or 1e300 is treated like 0 and sets neither value.
    QTest::newRow("a word counts as 0") << QStringList{"many", "1000", "2.5", "98.50%"} << "0"
                                        << "0" << true;
    QTest::newRow("a unit makes no number") << QStringList{"50", "1000 ms", "2.5", "98.50%"} << "-"
                                            << "-" << false;
    QTest::newRow("nan counts as 0") << QStringList{"50", "nan", "2.5", "98.50%"} << "-"
                                     << "-" << false;
    QTest::newRow("inf counts as 0") << QStringList{"inf", "1000", "2.5", "98.50%"} << "0"
                                     << "0" << true;
    QTest::newRow("a huge period counts as 0") << QStringList{"50", "1e300", "2.5", "98.50%"} << "-"
                                               << "-" << false;
}

void TestDrControlLogic::tick_speed()
{
    QFETCH(QStringList, input);
    QFETCH(QString, speed_ticks);
    QFETCH(QString, speed_from_ticks);
    QFETCH(bool, consumed);

    const TickSpeed speed = ::tick_speed(input.at(0), input.at(1), input.at(2), input.at(3));
    // An empty optional means the value was not worked out; value_or maps it to the rows' "-".
    QCOMPARE(speed.speed_ticks.value_or(QStringLiteral("-")), speed_ticks);
    QCOMPARE(speed.speed_from_ticks.value_or(QStringLiteral("-")), speed_from_ticks);
    QCOMPARE(speed.consumed, consumed);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDrControlLogic)
#include "tst_drcontrol_logic.moc"
