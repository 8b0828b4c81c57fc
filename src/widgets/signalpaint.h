#ifndef SIGNALPAINT_H
#define SIGNALPAINT_H

#include "signalbands.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The red recording mark in the top-left corner of a main window (while the
// log is recorded).
void paint_recording_mark(QWidget *window);

// The colours of the level bars and history cells.
QColor bar_colour(BarColour colour);

// Fills `frame` with `colour` through the palette role that the main window
// uses as its background (all colour groups, solid brush). A frame that
// shows the colour already is left alone: a new palette repaints it.
void paint_frame(QFrame *frame, QPalette::ColorRole role, const QColor &colour);

// Shows the picture file on `label`; an unreadable file leaves it empty.
void set_label_picture(QLabel *label, const QString &file);

// Writes `text` as plain text: device text must never be read as markup.
void set_plain_text(QLabel *label, const QString &text);

// What `label` shows as text: a caption that is still markup (the form's
// rich-text captions until a handler writes) is read as its visible words.
QString visible_text(const QLabel *label);

// Empties `label` unless it is empty already (clearing always repaints).
void clear_label(QLabel *label);

// Gives `widget` the style sheet unless it has it already: every new sheet
// polishes the widget again.
void set_style_sheet(QWidget *widget, const QString &sheet);

#endif
