#include "kestrova.h"

void kestrova::open_dialog() {}
