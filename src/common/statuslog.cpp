#include "statuslog.h"

#include "filewrite.h"

#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>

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
    stopPlaying();
    ++m_generation;
    m_device = device;
    m_buffer = QByteArray();
    m_part = QByteArray();
    m_pos = 0;
    m_end = !device;
    m_in_block = false;
    m_skipping = false;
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
    // Inside a block a marker may follow a "*" and must not be skipped here.
    if (m_busy || m_in_block)
        return false;
    // A marker at the start of a block closes an empty one.
    while (fill(1)) {
        if (!atMarker())
            return false;
        m_pos += LogEndOfData.size();
    }
    return true;
}

LogReader::Slice LogReader::nextSlice(const Part &part)
{
    if (m_busy)
        return Slice::More;
    if (atEnd())
        return Slice::None;
    m_in_block = true;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    m_part.clear();
    qsizetype pieces = 0; // in m_part, empty ones too
    qsizetype read = 0;
    bool ended = false;

    while (!ended && pieces < SlicePieces && read < SliceBytes) {
        if (m_skipping) {
            // An over-long piece is skipped to its end, never held whole.
            const qsizetype star = QByteArrayView(m_buffer).sliced(m_pos).indexOf('*');
            if (star < 0) {
                read += m_buffer.size() - m_pos;
                m_pos = m_buffer.size();
                if (fill(1))
                    continue;
            } else {
                read += star;
                m_pos += star;
                m_skipping = false;
            }
        } else {
            // The piece runs to the next "*" or to the end of the text.
            qsizetype length = -1;
            for (qsizetype searched = 0;;) {
                const QByteArrayView rest = QByteArrayView(m_buffer).sliced(m_pos);
                const qsizetype star = rest.indexOf('*', searched);
                if (star >= 0 || rest.size() > MaxPiece || !fill(rest.size() + 1)) {
                    length = star >= 0 ? star : rest.size();
                    break;
                }
                searched = rest.size();
            }
            if (length > MaxPiece) {
                m_skipping = true;
                continue;
            }
            // It begins the next slice.
            if (pieces > 0 && m_part.size() + 1 + length > MaxPiece)
                break;
            if (pieces > 0)
                m_part += '*';
            m_part += QByteArrayView(m_buffer).sliced(m_pos, length);
            ++pieces;
            read += length;
            m_pos += length;
        }

        // At a "*", or at the end of the text.
        if (!fill(1)) {
            ended = true;
        } else if (atMarker()) {
            m_pos += LogEndOfData.size();
            ended = true;
        } else {
            ++m_pos;
            ++read;
        }
    }

    if (ended) {
        m_in_block = false;
        m_skipping = false;
        stopPlaying();
    }
    if (pieces > 0) {
        const QString text = QString::fromLatin1(m_part);
        m_part.clear();
        const quint64 run = m_generation;
        part(text);
        // Closed or opened again inside: the block is over.
        if (m_generation != run)
            return Slice::Last;
    }
    return ended ? Slice::Last : Slice::More;
}

bool LogReader::nextBlock(const Part &part)
{
    if (m_busy || isPlaying())
        return true;
    const quint64 run = m_generation;
    Slice slice = nextSlice(part);
    if (slice == Slice::None)
        return false;
    while (slice == Slice::More && m_generation == run)
        slice = nextSlice(part);
    return true;
}

bool LogReader::playBlock(Part part)
{
    if (m_busy || isPlaying())
        return true;
    if (atEnd())
        return false;
    m_play = std::move(part);
    playSlice();
    return true;
}

void LogReader::playSlice()
{
    if (!m_play)
        return;
    // `part` may stop the playback, which lets go of m_play.
    const Part play = m_play;
    const quint64 run = m_generation;
    const Slice slice = nextSlice(play);
    if (slice != Slice::More || !m_play || m_generation != run)
        return;
    // Armed again only after the slice: a nested event loop inside `part`
    // plays nothing meanwhile.
    if (!m_slice_timer) {
        m_slice_timer = std::make_unique<QTimer>();
        m_slice_timer->setSingleShot(true);
        // A zero timer runs once the window system's events are handled.
        m_slice_timer->setInterval(0);
        QObject::connect(m_slice_timer.get(), &QTimer::timeout, [this] { playSlice(); });
    }
    m_slice_timer->start();
}

void LogReader::stopPlaying()
{
    m_play = nullptr;
    if (m_slice_timer)
        m_slice_timer->stop();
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
