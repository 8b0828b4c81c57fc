#include "kestrova.h"

void kestrova::set_dr(QString /*dr_info*/) {}

void kestrova::set_dr_active() {}

void kestrova::set_dr_inactive(const QString & /*state*/) {}
