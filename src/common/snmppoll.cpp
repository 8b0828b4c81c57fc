/*
 * Splits the configured client arguments, turns the client's output bytes into text and pulls the
 * level word out of it. It also caps how much output is collected and bounds the client's timeout.
 */
#include "snmppoll.h"

#include <QLatin1StringView>

#include <limits>

namespace {
const QLatin1StringView RxLevel("RX level");
}

QStringList snmpArgumentList(const QString &arguments)
{
    // "a  b" gives "a", "", "b".
    return arguments.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString snmpOutputText(QByteArrayView output)
{
    const qsizetype nul = output.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? output : output.first(nul));
}

bool hasRxLevel(const QString &text)
{
    return text.contains(RxLevel);
}

QString rxLevelText(const QString &text)
{
    QString level = text;
    const qsizetype at = level.indexOf(RxLevel);
    // Everything before "RX level" goes, so a ":" earlier in the output is not taken.
    if (at > 0)
        level.remove(0, at);
    // Example: "x RX level: -63 dBm" becomes " -63 dBm", which is simplified and then cut at the
    // blank to "-63".
    const qsizetype colon = level.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        level.remove(0, colon + 1);
    level = level.simplified();
    const qsizetype blank = level.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        level.truncate(blank);
    return level;
}

void SnmpOutput::append(QByteArrayView bytes)
{
    const qsizetype room = limit - m_bytes.size();
    // Once the limit is reached, room is 0 or less and further bytes are dropped.
    if (room > 0)
        m_bytes.append(bytes.first(qMin(room, bytes.size())));
}

int snmpClientTimeout(int polling_rate, int least)
{
    // Twice a large rate must not wrap.
    const qint64 twice = 2 * qint64(polling_rate);
    // A rate of 1000 gives 2000, which is raised to 5000; a very large rate is capped at the int
    // maximum.
    return int(qBound(qint64(least), twice, qint64(std::numeric_limits<int>::max())));
}
