/*
 * Judges the status values read from a device for an acceptance test and builds the test report.
 * ac_precondition decides whether a test may start. The parsers turn the device's text into
 * numbers, with -1 standing for "no value". ac_report runs each verdict function over an ac_data
 * record and collects titled sections of label, value and verdict rows. ac_report_text joins those
 * rows with tabs for display, while ac_report_file pads label and value into fixed columns and
 * encodes the result as Latin-1.
 */
#include "acceptance.h"

#include "statusvalues.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Shown in place of a value that did not read; ac_data_connection_ok and ac_precondition also look
// for this text in incoming fields.
const QString NoData = u"keine Daten"_s;
constexpr int ColumnWidth = 32;

// Gives nothing when the text is not a base-10 integer or overflows int; for example "0x1F" gives
// nothing, so the GPS precondition is skipped.
std::optional<int> whole_number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

double number_or_minus_one(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : -1.0;
}

QString number_text(double value)
{
    // Keeps at most six significant digits: 12.345678 becomes "12.3457".
    return QString::number(value, 'g', 6);
}

AcRow row(const QString &label, const QString &label_tabs, const QString &value,
          const QString &value_tabs, const QString &verdict)
{
    return AcRow{label, label_tabs, value, value_tabs, verdict};
}

AcRow calibration_row(const QString &label, double percent, const AcLimits &limits)
{
    // A negative percent comes from ac_percentage failing to parse, so the row shows NoData and
    // ac_calibration_verdict fails it.
    const QString value = percent < 0 ? NoData : number_text(percent) + u"% kalibriert"_s;
    return row(label, u"\t\t"_s, value, u"\t\t"_s, ac_calibration_verdict(percent, limits));
}

// A mounting position is a code from 1 to 4.
bool is_position(const QString &text)
{
    // Trimming lets " 2" count as a position, while "0", "5" and "12" do not.
    const QString code = text.trimmed();
    return code.size() == 1 && code.at(0) >= u'1' && code.at(0) <= u'4';
}

// Control characters become blanks so a value cannot break the file's lines. leftJustified only
// pads, so text longer than 32 characters pushes the next column to the right.
QString file_column(const QString &text)
{
    QString column = text;
    for (QChar &c : column) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return column.leftJustified(ColumnWidth, u' ');
}

} // namespace

bool ac_data_connection_ok(const QString &mode)
{
    // An empty mode fails the check.
    if (mode.isEmpty())
        return false;
    // The check uses contains, so a mixed text such as "UMTS/EDGE" also fails.
    for (const QString &slow : {u"GSM"_s, u"GPRS"_s, u"EDGE"_s, NoData, u"unbekannt"_s}) {
        if (mode.contains(slow))
            return false;
    }
    return true;
}

bool ac_signal_ok(const QString &rx, const AcLimits &limits)
{
    // The " dBm" suffix is dropped before parsing. With limits.signal at -95, "-85 dBm" passes,
    // while 0 or any positive level fails because the level must stay below 0.
    QString number = rx;
    number.remove(u" dBm"_s);
    const std::optional<double> level = rx_level_value(number);
    return level && *level >= limits.signal && *level < 0;
}

AcPrecondition ac_precondition(bool tcp_connected, const QString &mode, const QString &rx,
                               const QString &satellites, const QString &gps1,
                               const AcLimits &limits)
{
    // The checks run in a fixed order, so only the first unmet precondition is reported.
    if (!tcp_connected)
        return AcPrecondition::NoLink;
    if (!ac_data_connection_ok(mode))
        return AcPrecondition::DataConnection;
    if (!ac_signal_ok(rx, limits))
        return AcPrecondition::Signal;
    // A static position counts no satellites and passes.
    if (whole_number(satellites) && gps1.contains(NoData))
        return AcPrecondition::Gps;
    return AcPrecondition::Met;
}

double ac_percentage(const QString &text)
{
    QString number = text;
    number.remove(u'%');
    return number_or_minus_one(number);
}

int ac_satellites(const QString &text)
{
    return whole_number(text).value_or(-1);
}

double ac_supply_voltage(const QString &text)
{
    const qsizetype blank = text.indexOf(u' ');
    // Reads the number before the first blank, so "12.4 V" gives 12.4.
    return number_or_minus_one(blank < 0 ? text : text.left(blank));
}

QString ac_signal_verdict(const QString &rx, const AcLimits &limits)
{
    return ac_signal_ok(rx, limits) ? AcOk : AcFail;
}

QString ac_mode_verdict(const QString &mode)
{
    return ac_data_connection_ok(mode) ? AcOk : AcFail;
}

QString ac_state_verdict(const QString &state)
{
    // A registered or registering modem; "DEREGISTERED", "Deregistering",
    // "UNREGISTERED" and "NOT REGISTERED" hold the same words and are not.
    static const QRegularExpression registered(u"(^|[^a-z])regist(ered|ering)"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    // For "NOT REGISTERED", registered matches because a space comes before "regist", but negated
    // also matches, so the result is a fail. For "DEREGISTERED", the letter before "regist" stops
    // registered from matching at all.
    static const QRegularExpression negated(u"(^|[^a-z])not[\\s_-]*regist"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    if (!registered.match(state).hasMatch() || negated.match(state).hasMatch())
        return AcFail;
    return AcOk;
}

QString ac_ipsec_verdict(const QString &ipsec)
{
    // "keine" is tested before the inactive marker, so a text that holds both fails.
    if (ipsec.contains(u"keine"_s))
        return AcFail;
    if (ipsec.contains(AcInactive))
        return AcInactive;
    return AcOk;
}

QString ac_mip_verdict(const QString &mip_status)
{
    if (mip_status.contains(u"keine"_s) || mip_status.contains(u"Request Tunnel"_s))
        return AcFail;
    if (mip_status.contains(AcInactive))
        return AcInactive;
    // Apart from the inactive case, only the exact text "Connected" passes.
    return mip_status == u"Connected"_s ? AcOk : AcFail;
}

QString ac_satellites_verdict(int satellites)
{
    return satellites < 0 ? AcFail : AcOk;
}

QString ac_coordinates_verdict(const QString &gps1, const QString &gps2)
{
    return gps1.contains(u"keine"_s) || gps2.contains(u"keine"_s) ? AcFail : AcOk;
}

QString ac_positions_verdict(const QString &positions)
{
    // There must be exactly two mounting codes, and they must be equal: "2, 2" passes, while "2,3"
    // and "2,2,2" fail.
    const QStringList parts = positions.split(u',');
    if (parts.size() != 2 || !is_position(parts.at(0)) || !is_position(parts.at(1)))
        return AcFail;
    return parts.at(0).trimmed() == parts.at(1).trimmed() ? AcOk : AcFail;
}

QString ac_calibration_verdict(double percent, const AcLimits &limits)
{
    // Below 0 is no value at all, whatever the limit.
    return percent < 0 || percent < limits.dr ? AcFail : AcOk;
}

QString ac_sensor_verdict(const QString &sensor)
{
    return sensor == u"Status ok"_s ? AcOk : AcFail;
}

QString ac_wlan_verdict(const QString &wlan_status)
{
    // These are exact comparisons, so any extra text around "verbunden" fails.
    if (wlan_status == u"verbunden"_s || wlan_status == u"verbunden über MobileIP"_s)
        return AcOk;
    if (wlan_status == u"inaktiv"_s)
        return AcInactive;
    return AcFail;
}

QString ac_voltage_verdict(double voltage, const AcLimits &limits)
{
    // A negative voltage is a failed parse and fails outright; a parsed value below the limit is
    // critical rather than a fail.
    if (voltage < 0)
        return AcFail;
    return voltage < limits.voltage ? AcCritical : AcOk;
}

AcReport ac_report(const ac_data &record, bool dr_on, const QString &device, const AcLimits &limits)
{
    const QString two = u"\t\t"_s;
    const QString one = u"\t"_s;
    AcReport report{device, record.test_time, {}};

    report.sections.append(
        {u"Modeminformationen"_s,
         {row(u"Signalstärke:"_s, two, record.rx, two, ac_signal_verdict(record.rx, limits)),
          row(u"Mode:"_s, two, record.net_mode, two, ac_mode_verdict(record.net_mode)),
          row(u"Verbindung:"_s, two, record.state, two, ac_state_verdict(record.state))}});
    report.sections.append(
        {u"IPsec Tunnel"_s,
         {row(u"Status:"_s, two, record.ipsec, one, ac_ipsec_verdict(record.ipsec))}});
    // Both Mobile IP rows take their verdict from the status alone.
    const QString mip = ac_mip_verdict(record.mip_status);
    report.sections.append({u"Mobile IP"_s,
                            {row(u"Status:"_s, two, record.mip_status, two, mip),
                             row(u"Device:"_s, two, record.mip_device, two, mip)}});
    // A satellite count of -1 (not parsed) shows NoData and fails ac_satellites_verdict.
    const QString satellites = record.satellites < 0 ? NoData : QString::number(record.satellites);
    report.sections.append({u"GPS Informationen"_s,
                            {row(u"Anzahl Satelliten:"_s, one, satellites, two,
                                 ac_satellites_verdict(record.satellites)),
                             row(u"Koordinaten:"_s, two, record.gps1 + u' ' + record.gps2, one,
                                 ac_coordinates_verdict(record.gps1, record.gps2))}});

    const QString position_label = u"Kalibrierte Lage vs Einbaulage:"_s;
    // Without dead reckoning, all five position and calibration rows go into one section, each
    // marked inactive.
    if (dr_on) {
        report.sections.append({u"Einbaulage"_s,
                                {row(position_label, one, record.positions, one,
                                     ac_positions_verdict(record.positions))}});
        report.sections.append(
            {u"Dead Reckoning Kalibrierung"_s,
             {calibration_row(u"Ticks:"_s, record.cali1, limits),
              calibration_row(u"Gyro:"_s, record.cali2, limits),
              calibration_row(u"Bias Gyro:"_s, record.cali3, limits),
              row(u"Sensor:"_s, two, record.sensor, two, ac_sensor_verdict(record.sensor))}});
    } else {
        AcSection section{u"Einbaulage"_s, {}};
        for (const QString &label :
             {position_label, u"Ticks:"_s, u"Gyro:"_s, u"Bias Gyro:"_s, u"Sensor:"_s})
            section.rows.append(row(label, two, u"kein Dead Reckoning"_s, one, AcInactive));
        report.sections.append(section);
    }

    const QString wlan = ac_wlan_verdict(record.wlan_status);
    report.sections.append({u"WLAN"_s,
                            {row(u"SSID:"_s, two, record.wlan, one, wlan),
                             row(u"Status:"_s, two, record.wlan_status, two, wlan)}});
    const QString volts = record.voltage < 0 ? NoData : number_text(record.voltage);
    report.sections.append({u"Batteriespannung"_s,
                            {row(u"Status:"_s, two, volts + u" V"_s, two,
                                 ac_voltage_verdict(record.voltage, limits))}});
    return report;
}

QString ac_report_text(const AcReport &report)
{
    QStringList paragraphs{u"Kestrova Abnahmeprotokoll"_s, u"Device: "_s + report.device,
                           u"Datum: "_s + report.test_time};
    for (const AcSection &section : report.sections) {
        // The empty string yields a blank line before each section title once the paragraphs are
        // joined.
        paragraphs << QString() << section.title;
        for (const AcRow &r : section.rows)
            paragraphs << r.label + r.label_tabs + r.value + r.value_tabs + r.verdict;
    }
    return paragraphs.join(u'\n');
}

QByteArray ac_report_file(const AcReport &report)
{
    QString text = u"Kestrova Abnahmeprotokoll\nDevice: "_s + report.device + u"\nDatum: "_s +
                   report.test_time + u'\n';
    for (const AcSection &section : report.sections) {
        text += u'\n' + section.title + u'\n';
        for (const AcRow &r : section.rows)
            text += file_column(r.label) + file_column(r.value) + r.verdict + u'\n';
    }
    // Characters outside Latin-1, for example in an SSID, do not survive this conversion.
    return text.toLatin1();
}
