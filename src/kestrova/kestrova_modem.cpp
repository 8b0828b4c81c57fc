#include "kestrova.h"

#include <QDateTime>

void kestrova::update_timer() {}

void kestrova::set_rxlevel(const QString & /*level*/) {}

void kestrova::set_temp(const QString & /*temperature*/) {}

void kestrova::set_state(const QString & /*state*/) {}

void kestrova::set_sys_mode(const QString & /*mode*/) {}

void kestrova::set_cellid(const QString & /*cellid*/) {}

void kestrova::set_voltage(const QString & /*voltage*/) {}

void kestrova::set_data_rate(const QString & /*data_up*/, const QString & /*data_down*/) {}

QString kestrova::current_time_text()
{
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}
