/*
 * Tests, without widgets, the log helpers, the log reader and the SNMP poll helpers. These cover
 * how one sentence becomes a stamped log record, and where a log may be cut: `logCutPoint` on the
 * whole text must agree with a `LogCutScanner` fed in chunks of any size. They also cover trimming
 * a log file and splitting a log into blocks at the end-of-data marker with `LogReader`, both in
 * one call and played in slices across event-loop turns. Several tests bound `largestHeld()` so
 * that memory stays a few read blocks however large the log. The SNMP checks cover argument
 * splitting, RX level extraction, a size-capped output buffer and the client timeout.
 */
#include "snmppoll.h"
#include "statuslog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <limits>

// The widget-free part of the log, the demo playback and the SNMP poll.
class TestStatusLog : public QObject
{
    Q_OBJECT

private slots:
    // Each `_data` slot fills the rows that QtTest runs its matching slot once for.
    void record_line_data();
    void record_line();
    void cut_point_data();
    void cut_point();
    void trim_keeps_the_beginning_through_a_new_file();
    void trim_reads_the_log_in_blocks();
    void trim_failure_leaves_the_log();
    void blocks_data();
    void blocks();
    void blocks_of_a_large_log_data();
    void blocks_of_a_large_log();
    void block_pieces_reach_the_queue_as_sentences();
    void next_block_inside_a_part_does_nothing();
    void reader_closed_inside_a_part_ends_the_block_data();
    void reader_closed_inside_a_part_ends_the_block();
    void played_block_comes_in_slices_data();
    void played_block_comes_in_slices();
    void stopped_playback_hands_on_nothing_more_data();
    void stopped_playback_hands_on_nothing_more();
    void snmp_arguments_data();
    void snmp_arguments();
    void rx_level_data();
    void rx_level();
    void snmp_output_is_bounded();
    void snmp_client_timeout_data();
    void snmp_client_timeout();
};

void TestStatusLog::record_line_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QByteArray>("bytes");
    // The stamp is the test time 2024-03-05 07:08:09 in day.month.year form, followed by a blank,
    // the sentence unchanged and a line end.
    const QByteArray stamp = "05.03.2024 07:08:09 ";
    QTest::newRow("GGA") << "$GPGGA,070809.00,5231.1,N,01323.4,E,1,08*5b"
                         << stamp + "$GPGGA,070809.00,5231.1,N,01323.4,E,1,08*5b\n";
    QTest::newRow("GPTXT") << "$GPTXT,01,01,02,MGSTA,-67,REGISTERED*3c"
                           << stamp + "$GPTXT,01,01,02,MGSTA,-67,REGISTERED*3c\n";
    // An MGSMIA sentence closes a block: after its line end come a bare line end, a carriage
    // return, the end-of-data marker and "\n\r". The cut and block tests rely on this framing.
    QTest::newRow("MGSMIA closes a block")
        << "$GPTXT,01,01,02,MGSMIA,1,2*11"
        << stamp + "$GPTXT,01,01,02,MGSMIA,1,2*11\n\n\r***end of data***\n\r";
    // A VTG sentence gives empty bytes, so nothing reaches the log for it.
    QTest::newRow("VTG is not kept") << "$GPVTG,54.7,T,,M,005.5,N,010.2,K*48" << QByteArray();
    // The record is encoded as Latin-1, so Ü becomes the single byte 0xDC. The literal is split
    // after `\xdc` because otherwise the hex escape would also swallow the following 'b'.
    QTest::newRow("Latin-1") << QString::fromUtf8("$GPTXT,SHELL,Überlauf*00")
                             << stamp + "$GPTXT,SHELL,\xdc"
                                        "berlauf*00\n";
}

void TestStatusLog::record_line()
{
    QFETCH(QString, sentence);
    QFETCH(QByteArray, bytes);
    const QDateTime time(QDate(2024, 3, 5), QTime(7, 8, 9));
    QCOMPARE(kestrovaLogRecord(time, sentence), bytes);
}

void TestStatusLog::cut_point_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("kept");

    // Counted: 5 + 5 + 1 for the lines, 1 for the carriage return, 17 for the marker and 2 for its
    // "\n\r". So `a + b` spans 62 bytes and the open tail adds 10 more.
    const QByteArray a = "d a1\nd a2\n\n\r***end of data***\n\r"; // 31 bytes
    const QByteArray b = "d b1\nd b2\n\n\r***end of data***\n\r";
    const QByteArray open = "d c1\nd c2\n";
    const QByteArray log = a + b + open;
    // With a limit of 62 the second block's trailing "\n\r" is inside, so both blocks are kept
    // exactly.
    QTest::newRow("limit ends right after a marker") << log << 62 << a + b;
    // At 61 the marker's final "\r" falls outside, and the cut lands after the marker's "\n". That
    // gives 31 + 30 bytes.
    QTest::newRow("marker's line end cut") << log << 61 << a + b.left(30);
    // The second marker ends at byte 60, so at 59 it is incomplete. Then the cut falls back to the
    // end of the first block, not to the last whole line of the second.
    QTest::newRow("marker not whole: the one before") << log << 59 << a;
    // Before any complete marker, the cut keeps only whole lines: 11 bytes. The "\r" and the
    // partial marker are dropped.
    QTest::newRow("only lines before the first marker")
        << log << 20 << QByteArray("d a1\nd a2\n\n");
    // Without a marker the last line end inside the limit decides. Line ends sit at bytes 4, 9 and
    // 14, so the cut is 15.
    QTest::newRow("no marker: last whole line") << open + open << 17 << open + "d c1\n";
    QTest::newRow("no line end at all") << QByteArray("no line end yet") << 10 << QByteArray();
    // Lines after the last marker are an unfinished block.
    QTest::newRow("limit beyond the log") << log << 1000 << a + b;
    // With "\r\n" line ends, the block still ends after the marker's trailing "\r", 28 bytes in,
    // below the limit of 30.
    QTest::newRow("text-mode line ends")
        << QByteArray("d a\r\n\r\n\r***end of data***\r\n\rd b\r\n") << 30
        << QByteArray("d a\r\n\r\n\r***end of data***\r\n\r");
    // A zero limit keeps nothing, even though the log starts with whole lines.
    QTest::newRow("zero") << log << 0 << QByteArray();
}

void TestStatusLog::cut_point()
{
    QFETCH(QByteArray, log);
    QFETCH(int, limit);
    QFETCH(QByteArray, kept);
    const qsizetype cut = logCutPoint(log, limit);
    // Whatever the input, the cut never passes the limit.
    QVERIFY(cut <= limit);
    QCOMPARE(log.left(cut), kept);
    // The same however the log is read.
    for (qsizetype block = 1; block <= 20; ++block) {
        LogCutScanner scanner(limit);
        for (qsizetype at = 0; at < log.size(); at += block)
            scanner.feed(QByteArrayView(log).sliced(at, qMin(block, log.size() - at)));
        QCOMPARE(scanner.cut(), cut);
    }
}

void TestStatusLog::trim_keeps_the_beginning_through_a_new_file()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kestrova_log.txt");
    const QByteArray block = "01.01.2024 00:00:00 $GPTXT,MGSMIA*00\n\n\r***end of data***\n\r";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(block + block + block);
    file.close();

    QString error;
    // The limit is two blocks plus 5 bytes, so the third block does not fit and exactly the first
    // two remain.
    QVERIFY(trimLogFile(path, block.size() * 2 + 5, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), block + block);
    // Nothing of the temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Kestrova_log.txt"});
}

// A log as large as the size limit allows is never read whole.
void TestStatusLog::trim_reads_the_log_in_blocks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kestrova_log.txt");
    // One block is about 950 bytes, and the loop repeats it until the log exceeds 40 read blocks.
    const QByteArray block = "01.01.2024 00:00:00 $GPTXT,MGSMIA," + QByteArray(900, 'x') +
                             "*00\n\n\r***end of data***\n\r";
    QByteArray log;
    while (log.size() < 40 * LogReadBlock)
        log += block;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(log), log.size());
    file.close();

    const qint64 limit = log.size() / 2;
    // Clears the recorded peak so that the check below measures only this trim.
    resetLogTrimLargestHeld();
    QString error;
    QVERIFY(trimLogFile(path, limit, &error));
    // However large the log, trimming never holds more than one read block at a time.
    QVERIFY2(logTrimLargestHeld() <= LogReadBlock, QByteArray::number(logTrimLargestHeld()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), log.left(logCutPoint(log, limit)));
    // The kept part falls short of the limit by less than one block, since the cut backs up at
    // most to the previous marker.
    QVERIFY(file.size() > limit - block.size());
}

void TestStatusLog::trim_failure_leaves_the_log()
{
    QTemporaryDir dir;
    QString error;
    // A missing log fails and reports a message through `error`.
    QVERIFY(!trimLogFile(dir.filePath("missing.txt"), 100, &error));
    QVERIFY(!error.isEmpty());
    // A directory in place of the log can be neither read nor replaced.
    QVERIFY(QDir(dir.path()).mkdir("Kestrova_log.txt"));
    QVERIFY(!trimLogFile(dir.filePath("Kestrova_log.txt"), 100, &error));
    // After the failed trim the directory is still in place.
    QVERIFY(QFileInfo(dir.filePath("Kestrova_log.txt")).isDir());
}

void TestStatusLog::blocks_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("blocks");
    // Splitting happens only at the marker itself. The "\n\r" on either side of it stays with the
    // neighbouring blocks, and the unfinished tail is still handed on as a block.
    QTest::newRow("two blocks and an open one")
        << QByteArray("l1\n\n\r***end of data***\n\rl2\n\n\r***end of data***\n\rl3\n")
        << QStringList{"l1\n\n\r", "\n\rl2\n\n\r", "\n\rl3\n"};
    QTest::newRow("no marker: one block") << QByteArray("l1\nl2\n") << QStringList{"l1\nl2\n"};
    // Empty input and adjacent markers give no block at all: empty blocks are skipped.
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("only markers") << QByteArray("***end of data******end of data***")
                                  << QStringList{};
    QTest::newRow("line ends between markers are a block")
        << QByteArray("***end of data***\n\r***end of data***") << QStringList{"\n\r"};
    // The explicit length 23 keeps the NUL inside the array. Reading stops at the NUL, so neither
    // the marker nor "l2" behind it is seen.
    QTest::newRow("cut at NUL") << QByteArray("l1\n\0***end of data***l2", 23)
                                << QStringList{"l1\n"};
    const QByteArray marker = "***end of data***";
    const QByteArray before(LogReadBlock - 5, 'a');
    // The marker starts 5 bytes before the end of the first read block, so it straddles two reads
    // and must still be found.
    QTest::newRow("marker across two read blocks")
        << before + marker + "b" << QStringList{QString::fromLatin1(before), "b"};
    // The marker is matched at the first star that begins it. The extra star before it stays in
    // the block and becomes an empty trailing piece.
    QTest::newRow("stars next to a marker")
        << QByteArray("a*b****end of data***") << QStringList{"a*b*"};
    // After one marker is taken, the overlapping "end of data***" that follows is not read as a
    // second marker.
    QTest::newRow("a marker inside another counts once")
        << QByteArray("a***end of data***end of data***b") << QStringList{"a", "end of data***b"};
    // Longer than any recorded sentence: such a piece is skipped.
    QTest::newRow("over-long piece skipped")
        << "x*" + QByteArray(LogReader::MaxPiece + 1, 'y') + "*z" + marker + "w"
        << QStringList{"x*z", "w"};
    QTest::newRow("over-long piece at the end of a block")
        << "x*" + QByteArray(LogReader::MaxPiece + 1, 'y') + marker + "w" << QStringList{"x", "w"};
    // A piece of exactly `MaxPiece` characters is the longest one kept.
    QTest::newRow("longest piece kept") << "x*" + QByteArray(LogReader::MaxPiece, 'y')
                                        << QStringList{"x*" + QString(LogReader::MaxPiece, u'y')};
}

namespace {

// Every block of `content` as the reader hands it on, its parts joined
// again, and the parts of each block.
QList<QStringList> read_blocks(const QByteArray &content, qsizetype *largest = nullptr)
{
    // The log is served from memory through a `QBuffer`, so the reader works on a plain
    // `QIODevice`.
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    LogReader reader;
    reader.setDevice(&buffer);
    QList<QStringList> blocks;
    // Collects blocks until the reader reports its end or `nextBlock` returns false.
    while (!reader.atEnd()) {
        QStringList parts;
        if (!reader.nextBlock([&parts](const QString &part) { parts << part; }))
            break;
        blocks << parts;
    }
    // Nothing more once at the end.
    if (reader.nextBlock([](const QString &) { QFAIL("no block expected"); }))
        blocks << QStringList{"a block after the end"};
    // The peak memory is passed out only when the caller asked for it.
    if (largest)
        *largest = reader.largestHeld();
    return blocks;
}

QStringList joined(const QList<QStringList> &blocks)
{
    // Parts are cut at a star, which they drop, so joining them with '*' restores the block text
    // for comparison.
    QStringList whole;
    for (const QStringList &parts : blocks)
        whole << parts.join(QLatin1Char('*'));
    return whole;
}

} // namespace

void TestStatusLog::blocks()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, blocks);
    QCOMPARE(joined(read_blocks(content)), blocks);
}

void TestStatusLog::blocks_of_a_large_log_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each record holds one star, so every record adds one piece and the blocks carry many pieces.
    const QByteArray record = "01.01.2024 10:00:00 $GPTXT,01,01,02,MGSTA,-67,x*11\n";
    const QByteArray block = record + record + record + "\n***end of data***\n";
    // Repeated to about 40 read blocks, many times what the reader may hold.
    QTest::newRow("many blocks") << block.repeated(40 * LogReadBlock / block.size());
    QTest::newRow("no marker: one block") << record.repeated(40 * LogReadBlock / record.size());
}

// Many times larger than what the reader holds: the same blocks as if the
// log were split whole, each handed on in parts of whole pieces.
void TestStatusLog::blocks_of_a_large_log()
{
    QFETCH(QByteArray, content);
    qsizetype largest = 0;
    const QList<QStringList> blocks = read_blocks(content, &largest);
    // The reader keeps at most three read blocks buffered, whatever the log's size.
    QVERIFY2(largest <= 3 * LogReadBlock, QByteArray::number(largest));
    // Splitting the whole text at the marker, with empty pieces skipped, is the reference the
    // streamed reading must match.
    QCOMPARE(joined(blocks), QString::fromLatin1(content).split(LogEndOfData, Qt::SkipEmptyParts));
    for (const QStringList &parts : blocks) {
        for (const QString &part : parts) {
            QVERIFY(part.size() <= LogReader::MaxPiece);
            // Each part holds fewer than `SlicePieces` pieces, which bounds the work per call.
            QVERIFY(part.count(QLatin1Char('*')) < LogReader::SlicePieces);
        }
    }
}

void TestStatusLog::block_pieces_reach_the_queue_as_sentences()
{
    // A block of three records as the log holds it.
    const QString block = QStringLiteral("\n\r01.01.2024 10:00:00 $GPGGA,1,2*4a\n"
                                         "01.01.2024 10:00:01 $GPTXT,01,01,02,MGSTA,-67*11\n"
                                         "01.01.2024 10:00:02 $GPTXT,01,01,02,MGSMIA,x*22\n\n\r");
    // Each piece starts at its '$': the leading "\n\r", the checksum, the line end and the next
    // stamp before it are dropped. The tail after the last star has no '$' and stays whole.
    QCOMPARE(logBlockPieces(block), QStringList({"$GPGGA,1,2", "$GPTXT,01,01,02,MGSTA,-67",
                                                 "$GPTXT,01,01,02,MGSMIA,x", "22\n\n\r"}));
    // A "*" inside a record yields an empty piece, kept.
    QCOMPARE(logBlockPieces(QStringLiteral("$A**1")), QStringList({"$A", "", "1"}));
}

namespace {

// A block of three pieces that do not fit into one part, then a block "w".
QByteArray long_block()
{
    // Each piece fits under `MaxPiece`, but two together exceed it. That forces three parts for
    // the first block.
    const QByteArray piece(LogReader::MaxPiece - 10, 'a');
    return piece + '*' + piece + '*' + piece + "***end of data***w";
}

} // namespace

// The reader is busy with the block: a nested call neither hands on anything
// nor moves on, and the block goes on whole.
void TestStatusLog::next_block_inside_a_part_does_nothing()
{
    QBuffer buffer;
    buffer.setData(long_block());
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LogReader reader;
    reader.setDevice(&buffer);
    QStringList parts;
    QStringList nested;
    bool nested_result = false;
    // The nested call happens while the first of three parts is being handed on.
    QVERIFY(reader.nextBlock([&](const QString &part) {
        parts << part;
        if (parts.size() == 1)
            nested_result = reader.nextBlock([&nested](const QString &p) { nested << p; });
    }));
    // The nested call still returns true, yet calls nothing and does not advance the reader.
    QVERIFY(nested_result);
    QVERIFY(nested.isEmpty());
    // The outer call goes on to deliver all three parts of the block.
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.join(QLatin1Char('*')),
             QString::fromLatin1(long_block()).section(LogEndOfData, 0, 0));
    parts.clear();
    // The following call hands on the block after the marker, and the log then ends.
    QVERIFY(reader.nextBlock([&parts](const QString &part) { parts << part; }));
    QCOMPARE(parts, QStringList{"w"});
    QVERIFY(reader.atEnd());
}

void TestStatusLog::reader_closed_inside_a_part_ends_the_block_data()
{
    QTest::addColumn<bool>("another");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("closed") << false << QStringList{};
    QTest::newRow("another log opened") << true << QStringList{"v"};
}

// Closing the reader, or giving it another log, from inside `part` ends the
// block at once: no further part of it, nothing of the old log after.
void TestStatusLog::reader_closed_inside_a_part_ends_the_block()
{
    QFETCH(bool, another);
    QFETCH(QStringList, after);
    QBuffer buffer;
    buffer.setData(long_block());
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QBuffer other;
    other.setData("v");
    QVERIFY(other.open(QIODevice::ReadOnly));
    LogReader reader;
    reader.setDevice(&buffer);
    QStringList parts;
    QVERIFY(reader.nextBlock([&](const QString &part) {
        parts << part;
        // Replacing the device or closing the reader happens from inside the first part's
        // callback.
        if (another)
            reader.setDevice(&other);
        else
            reader.close();
    }));
    // Only the part in progress was handed on. The other two parts of the old log's block are
    // dropped.
    QCOMPARE(parts.size(), 1);
    QStringList blocks;
    // What remains readable: nothing after a close, and the new device's single block "v" after a
    // replacement.
    while (!reader.atEnd()) {
        QVERIFY(reader.nextBlock([&blocks](const QString &part) { blocks << part; }));
    }
    QCOMPARE(blocks, after);
    QVERIFY(reader.atEnd());
}

namespace {

// A device that sends no "MGSMIA": its recording holds no marker.
QByteArray unmarked_log(int records)
{
    QByteArray log;
    // Each record carries a star before its checksum, so every record adds one piece.
    for (int n = 0; n < records; ++n)
        log += "01.01.2024 10:00:00 $GPTXT,01,01,02,MGSTC,state-" + QByteArray::number(n) + "*11\n";
    return log;
}

// The first block of `content` as its pieces give it: the text before the
// first marker, its over-long pieces left out.
QString first_block(const QByteArray &content)
{
    // Takes the text before the first marker, splits it at stars and drops over-long pieces. That
    // is the result a played block should yield.
    QStringList pieces = QString::fromLatin1(content)
                             .split(LogEndOfData, Qt::SkipEmptyParts)
                             .value(0)
                             .split(QLatin1Char('*'));
    pieces.removeIf([](const QString &piece) { return piece.size() > LogReader::MaxPiece; });
    return pieces.join(QLatin1Char('*'));
}

} // namespace

void TestStatusLog::played_block_comes_in_slices_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("after");
    const QByteArray rest = "***end of data***w";
    // About 20 slices' worth of pieces in one block, with no marker and therefore nothing after
    // it.
    QTest::newRow("no marker: one large block")
        << unmarked_log(20 * LogReader::SlicePieces) << QStringList{};
    // Only stars, so the block is made of empty pieces that must still be counted and sliced.
    QTest::newRow("empty pieces") << QByteArray(20 * LogReader::SlicePieces, '*') + "a" + rest
                                  << QStringList{"w"};
    // The last slice is cut right before the marker's own stars.
    QTest::newRow("a slice ends at a marker")
        << QByteArray("a*").repeated(4 * LogReader::SlicePieces) + rest << QStringList{"w"};
    // Six over-long pieces, each skipped without ever being handed on whole.
    QTest::newRow("over-long pieces skipped a slice at a time")
        << ("x*" + QByteArray(LogReader::MaxPiece + 1, 'y') + '*').repeated(6) + "z" + rest
        << QStringList{"w"};
    // A single starless piece of 40 read blocks is dropped entirely, so the block yields no parts
    // and "w" follows.
    QTest::newRow("nothing but an over-long piece")
        << QByteArray(40 * LogReadBlock, 'y') + rest << QStringList{"w"};
}

// However large a block, the event loop gets a turn after each slice. The
// slices' parts, joined, are the block, and the next block follows it.
void TestStatusLog::played_block_comes_in_slices()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, after);
    QBuffer buffer;
    buffer.setData(content);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LogReader reader;
    reader.setDevice(&buffer);

    QStringList parts;
    qsizetype parts_at_turn = -1;
    bool playing_at_turn = false;
    // A zero timer fires at the first event-loop turn. It records how far playback had got then
    // and whether it was still running.
    QTimer::singleShot(0, this, [&] {
        parts_at_turn = parts.size();
        playing_at_turn = reader.isPlaying();
    });
    // `playBlock` returns at once after handing on at most one part. The rest follows on later
    // turns.
    QVERIFY(reader.playBlock([&parts](const QString &part) { parts << part; }));
    QVERIFY(parts.size() <= 1);
    QVERIFY(reader.isPlaying());
    QVERIFY(!reader.atEnd());
    // Another tick meanwhile starts nothing of its own.
    QVERIFY(reader.playBlock([](const QString &) { QFAIL("a second block at once"); }));
    QVERIFY(reader.nextBlock([](const QString &) { QFAIL("a second block at once"); }));

    // `QTRY_VERIFY` spins the event loop, which drives the remaining slices.
    QTRY_VERIFY(!reader.isPlaying());
    QVERIFY(playing_at_turn);
    // Fewer parts had arrived at the first turn than in the end, so parts kept coming across
    // turns. `qMax` keeps the check true for a block that yields no parts.
    QVERIFY(parts_at_turn < qMax<qsizetype>(parts.size(), 1));
    QCOMPARE(parts.join(QLatin1Char('*')), first_block(content));
    for (const QString &part : parts) {
        QVERIFY(part.size() <= LogReader::MaxPiece);
        QVERIFY(part.count(QLatin1Char('*')) < LogReader::SlicePieces);
    }
    QVERIFY2(reader.largestHeld() <= 3 * LogReadBlock, QByteArray::number(reader.largestHeld()));

    QStringList next;
    // Drains whatever blocks follow until `nextBlock` returns false.
    while (reader.nextBlock([&next](const QString &part) { next << part; })) {
    }
    QCOMPARE(next, after);
}

void TestStatusLog::stopped_playback_hands_on_nothing_more_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QStringList>("after");
    // After a stop the block can be resumed, so "w" still follows. A close leaves nothing, and a
    // new device gives only its "v".
    QTest::newRow("stopped") << "stop" << false << QStringList{"w"};
    QTest::newRow("stopped inside a part") << "stop" << true << QStringList{"w"};
    QTest::newRow("closed") << "close" << false << QStringList{};
    QTest::newRow("another log") << "other" << false << QStringList{"v"};
}

// Stopped between two slices (or in one), the reader hands on nothing more
// on its own. A stopped block goes on where it stopped when played again;
// a closed or replaced log is over.
void TestStatusLog::stopped_playback_hands_on_nothing_more()
{
    QFETCH(QString, how);
    QFETCH(bool, inside);
    QFETCH(QStringList, after);
    // Large enough to need about 20 slices, so a stop comes well before the end.
    const QByteArray log = unmarked_log(20 * LogReader::SlicePieces);
    QBuffer buffer;
    buffer.setData(log + "***end of data***w");
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QBuffer other;
    other.setData("v");
    QVERIFY(other.open(QIODevice::ReadOnly));
    LogReader reader;
    reader.setDevice(&buffer);

    // The three ways to end playback: `stopPlaying`, `close`, or switching to another device.
    const auto stop = [&] {
        if (how == "stop")
            reader.stopPlaying();
        else if (how == "close")
            reader.close();
        else
            reader.setDevice(&other);
    };
    QStringList parts;
    bool stopped = false;
    const auto play = [&](const QString &part) {
        parts << part;
        // Stops during the second part when the row asks for it.
        if (inside && parts.size() == 2) {
            stop();
            stopped = true;
        }
    };
    if (!inside) {
        // Otherwise stops at the first event-loop turn, between two slices.
        QTimer::singleShot(0, this, [&] {
            stop();
            stopped = true;
        });
    }
    QVERIFY(reader.playBlock(play));
    QTRY_VERIFY(stopped);
    QVERIFY(!reader.isPlaying());
    const qsizetype played = parts.size();
    // Waiting 100 ms gives the event loop time to run any slice still scheduled. None may arrive.
    QTest::qWait(100);
    QCOMPARE(parts.size(), played);
    // Stopped early: fewer parts than the roughly 20 the whole block would give.
    QVERIFY(played < 20);

    QStringList rest;
    // A stopped block resumes here. After a close or a replacement the reader continues with
    // whatever log it has, if any.
    if (reader.playBlock([&rest](const QString &part) { rest << part; }))
        QTRY_VERIFY(!reader.isPlaying());
    while (reader.nextBlock([&rest](const QString &part) { rest << part; })) {
    }
    if (how == "stop") {
        // Nothing of the block is lost or played twice.
        QVERIFY(!rest.isEmpty());
        // The parts before and after the stop, minus the final "w", rejoin into exactly the
        // unmarked log. Nothing is repeated or skipped.
        QCOMPARE((parts + rest.mid(0, rest.size() - 1)).join(QLatin1Char('*')),
                 QString::fromLatin1(log));
        rest = rest.mid(rest.size() - 1);
    }
    QCOMPARE(rest, after);
}

void TestStatusLog::snmp_arguments_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("list");
    // Arguments are split at each single blank, with no further parsing.
    QTest::newRow("default form") << "-v 2c -c PLOVER 127.0.0.2 1.3.6.1"
                                  << QStringList{"-v",     "2c",        "-c",
                                                 "PLOVER", "127.0.0.2", "1.3.6.1"};
    // Two blanks in a row yield an empty argument between them.
    QTest::newRow("two blanks give an empty argument") << "-v  2c" << QStringList{"-v", "", "2c"};
    QTest::newRow("no shell quoting") << "-c 'a b'" << QStringList{"-c", "'a", "b'"};
}

void TestStatusLog::snmp_arguments()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, list);
    QCOMPARE(snmpArgumentList(arguments), list);
}

void TestStatusLog::rx_level_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("level");
    // The level is the first word after the first colon that follows "RX level". Blanks and tabs
    // around it are skipped.
    QTest::newRow("colon, blank, level, unit")
        << QByteArray("iso.3.6 = STRING: \"RX level: -67 dBm\"\n") << true << "-67";
    QTest::newRow("blank before the colon") << QByteArray("RX level : -67 dBm") << true << "-67";
    QTest::newRow("tabs and runs of blanks") << QByteArray("RX level:\t  -5\t dBm") << true << "-5";
    QTest::newRow("first colon after the words")
        << QByteArray("a: b RX level x: -70 dBm") << true << "-70";
    // Without a colon, the first word from "RX level" on is taken, which gives "RX".
    QTest::newRow("no colon: first word from the words on")
        << QByteArray("RX level -70 dBm") << true << "RX";
    QTest::newRow("nothing after the colon") << QByteArray("RX level:") << true << "";
    // The length of 26 keeps the NUL. The output text ends there, so the second level is never
    // seen.
    QTest::newRow("cut at NUL") << QByteArray("RX level: -67\0 RX level: 1", 26) << true << "-67";
    QTest::newRow("case-sensitive") << QByteArray("rx level: -67") << false << "";
    QTest::newRow("level behind a NUL is not seen")
        << QByteArray("\0RX level: -67", 14) << false << "";
}

void TestStatusLog::rx_level()
{
    QFETCH(QByteArray, output);
    QFETCH(bool, found);
    QFETCH(QString, level);
    // Converts the raw bytes first, so the NUL cut applies before searching. `rxLevelText` is
    // checked only when `hasRxLevel` found the words.
    const QString text = snmpOutputText(output);
    QCOMPARE(hasRxLevel(text), found);
    if (found)
        QCOMPARE(rxLevelText(text), level);
}

void TestStatusLog::snmp_output_is_bounded()
{
    SnmpOutput output;
    // Appends join across calls, so text split mid-word is found whole.
    output.append("RX lev");
    output.append("el: -67 dBm\n");
    QCOMPARE(output.bytes(), "RX level: -67 dBm\n");

    output.clear();
    // Leaves room for only 4 more bytes. The second append is cut to "RX l", and later appends add
    // nothing.
    output.append(QByteArray(SnmpOutput::limit - 4, 'x'));
    output.append("RX level: -67");
    QCOMPARE(output.bytes().size(), SnmpOutput::limit);
    QVERIFY(output.bytes().endsWith("xxxxRX l"));
    output.append("more");
    QCOMPARE(output.bytes().size(), SnmpOutput::limit);
}

void TestStatusLog::snmp_client_timeout_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("timeout");
    // The timeout is twice the poll interval but never below `least`. For example, 4000 ms gives
    // 8000 and 100 ms gives the 5000 floor.
    QTest::newRow("default rate: at least 5 s") << 1000 << 5000 << 5000;
    QTest::newRow("shortest rate") << 100 << 5000 << 5000;
    QTest::newRow("2.5 s: exactly 5 s") << 2500 << 5000 << 5000;
    QTest::newRow("slow rate: twice the interval") << 4000 << 5000 << 8000;
    // Doubling `INT_MAX` would overflow, so the result stays at the largest int.
    QTest::newRow("huge rate does not wrap")
        << std::numeric_limits<int>::max() << 5000 << std::numeric_limits<int>::max();
    // With the floor at 0, twice 100 ms gives 200.
    QTest::newRow("shortened floor") << 100 << 0 << 200;
}

void TestStatusLog::snmp_client_timeout()
{
    QFETCH(int, rate);
    QFETCH(int, least);
    QFETCH(int, timeout);
    QCOMPARE(snmpClientTimeout(rate, least), timeout);
}

// Runs under a core application without widgets. The event loop is still there for the timer and
// `QTRY` checks.
QTEST_GUILESS_MAIN(TestStatusLog)
#include "tst_statuslog.moc"
