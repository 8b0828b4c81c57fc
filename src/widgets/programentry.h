#ifndef PROGRAMENTRY_H
#define PROGRAMENTRY_H

#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// The entry of a tray program: the application, which ends only through
// quit (never because its last window closed); the argument list, empty when
// it holds only the program path; one instance per working directory, since
// a second would write the same files (refused with a box, title `name`,
// as is a folder where the lock cannot be taken);
// the window icon; then the main window from `make_window` for the whole run.
// The application's part of that, for tests that build the window in-process.
void set_up_tray_application();

int run_tray_program(
    int argc, char **argv, const QString &name,
    const std::function<std::unique_ptr<QWidget>(const QStringList &command_args)> &make_window);

#endif
