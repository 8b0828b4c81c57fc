#ifndef TEXTWINDOW_H
#define TEXTWINDOW_H

#include <initializer_list>

class QPushButton;
class QTextEdit;
class QWidget;

// Lays out a top-level text window (debug, dead-reckoning, report): a
// read-only text over a row of `buttons` at the right. Returns the text.
QTextEdit *lay_out_text_window(QWidget *window, std::initializer_list<QPushButton *> buttons);

#endif
