/*
 * Starts a tray application, exiting early with code 1 when another instance holds this working
 * directory's lock; otherwise runs the event loop around the window from `make_window`.
 */
#include "programentry.h"

#include "instancelock.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QLockFile>
#include <QMessageBox>
#include <QWidget>

void set_up_tray_application()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

int run_tray_program(
    int argc, char **argv, const QString &name,
    const std::function<std::unique_ptr<QWidget>(const QStringList &command_args)> &make_window)
{
    QApplication app(argc, argv);
    set_up_tray_application();

    QStringList command_args = QCoreApplication::arguments();
    // Qt puts the program path first, so a single entry means no arguments at all.
    if (command_args.size() == 1)
        command_args.clear();

    // For example, name "Foo" locks ".foo.lock" in the current directory, so two programs of
    // different names may share a folder.
    QLockFile lock(QDir::current().absoluteFilePath(QLatin1Char('.') + name.toLower() +
                                                    QStringLiteral(".lock")));
    const InstanceLockResult locked = lock_working_directory(lock, name, QDir::currentPath());
    // The refusal is both logged and shown before any window exists, and the lock file stays
    // untouched.
    if (!locked.locked) {
        qWarning().noquote() << locked.text;
        QMessageBox::information(nullptr, name, locked.text);
        return 1;
    }

    QApplication::setWindowIcon(QIcon(QStringLiteral("Icons/AppIcon.ico")));
    // Declared after `lock`, so the window is destroyed first, then the lock is released, then
    // `app` ends.
    const std::unique_ptr<QWidget> window = make_window(command_args);
    return QApplication::exec();
}
