#ifndef STATUSLOG_H
#define STATUSLOG_H

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFile;
class QIODevice;
class QTimer;

// The log of received status sentences and its playback. A record of the
// modem's "MGSMIA" closes a block; playback shows one block per step.

// Closes a block in the log; the demo cuts the log into blocks here.
inline constexpr QLatin1StringView LogEndOfData("***end of data***");

// The bytes Kestrova appends for one accepted sentence: time stamp, the
// sentence and a line feed, followed by the end-of-data marker after an
// "MGSMIA" record. Empty when the sentence is not recorded (only "GPTXT" and
// "GGA" sentences are).
QByteArray kestrovaLogRecord(const QDateTime &time, const QString &sentence);

// The bytes Pelzano appends for one accepted sentence: the sentence and a
// line feed, no time stamp, followed by the end-of-data marker after an
// "MGSMIA" record. Empty when the sentence is not recorded (only "GPTXT" and
// "GPGGA" sentences are).
QByteArray pelzanoLogRecord(const QString &sentence);

// Logs are read a bounded block at a time, never whole: the size limit
// allows a log of hundreds of megabytes.
inline constexpr qsizetype LogReadBlock = 64 * 1024;

// Finds where to cut a log so that at most `limit` bytes remain and no record
// is left half: the end of the last end-of-data marker (with the line ends
// right behind it) that fits, or, with no such marker, the last line end that
// fits, or else nothing. The log is fed in blocks of any size, from its start.
class LogCutScanner
{
public:
    explicit LogCutScanner(qint64 limit) : m_limit(qMax<qint64>(limit, 0)) {}

    // Bytes past the limit are not looked at.
    void feed(QByteArrayView bytes);
    qint64 remaining() const { return m_limit - m_seen; }
    qint64 cut() const { return m_cut >= 0 ? m_cut : m_last_line_end + 1; }

private:
    qint64 m_limit;
    qint64 m_seen = 0;
    qint64 m_cut = -1;
    qint64 m_last_line_end = -1;
    qint64 m_search_from = 0; // a marker is counted once, and never inside another
    bool m_extending = false; // the cut still follows the line ends behind a marker
    QByteArray m_tail;        // the last bytes fed, where a marker may begin
};

// How many bytes of a log beginning with `head` to keep (LogCutScanner).
qsizetype logCutPoint(QByteArrayView head, qsizetype limit);

// Cuts the log file at `path` to its beginning of at most `limit` bytes
// (see logCutPoint). The rest is written to a temporary file that replaces
// the log, so a failure leaves the old log whole. Returns false and sets
// `error` when that fails.
bool trimLogFile(const QString &path, qint64 limit, QString *error = nullptr);

// Appends `record` to the log at `path`, whole or not at all: it is written
// in one call, and a short write (a full disk) cuts the file back to where
// the record began. A log larger than `limit` bytes is first trimmed to
// limit / 2 bytes (trimLogFile). An empty record only opens (so creates)
// and trims the log. Returns false and sets `error` when that fails.
bool appendLogRecord(const QString &path, QByteArrayView record, qint64 limit,
                     QString *error = nullptr);

// Plays a log back one block at a time without reading it whole: the text
// up to its first NUL (Latin-1), cut into blocks at the end-of-data markers,
// empty blocks skipped. A block is handed on in parts made of whole pieces
// (the text between two "*"), so that cutting each part at "*" gives the
// pieces of the whole block in order. A piece longer than MaxPiece cannot be
// a recorded sentence and is skipped.
//
// A block may be as large as the log (one that holds no marker), so it is
// played in slices: a part of at most SlicePieces pieces, read from at most
// about SliceBytes bytes of the log. Where the slices fall depends on the
// text alone.
class LogReader
{
public:
    static constexpr qsizetype MaxPiece = LogReadBlock;
    static constexpr qsizetype SlicePieces = 256;
    static constexpr qsizetype SliceBytes = LogReadBlock;

    using Part = std::function<void(const QString &part)>;

    LogReader();
    ~LogReader();
    LogReader(const LogReader &) = delete;
    LogReader &operator=(const LogReader &) = delete;

    // Reads the file at `path` from its start, in text mode as it was
    // written. False when it cannot be opened.
    bool open(const QString &path);
    // Reads `device` (open, not owned) from where it stands.
    void setDevice(QIODevice *device);
    void close();

    // No further block, and none being handed on. Only markers are read
    // ahead.
    bool atEnd();
    // Hands the next block to `part`, in one part or more. False when there is
    // none. A call from inside `part`, or while a block is being played, does
    // nothing; closing or opening the reader there ends the block.
    bool nextBlock(const Part &part);

    // Plays the next block (or the rest of one that was stopped): its first
    // slice at once, then one slice per turn of the event loop, so that the
    // loop never waits for a whole block. False when there is none. A call
    // while a block is being played does nothing.
    bool playBlock(Part part);
    bool isPlaying() const { return bool(m_play); }
    // No slice is handed on after this; the rest of the block waits for the
    // next playBlock. Closing or opening the reader ends it for good.
    void stopPlaying();

    // The most bytes of the log this reader has held at once.
    qsizetype largestHeld() const { return m_largest_held; }

private:
    enum class Slice
    {
        None, // no block left
        More, // the block goes on
        Last, // the block is over
    };

    void reset(QIODevice *device);
    bool fill(qsizetype bytes);
    bool atMarker();
    // Hands one slice of the block to `part`, starting the next block when
    // none is under way.
    Slice nextSlice(const Part &part);
    void playSlice();

    std::unique_ptr<QFile> m_file;
    QIODevice *m_device = nullptr;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_end = false;      // nothing more comes from the device
    bool m_in_block = false; // a block is under way: the read position is inside it
    bool m_skipping = false; // inside a piece too long to keep
    QByteArray m_part;
    quint64 m_generation = 0;
    bool m_busy = false;
    qsizetype m_largest_held = 0;
    Part m_play;
    std::unique_ptr<QTimer> m_slice_timer;
};

// Test seam: the most bytes of a log that trimLogFile held at once since the
// last reset.
qsizetype logTrimLargestHeld();
void resetLogTrimLargestHeld();

// What one block feeds to the continuation queue, in order: the block split
// at every "*", each piece cut before its first "$" (a piece without "$"
// stays whole). The checksum digits and the next line's time stamp fall
// away that way.
QStringList logBlockPieces(const QString &block);

#endif
