/*
 * Passes log and demo calls to log_and_demo, stamping each log message with the current time;
 * run_demo and demo_polling both take one playback step, and split_lines plays a block's pieces
 * through road.
 */
#include "kestrova.h"

#include "statuslog.h"

#include <QDateTime>

const QString kestrova::log_name = QStringLiteral("Kestrova_log.txt");

void kestrova::log_file(bool r)
{
    log_and_demo.log_file(r);
}

void kestrova::write_log_file(const QString &msg)
{
    log_and_demo.write_log_file(kestrovaLogRecord(QDateTime::currentDateTime(), msg), cfg.logsize);
}

void kestrova::start_demo(bool d)
{
    log_and_demo.start_demo(d);
}

void kestrova::run_demo()
{
    log_and_demo.play_next();
}

void kestrova::demo_polling()
{
    log_and_demo.play_next();
}

void kestrova::split_lines(const QString &lines)
{
    for (const QString &piece : logBlockPieces(lines))
        road.play(piece);
}
