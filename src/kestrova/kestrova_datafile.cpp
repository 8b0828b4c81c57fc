#include "kestrova.h"

void kestrova::open_datafiledialog() {}

void kestrova::start_df_writing() {}

void kestrova::update_df() {}

void kestrova::change_dfoptions(bool /*turn_on_datafile*/, const QString & /*df_path*/,
                                int /*df_interval*/)
{
}

void kestrova::init_df_fields(int width)
{
    for (QString &field : df_fields) {
        while (field.size() < width)
            field.append(QLatin1Char('0'));
        field.append(QLatin1Char('='));
    }
}

void kestrova::set_df_value(int index, const QString &value)
{
    if (index < 0 || index > 27 || index >= df_fields.size())
        return;
    QString field = df_fields.at(index);
    field.truncate(field.indexOf(QLatin1Char('=')) + 1);
    field.append(value);
    df_fields[index] = field;
}
