#ifndef STATUSVALUES_H
#define STATUSVALUES_H

#include <QLatin1StringView>
#include <QString>
#include <QtGlobal>
#include <optional>

// Numbers from the device are checked before use: a text that does not
// convert, a non-finite value ("nan", "inf") or one outside the plausible
// range all count as no value.
std::optional<double> device_double(const QString &text, double min, double max);
std::optional<int> device_int(const QString &text, int min, int max);

// A number that a unit may follow ("35.20 C", "35C", "35°C", "35"), blanks
// around it ignored, checked as device_double. A unit begins with a blank,
// a letter or "°"; anything else behind the number makes it no value.
std::optional<double> device_double_before_unit(const QString &text, double min, double max);

// True when `word` stands in `text` as a word of its own: not inside
// "setup_failed" or "backup" (letters, digits and "_" join words).
bool contains_word(const QString &text, QLatin1StringView word);

// RX level in dBm.
std::optional<double> rx_level_value(const QString &text);
// Modem temperature in °C, a whole number.
std::optional<int> temperature_value(const QString &text);
// Supply voltage from millivolts, rounded to tenths of a volt and written
// as shown ("12.3", "12").
std::optional<QString> voltage_text(const QString &millivolts);

// The network technology as shown: "WCDMA" as "UMTS", a known technology as
// received, none for one not known. Kestrova also knows a plain "HSPA",
// Pelzano does not (`plain_hspa`).
std::optional<QString> technology_text(const QString &mode, bool plain_hspa);

// Cumulative byte counter of the data connection (64-bit, not negative).
std::optional<qint64> byte_counter(const QString &text);

// Bytes moved since the previous "INTT" record.
struct DataRate
{
    bool valid = false; // false: show no data
    qint64 up = 0;
    qint64 down = 0;
};

// Steps the counters kept between records. Both fields empty clears them;
// a field that does not convert leaves them as they were. The first record
// after cleared counters shows no traffic, and so does `standstill`. A
// counter lower than before is a new baseline (delta 0), as after a device
// restart.
DataRate next_data_rate(qint64 &up_counter, qint64 &down_counter, const QString &data_up,
                        const QString &data_down, bool standstill = false);

// "500 / 0 Bytes", or "-/- Bytes" for no data.
QString data_rate_text(const DataRate &rate);

// What follows the last blank (the whole text without one).
QString last_word(const QString &text);

// Qt 4's QString::remove: a negative position counts from the end, a
// length below 1 removes nothing, a length past the end cuts there. The
// device's text rules are written against it.
void remove_counted(QString &text, qsizetype position, qsizetype length);

#endif
