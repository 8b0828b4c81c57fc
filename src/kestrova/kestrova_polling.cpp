#include "kestrova.h"

void kestrova::start_polling() {}

void kestrova::poll_data() {}

void kestrova::analyze_polled_data() {}

void kestrova::get_rxlevel(QString & /*level*/) {}
