/*
 * Shows a modal Ok box now, or once the event loop runs.
 */
#include "reporter.h"

#include <QPointer>
#include <QTimer>

void show_message_box(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                      const QString &text, bool later)
{
    auto show = [parent, icon, title, text] {
        QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
        box.exec();
    };
    // The zero-delay timer belongs to `parent`, so a deferred box is dropped if `parent` is
    // destroyed first.
    if (later)
        QTimer::singleShot(0, parent, show);
    else
        show();
}
