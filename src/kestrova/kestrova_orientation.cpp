#include "kestrova.h"

void kestrova::start_gyrocontrol() {}

void kestrova::open_orientation() {}

void kestrova::get_orientation() {}

void kestrova::close_orientation() {}

void kestrova::update_esfsettings() {}

void kestrova::handle_gyro_reply(const QString & /*reply*/) {}

void kestrova::set_ori_panel(const QString & /*calibrated*/, const QString & /*actual*/) {}
