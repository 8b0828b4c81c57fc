#include "kestrova.h"

void kestrova::show_gps_pos() {}

void kestrova::set_gga_fields(const QStringList & /*msg_data*/) {}

void kestrova::get_coord(const QStringList & /*msg_data*/) {}

void kestrova::set_gps_motion(const QStringList & /*msg_data*/) {}

void kestrova::set_static_position(const QString & /*lat*/, const QString & /*lon*/) {}
