#include "statuslog.h"

#include "filewrite.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QLatin1StringView EndOfDataLine("\n\r***end of data***\n\r");

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

QByteArray kestrovaLogRecord(const QDateTime &time, const QString &sentence)
{
    if (!sentence.contains(QLatin1StringView("GPTXT")) &&
        !sentence.contains(QLatin1StringView("GGA")))
        return {};
    QString line =
        time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss ")) + sentence + QLatin1Char('\n');
    if (line.contains(QLatin1StringView("MGSMIA")))
        line += EndOfDataLine;
    return line.toLatin1();
}

QByteArray pelzanoLogRecord(const QString &sentence)
{
    if (!sentence.contains(QLatin1StringView("GPTXT")) &&
        !sentence.contains(QLatin1StringView("GPGGA")))
        return {};
    QString line = sentence + QLatin1Char('\n');
    if (line.contains(QLatin1StringView("MGSMIA")))
        line += EndOfDataLine;
    return line.toLatin1();
}

qsizetype logCutPoint(QByteArrayView head, qsizetype limit)
{
    if (limit <= 0)
        return 0;
    const QByteArrayView part = head.first(qMin(head.size(), limit));
    const QByteArrayView marker(LogEndOfData.data(), LogEndOfData.size());

    qsizetype cut = -1;
    qsizetype from = 0;
    for (qsizetype at = part.indexOf(marker, from); at >= 0; at = part.indexOf(marker, from)) {
        qsizetype end = at + marker.size();
        while (end < part.size() && isLineEnd(part.at(end)))
            ++end;
        cut = end;
        from = at + marker.size();
    }
    if (cut >= 0)
        return cut;
    // A log without markers (or none that fits) still loses no line half.
    return part.lastIndexOf('\n') + 1;
}

bool trimLogFile(const QString &path, qint64 limit, QString *error)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly)) {
        if (error)
            *error = log.errorString();
        return false;
    }
    const QByteArray head = log.read(qMax<qint64>(limit, 0));
    if (log.error() != QFileDevice::NoError) {
        if (error)
            *error = log.errorString();
        return false;
    }
    log.close();

    QSaveFile trimmed(path);
    if (!trimmed.open(QIODevice::WriteOnly)) {
        if (error)
            *error = trimmed.errorString();
        return false;
    }
    const qsizetype keep = logCutPoint(head, limit);
    if (!write_all(trimmed, QByteArrayView(head).first(keep), error)) {
        trimmed.cancelWriting();
        return false;
    }
    if (!trimmed.commit()) {
        if (error)
            *error = trimmed.errorString();
        return false;
    }
    return true;
}

bool appendLogRecord(const QString &path, QByteArrayView record, qint64 limit, QString *error)
{
    // Unbuffered: the record goes to the file in one write, not in pieces.
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
    QFile log(path);
    if (!log.open(mode)) {
        if (error)
            *error = log.errorString();
        return false;
    }
    if (log.size() > limit) {
        // The oldest records stay; the trimmed file replaces the log whole.
        log.close();
        if (!trimLogFile(path, limit / 2, error))
            return false;
        if (!log.open(mode)) {
            if (error)
                *error = log.errorString();
            return false;
        }
    }
    if (record.isEmpty())
        return true;
    const qint64 start = log.size();
    if (write_all(log, record, error))
        return true;
    // Never half a record: playback would glue its rest to the next one.
    log.resize(start);
    return false;
}

QStringList logBlocks(QByteArrayView content)
{
    const qsizetype nul = content.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? content : content.first(nul));
    return text.split(LogEndOfData, Qt::SkipEmptyParts);
}

QStringList logBlockPieces(const QString &block)
{
    QStringList pieces = block.split(QLatin1Char('*'));
    for (QString &piece : pieces) {
        const qsizetype start = piece.indexOf(QLatin1Char('$'));
        if (start > 0)
            piece.remove(0, start);
    }
    return pieces;
}
