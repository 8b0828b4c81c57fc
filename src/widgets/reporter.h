#ifndef REPORTER_H
#define REPORTER_H

#include <QMessageBox>
#include <QString>

#include <functional>

// How shared code tells the user something: through the window's debug
// window and its message boxes.
struct Reporter
{
    std::function<void(const QString &text)> debug;
    std::function<void(QMessageBox::Icon icon, const QString &title, const QString &text)> box;
};

// A modal box with `parent`. One raised while the window is still being
// built (`later`) is shown once the event loop runs, so that no box runs
// inside the constructor.
void show_message_box(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                      const QString &text, bool later);

#endif
