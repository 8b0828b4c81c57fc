#ifndef DISPLAYFIXTURE_H
#define DISPLAYFIXTURE_H

#include "picturefixture.h"
#include "testbed.h"

// Status-display tests of Kestrova's window.
namespace DisplayFixture {

// The value of a data-file entry.
inline QString dfValue(const KestrovaProbe &window, int index)
{
    const QString field = window.df_fields.value(index);
    return field.mid(field.indexOf(QLatin1Char('=')) + 1);
}

} // namespace DisplayFixture

#endif
