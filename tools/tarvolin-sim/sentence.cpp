/*
 * Builds the text the simulator writes: NMEA checksums and complete sentences, resolution of
 * backslash escapes, and line-by-line reading of option files whose lines go to a caller's parser.
 */
#include "sentence.h"

#include <QFile>

namespace TarvolinSim {

QByteArray nmeaChecksum(const QByteArray &text)
{
    const qsizetype start = text.indexOf('$');
    quint8 sum = 0;
    if (start >= 0) {
        // The sum stops at the first * so text that already holds a checksum sums the same.
        // Example: $AB gives 0x41 XOR 0x42 = 0x03, written 03; text without $ gives 00.
        for (qsizetype i = start + 1; i < text.size() && text.at(i) != '*'; ++i) {
            if (text.at(i) != '$')
                sum ^= quint8(text.at(i));
        }
    }
    return QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
}

QByteArray makeSentence(const QByteArray &text)
{
    return text + '*' + nmeaChecksum(text) + "\r\n";
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray unescapeBytes(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // A backslash as the last byte forms no escape and is copied as it is.
        if (c != '\\' || i + 1 >= text.size()) {
            out.append(c);
            continue;
        }
        const char e = text.at(i + 1);
        switch (e) {
        case 'r':
            out.append('\r');
            ++i;
            break;
        case 'n':
            out.append('\n');
            ++i;
            break;
        case 't':
            out.append('\t');
            ++i;
            break;
        case '0':
            out.append('\0');
            ++i;
            break;
        case '\\':
            out.append('\\');
            ++i;
            break;
        case 'x': {
            // Both hex digits must exist and be valid; otherwise only the backslash is copied here
            // and the x and digits follow unchanged in later iterations.
            const int hi = i + 2 < text.size() ? hexValue(text.at(i + 2)) : -1;
            const int lo = i + 3 < text.size() ? hexValue(text.at(i + 3)) : -1;
            if (hi < 0 || lo < 0) {
                out.append(c);
                break;
            }
            out.append(char(hi * 16 + lo));
            i += 3;
            break;
        }
        default:
            out.append(c);
            break;
        }
    }
    return out;
}

bool readOptionFile(const QString &fileName, const QString &expected, QString *error,
                    const std::function<bool(const QByteArray &line)> &take)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = fileName + QLatin1String(": ") + file.errorString();
        return false;
    }
    // Skipped lines are counted too, so an error names the line as an editor shows it.
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // Only a # in the first column marks a comment here.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        if (!take(line)) {
            *error =
                QStringLiteral("%1:%2: expected %3").arg(fileName).arg(lineNumber).arg(expected);
            return false;
        }
    }
    return true;
}

} // namespace TarvolinSim
