#include "pelzano.h"

#include "statuslog.h"

const QString pelzano::log_name = QStringLiteral("pelzano_log.txt");

void pelzano::log_file(bool r)
{
    log_and_demo.log_file(r);
}

// A fixed size rule: a log past 200000 bytes is cut to its first 100000.
void pelzano::write_log_file(const QString &msg)
{
    log_and_demo.write_log_file(pelzanoLogRecord(msg), 200000);
}

void pelzano::start_demo(bool d)
{
    log_and_demo.start_demo(d);
}

void pelzano::run_demo()
{
    log_and_demo.play_next();
}

void pelzano::demo_polling()
{
    log_and_demo.play_next();
}

// Each played sentence is dispatched at once, without a checksum test.
void pelzano::split_lines(const QString &lines)
{
    for (const QString &piece : logBlockPieces(lines))
        road.play(piece);
}
