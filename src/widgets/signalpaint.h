#ifndef SIGNALPAINT_H
#define SIGNALPAINT_H

#include "signalbands.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The level bars "bar_1" to "bar_6" and the history grid of a main form get
// plain box frames, "label_demo" is emptied, and `h_diagram[c][l]` is set to
// the grid cell of column c and level l ("barC_L"), drawn in light grey.
void prepare_signal_display(QWidget *form, QFrame *(&h_diagram)[10][6]);

// The red recording mark in the top-left corner of a main window (while the
// log is recorded).
void paint_recording_mark(QWidget *window);

// The colours of the level bars and history cells.
QColor bar_colour(BarColour colour);

// Fills `frame` with `colour` through the palette role that the main window
// uses as its background (all colour groups, solid brush).
void paint_frame(QFrame *frame, QPalette::ColorRole role, const QColor &colour);

// Shows the picture file on `label`; an unreadable file leaves it empty.
void set_label_picture(QLabel *label, const QString &file);

// Writes `text` as plain text: device text must never be read as markup.
void set_plain_text(QLabel *label, const QString &text);

// What `label` shows as text: a caption that is still markup (the form's
// rich-text captions until a handler writes) is read as its visible words.
QString visible_text(const QLabel *label);

#endif
