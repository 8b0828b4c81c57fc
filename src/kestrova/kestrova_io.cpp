#include "kestrova.h"

void kestrova::set_analog(const QString & /*value*/) {}

void kestrova::set_gpio_inputs(const QString & /*ign*/, const QString & /*in1*/,
                               const QString & /*in2*/, const QString & /*in3*/)
{
}

void kestrova::set_gpio_checks(const QString & /*in1*/, const QString & /*in2*/,
                               const QString & /*in3*/)
{
}

void kestrova::set_mip(const QString & /*device*/, const QString & /*status*/) {}

void kestrova::set_ipsec_status(const QString & /*status*/) {}

void kestrova::set_roaming(const QString & /*state*/, const QString & /*roaming*/,
                           const QString & /*network*/)
{
}
