#ifndef STATUSLOG_H
#define STATUSLOG_H

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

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

// How many bytes of a log beginning with `head` to keep so that at most
// `limit` bytes remain and no record is left half: the end of the last
// end-of-data marker (with the line ends right behind it) that fits, or,
// with no such marker, the last line end that fits, or else nothing.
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

// The playback blocks of a log file's content: the text up to the first NUL
// (Latin-1), split at the end-of-data markers, empty pieces dropped.
QStringList logBlocks(QByteArrayView content);

// What one block feeds to the continuation queue, in order: the block split
// at every "*", each piece cut before its first "$" (a piece without "$"
// stays whole). The checksum digits and the next line's time stamp fall
// away that way.
QStringList logBlockPieces(const QString &block);

#endif
