#include "kestrova.h"

void kestrova::open_datafiledialog() {}

void kestrova::start_df_writing() {}

void kestrova::update_df() {}

void kestrova::change_dfoptions(bool /*turn_on_datafile*/, const QString & /*df_path*/,
                                int /*df_interval*/)
{
}

void kestrova::init_df_fields(int /*width*/) {}

void kestrova::set_df_value(int /*index*/, const QString & /*value*/) {}
