#include "kestrova.h"

void kestrova::set_arrows(int /*up*/, int /*down*/) {}

void kestrova::set_bar_diagram(double /*rxvalue*/) {}

void kestrova::set_red(QFrame * /*bar*/) {}

void kestrova::set_yellow(QFrame * /*bar*/) {}

void kestrova::set_green(QFrame * /*bar*/) {}

void kestrova::set_transparent(QFrame * /*bar*/) {}

void kestrova::set_history(int /*rxlevel*/) {}

void kestrova::set_history_diagram() {}

void kestrova::clear_history() {}

void kestrova::clear_display() {}
