#include "kestrova.h"

void kestrova::get_config_section(QFile & /*config*/) {}

void kestrova::analyze_config(const QString & /*content*/) {}

void kestrova::get_arg(const QStringList & /*command_args*/) {}

void kestrova::read_settings() {}

void kestrova::write_settings() {}
