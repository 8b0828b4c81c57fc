#ifndef ACCEPTANCE_H
#define ACCEPTANCE_H

#include <QByteArray>
#include <QList>
#include <QString>

// The acceptance test that a fitter runs once a device is mounted: the checks
// of the shown values before it starts, the record of those values taken when
// the device has told its mounting position, and the report built from that
// record, with a verdict on every row. The report is shown as text and saved
// as a file with aligned columns; both come from the same record.

// `ac_orientation` while a test waits for the mounting position.
inline const QString AcWaiting = QStringLiteral("waiting");
inline const QString AcFileName = QStringLiteral("abnahme.txt");

inline const QString AcOk = QStringLiteral("ok");
inline const QString AcFail = QStringLiteral("fail");
inline const QString AcInactive = QStringLiteral("nicht aktiv");
inline const QString AcCritical = QStringLiteral("kritisch");

// The limits of config.txt ("ac_signal", "ac_dr", "ac_voltage").
struct AcLimits
{
    int signal = -80;     // lowest RX level in dBm
    int dr = 50;          // lowest calibration percentage that is ok
    double voltage = 8.5; // supply voltage below which it is critical
};

// The values shown when the device answered, as the report uses them.
struct ac_data
{
    QString test_time;
    QString rx;
    QString net_mode;
    QString state;
    QString ipsec;
    QString mip_status;
    QString mip_device;
    int satellites = -1;
    QString gps1;
    QString gps2;
    QString positions; // calibrated and actual mounting position, joined by ","
    double cali1 = -1;
    double cali2 = -1;
    double cali3 = -1;
    QString sensor;
    QString wlan;
    QString wlan_status;
    double voltage = -1;
};

// The checks before a test starts, in their order; the first that fails
// refuses the test.
enum class AcPrecondition
{
    Met,
    NoLink,         // the TCP link is not connected
    DataConnection, // no mode, or one too slow for data (GSM, GPRS, EDGE)
    Signal,         // RX level not a number, below the limit, or 0 and more
    Gps             // satellites counted but no position
};

AcPrecondition ac_precondition(bool tcp_connected, const QString &mode, const QString &rx,
                               const QString &satellites, const QString &gps1,
                               const AcLimits &limits);
bool ac_data_connection_ok(const QString &mode);
bool ac_signal_ok(const QString &rx, const AcLimits &limits);

// Readers of shown values; -1 when the text holds no number.
// A calibration label ("98.50%"): every "%" removed.
double ac_percentage(const QString &text);
// The satellites label, as a whole decimal number.
int ac_satellites(const QString &text);
// The supply-voltage label ("12.3 V"): the text before its first blank.
double ac_supply_voltage(const QString &text);

// Verdicts of the report's rows.
QString ac_signal_verdict(const QString &rx, const AcLimits &limits);
QString ac_mode_verdict(const QString &mode);
QString ac_state_verdict(const QString &state);
QString ac_ipsec_verdict(const QString &ipsec);
QString ac_mip_verdict(const QString &mip_status);
QString ac_satellites_verdict(int satellites);
QString ac_coordinates_verdict(const QString &gps1, const QString &gps2);
QString ac_positions_verdict(const QString &positions);
QString ac_calibration_verdict(double percent, const AcLimits &limits);
QString ac_sensor_verdict(const QString &sensor);
QString ac_wlan_verdict(const QString &wlan_status);
QString ac_voltage_verdict(double voltage, const AcLimits &limits);

// One row: its label, the value and the verdict. On screen the label is
// followed by `label_tabs` and the value by `value_tabs`.
struct AcRow
{
    QString label;
    QString label_tabs;
    QString value;
    QString value_tabs;
    QString verdict;
};

struct AcSection
{
    QString title;
    QList<AcRow> rows;
};

struct AcReport
{
    QString device;
    QString test_time;
    QList<AcSection> sections;
};

// The report of `record`: with dead reckoning on the mounting position and
// the calibration are judged, otherwise they are reported as not active.
AcReport ac_report(const ac_data &record, bool dr_on, const QString &device,
                   const AcLimits &limits);

// The report as shown: paragraphs joined by "\n"; a section title follows an
// empty line, a row is label, value and verdict separated by tabs.
QString ac_report_text(const AcReport &report);

// The saved file (Latin-1): the three header lines, then each section after
// an empty line, its title and its rows. A row's label and value are each
// padded with blanks to 32 characters (a longer one is not cut), the verdict
// ends the line. A control character in a value is written as a blank, so
// each row stays one line.
QByteArray ac_report_file(const AcReport &report);

#endif
