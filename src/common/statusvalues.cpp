/*
 * Converts text fields from device status records into checked values, and holds small text
 * helpers. Every converter returns std::nullopt, not a default, when the text fails to convert or
 * falls out of range, so callers can show no value. next_data_rate keeps its state in the counters
 * the caller passes by reference, and data_rate_text formats its result.
 */
#include "statusvalues.h"

#include <QRegularExpression>

#include <cmath>

std::optional<double> device_double(const QString &text, double min, double max)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Both bounds are inclusive.
    if (!ok || !std::isfinite(value) || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> device_int(const QString &text, int min, int max)
{
    bool ok = false;
    // toInt fails on "35.0" and on numbers beyond int, so both give no value.
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> device_double_before_unit(const QString &text, double min, double max)
{
    // Group 1 is the number and group 2 the rest. For "35.20 C" the rest " C" starts with a blank
    // and passes, while for "35%" the rest "%" is refused. The degree sign U+00B0 is allowed by
    // name because it is no letter.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)(.*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2);
    if (!unit.isEmpty()) {
        const QChar first = unit.front();
        if (!first.isSpace() && !first.isLetter() && first != QChar(0x00B0))
            return std::nullopt;
    }
    return device_double(match.captured(1), min, max);
}

bool contains_word(const QString &text, QLatin1StringView word)
{
    const auto joins = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    // Each occurrence is tried, moving one character on. For "backup up" with "up", the hit at 4
    // follows 'k' and fails, and the one at 7 lies between a blank and the end, giving true.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !joins(text.at(at - 1))) && (end == text.size() || !joins(text.at(end))))
            return true;
    }
    return false;
}

std::optional<double> rx_level_value(const QString &text)
{
    return device_double(text, -300.0, 50.0);
}

std::optional<int> temperature_value(const QString &text)
{
    return device_int(text, -100, 200);
}

std::optional<QString> voltage_text(const QString &millivolts)
{
    const std::optional<double> m = device_double(millivolts, 0.0, 100000.0);
    if (!m)
        return std::nullopt;
    // For 12345 mV: 12.345*10+0.5 = 123.95, truncated to 123, shown as "12.3". For 12000 mV the
    // result 120 is shown as "12" by 'g'.
    const int tenths = int(*m / 1000 * 10 + 0.5);
    return QString::number(tenths / 10.0, 'g', 6);
}

std::optional<QString> technology_text(const QString &mode, bool plain_hspa)
{
    static const char *const known[] = {"GSM",         "GPRS", "EDGE",  "UMTS", "HSDPA",   "HSUPA",
                                        "HSDPA/HSUPA", "HSPA", "HSPA+", "LTE",  "DC-HSPA+"};
    // WCDMA is checked first and replaced. Other names match as substrings, and the mode is
    // returned unchanged.
    if (mode.contains(QLatin1String("WCDMA")))
        return QStringLiteral("UMTS");
    for (const char *name : known) {
        // Without plain_hspa a bare "HSPA" matches nothing, while "HSPA+" still matches its own
        // entry.
        if (!plain_hspa && qstrcmp(name, "HSPA") == 0)
            continue;
        if (mode.contains(QLatin1String(name)))
            return mode;
    }
    return std::nullopt;
}

std::optional<qint64> byte_counter(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

DataRate next_data_rate(qint64 &up_counter, qint64 &down_counter, const QString &data_up,
                        const QString &data_down, bool standstill)
{
    DataRate rate;
    if (data_up.isEmpty() && data_down.isEmpty()) {
        up_counter = 0;
        down_counter = 0;
        return rate;
    }
    const std::optional<qint64> up = byte_counter(data_up);
    const std::optional<qint64> down = byte_counter(data_down);
    if (!up || !down)
        return rate;

    // For example, counters 1000/2000 and a record "1500"/"2000" give up 500, down 0, and store
    // 1500/2000. A zero pair stored before counts as cleared.
    const qint64 up_before = up_counter;
    const qint64 down_before = down_counter;
    up_counter = *up;
    down_counter = *down;
    rate.valid = true;
    if (standstill || (up_before == 0 && down_before == 0))
        return rate;
    rate.up = qMax<qint64>(0, *up - up_before);
    rate.down = qMax<qint64>(0, *down - down_before);
    return rate;
}

QString data_rate_text(const DataRate &rate)
{
    if (!rate.valid)
        return QStringLiteral("-/- Bytes");
    return QStringLiteral("%1 / %2 Bytes").arg(rate.up).arg(rate.down);
}

QString last_word(const QString &text)
{
    return text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1);
}

void remove_counted(QString &text, qsizetype position, qsizetype length)
{
    // For "abcdef" at position -2, the position becomes 4, and length 5 reaches past the end, so
    // the text is cut to "abcd".
    if (position < 0)
        position += text.size();
    if (position < 0 || position >= text.size() || length < 1)
        return;
    if (length >= text.size() - position)
        text.truncate(position);
    else
        text.remove(position, length);
}
