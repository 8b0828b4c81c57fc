#include "kestrova.h"

void kestrova::refresh_gpi() {}

void kestrova::activate_roaming() {}

void kestrova::set_gpo(bool /*check*/) {}

void kestrova::device_reboot() {}

void kestrova::reboot_abort() {}

void kestrova::send_command() {}
