#include "kestrova.h"

void kestrova::open_passworddialog(bool /*check*/) {}

void kestrova::change_password() {}

void kestrova::set_extended(bool /*check*/) {}

void kestrova::change_hash(const QString & /*new_hash*/) {}
