#include "formfont.h"

#include <QApplication>
#include <QFont>

void apply_form_font()
{
    QFont font = QApplication::font();
    // Liberation Sans and Arimo share Arial's widths; the condensed face is
    // the fallback that still fits where neither is installed.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSizeF(7.5);
    QApplication::setFont(font);
}
