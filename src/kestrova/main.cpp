#include "instancelock.h"
#include "kestrova.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QLockFile>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The window lives in the tray; only quitting ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList command_args = QCoreApplication::arguments();
    if (command_args.size() == 1)
        command_args.clear();

    // A second instance here would write the same log and data file.
    QLockFile lock(QDir::current().absoluteFilePath(QStringLiteral(".kestrova.lock")));
    const InstanceLockResult locked =
        lock_working_directory(lock, QStringLiteral("Kestrova"), QDir::currentPath());
    if (!locked.locked) {
        qWarning().noquote() << locked.text;
        QMessageBox::information(nullptr, QStringLiteral("Kestrova"), locked.text);
        return 1;
    }

    QApplication::setWindowIcon(QIcon(QStringLiteral("Icons/AppIcon.ico")));
    kestrova window(command_args, nullptr);
    return QApplication::exec();
}
