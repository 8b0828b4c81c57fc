#ifndef TEXTWINDOW_H
#define TEXTWINDOW_H

#include <initializer_list>

class QPushButton;
class QString;
class QTextBrowser;
class QTextEdit;
class QWidget;

// Lays out a top-level text window (debug, dead-reckoning, report): a
// read-only text over a row of `buttons` at the right. Returns the text.
QTextEdit *lay_out_text_window(QWidget *window, std::initializer_list<QPushButton *> buttons);

// A top-level window of `width` x `height` at the desktop's corner with a
// read-only text and a "Schliessen" button that closes it (the
// dead-reckoning window).
QWidget *new_text_window(const QString &title, int width, int height, QTextEdit **text,
                         QPushButton **close);

// The help window: our own local page from the working directory; links
// leave for the desktop browser.
QTextBrowser *new_help_view(const QString &page, const QString &title);

#endif
