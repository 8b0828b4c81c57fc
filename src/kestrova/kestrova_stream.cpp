#include "kestrova.h"

void kestrova::add_data(const QByteArray & /*a*/) {}

void kestrova::add_data_tcp(const QByteArray & /*a*/) {}

void kestrova::queue_msg(QString & /*msg*/) {}

void kestrova::analyze_msg_new(const QString & /*msg*/) {}
