#include "statuslog.h"

#include "filewrite.h"

#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>

#include <utility>

namespace {

const QLatin1StringView EndOfDataLine("\n\r***end of data***\n\r");

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

qsizetype trim_largest_held = 0;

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

void LogCutScanner::feed(QByteArrayView bytes)
{
    bytes = bytes.first(qsizetype(qMin<qint64>(bytes.size(), remaining())));
    if (bytes.isEmpty())
        return;
    const qint64 start = m_seen;
    m_seen += bytes.size();

    if (m_extending) {
        qsizetype end = 0;
        while (end < bytes.size() && isLineEnd(bytes.at(end)))
            ++end;
        m_cut = start + end;
        m_extending = end == bytes.size();
    }
    const qsizetype line_end = bytes.lastIndexOf('\n');
    if (line_end >= 0)
        m_last_line_end = start + line_end;

    // A marker may begin in the bytes fed before.
    QByteArray text = m_tail;
    text += bytes;
    const qint64 text_start = start - m_tail.size();
    const QByteArrayView marker(LogEndOfData.data(), LogEndOfData.size());
    for (;;) {
        const qsizetype at = text.indexOf(marker, qMax<qint64>(0, m_search_from - text_start));
        if (at < 0)
            break;
        qsizetype end = at + marker.size();
        m_search_from = text_start + end;
        while (end < text.size() && isLineEnd(text.at(end)))
            ++end;
        m_cut = text_start + end;
        m_extending = end == text.size();
    }
    m_tail = text.right(marker.size() - 1);
}

qsizetype logCutPoint(QByteArrayView head, qsizetype limit)
{
    LogCutScanner scanner(limit);
    scanner.feed(head);
    return qsizetype(scanner.cut());
}

qsizetype logTrimLargestHeld()
{
    return trim_largest_held;
}

void resetLogTrimLargestHeld()
{
    trim_largest_held = 0;
}

bool trimLogFile(const QString &path, qint64 limit, QString *error)
{
    const auto fail = [error](const QFileDevice &file) {
        if (error)
            *error = file.errorString();
        return false;
    };
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return fail(log);
    LogCutScanner scanner(limit);
    while (scanner.remaining() > 0) {
        const QByteArray block = log.read(qMin<qint64>(LogReadBlock, scanner.remaining()));
        trim_largest_held = qMax(trim_largest_held, block.size());
        if (block.isEmpty())
            break;
        scanner.feed(block);
    }
    if (log.error() != QFileDevice::NoError)
        return fail(log);

    QSaveFile trimmed(path);
    if (!trimmed.open(QIODevice::WriteOnly))
        return fail(trimmed);
    if (!log.seek(0)) {
        trimmed.cancelWriting();
        return fail(log);
    }
    for (qint64 left = scanner.cut(); left > 0;) {
        const QByteArray block = log.read(qMin<qint64>(LogReadBlock, left));
        trim_largest_held = qMax(trim_largest_held, block.size());
        if (block.isEmpty()) {
            trimmed.cancelWriting();
            return fail(log);
        }
        if (!write_all(trimmed, block, error)) {
            trimmed.cancelWriting();
            return false;
        }
        left -= block.size();
    }
    if (!trimmed.commit())
        return fail(trimmed);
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

LogReader::LogReader() = default;
LogReader::~LogReader() = default;

void LogReader::reset(QIODevice *device)
{
    ++m_generation;
    m_device = device;
    m_buffer = QByteArray();
    m_part = QByteArray();
    m_pos = 0;
    m_end = !device;
}

bool LogReader::open(const QString &path)
{
    close();
    auto file = std::make_unique<QFile>(path);
    // Text mode, as the log is written.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    m_file = std::move(file);
    reset(m_file.get());
    return true;
}

void LogReader::setDevice(QIODevice *device)
{
    close();
    reset(device);
}

void LogReader::close()
{
    reset(nullptr);
    m_file.reset();
}

// True when `bytes` bytes are there from the read position on. Reads a block
// at a time, dropping what has been handed on; the text ends at a NUL.
bool LogReader::fill(qsizetype bytes)
{
    while (m_buffer.size() - m_pos < bytes && !m_end) {
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + LogReadBlock);
        const qint64 got = m_device->read(m_buffer.data() + old, LogReadBlock);
        m_buffer.resize(old + qsizetype(qMax<qint64>(got, 0)));
        // Text mode drops carriage returns: a read may bring nothing before the end.
        if (got < 0 || (got == 0 && m_device->atEnd()))
            m_end = true;
        const qsizetype nul = QByteArrayView(m_buffer).sliced(old).indexOf('\0');
        if (nul >= 0) {
            m_buffer.resize(old + nul);
            m_end = true;
        }
        m_largest_held = qMax(m_largest_held, m_buffer.size() + m_part.size());
    }
    return m_buffer.size() - m_pos >= bytes;
}

bool LogReader::atMarker()
{
    const QByteArrayView marker(LogEndOfData.data(), LogEndOfData.size());
    fill(marker.size());
    return QByteArrayView(m_buffer).sliced(m_pos).startsWith(marker);
}

bool LogReader::atEnd()
{
    // A block is being handed on.
    if (m_busy)
        return false;
    // A marker at the start of a block closes an empty one.
    while (fill(1)) {
        if (!atMarker())
            return false;
        m_pos += LogEndOfData.size();
    }
    return true;
}

bool LogReader::nextBlock(const std::function<void(const QString &)> &part)
{
    if (m_busy)
        return true;
    if (atEnd())
        return false;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    const quint64 run = m_generation;
    m_part.clear();
    bool pieces = false; // m_part holds a piece, maybe an empty one

    for (;;) {
        // The piece runs to the next "*" or to the end of the text.
        qsizetype length = -1;
        bool too_long = false;
        for (qsizetype searched = 0;;) {
            const QByteArrayView rest = QByteArrayView(m_buffer).sliced(m_pos);
            const qsizetype star = rest.indexOf('*', searched);
            if (star >= 0 || rest.size() > MaxPiece || !fill(rest.size() + 1)) {
                length = star >= 0 ? star : rest.size();
                too_long = length > MaxPiece;
                break;
            }
            searched = rest.size();
        }

        if (too_long) {
            // Skipped to its end, never held whole.
            for (;;) {
                const qsizetype star = QByteArrayView(m_buffer).sliced(m_pos).indexOf('*');
                if (star >= 0) {
                    m_pos += star;
                    break;
                }
                m_pos = m_buffer.size();
                if (!fill(1))
                    break;
            }
        } else {
            if (pieces && m_part.size() + 1 + length > MaxPiece) {
                part(QString::fromLatin1(m_part));
                if (m_generation != run)
                    return true;
                m_part.clear();
                pieces = false;
            }
            if (pieces)
                m_part += '*';
            m_part += QByteArrayView(m_buffer).sliced(m_pos, length);
            pieces = true;
            m_pos += length;
        }

        // At a "*", or at the end of the text.
        if (!fill(1))
            break;
        if (atMarker()) {
            m_pos += LogEndOfData.size();
            break;
        }
        ++m_pos;
    }
    if (pieces) {
        const QString text = QString::fromLatin1(m_part);
        m_part.clear();
        part(text);
    }
    return true;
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
