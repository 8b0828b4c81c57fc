#include "kestrova.h"

void kestrova::log_file(bool /*r*/) {}

void kestrova::start_demo(bool /*d*/) {}

void kestrova::run_demo() {}

void kestrova::demo_polling() {}

void kestrova::write_log_file(const QString & /*msg*/) {}

void kestrova::split_lines(const QString & /*lines*/) {}
