#include "pelzano.h"

#include "statusdispatch.h"

void pelzano::add_data(const QByteArray &a)
{
    road.add_data(a);
}

void pelzano::add_data_tcp(const QByteArray &a)
{
    road.add_data_tcp(a);
}

// Each accepted sentence is dispatched at once; there is no look-ahead queue.
void pelzano::analyze_msg_new(const QString &msg)
{
    dispatchPelzanoSentence(msg, *this);
}

void pelzano::clear_stream()
{
    road.clear();
}
