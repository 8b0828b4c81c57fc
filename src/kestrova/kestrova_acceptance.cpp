#include "kestrova.h"

void kestrova::check_acceptance_test() {}

void kestrova::ac_abort() {}

void kestrova::save_ac_content() {}

void kestrova::collect_ac_data() {}
