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
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        const QString text = QObject::tr("Kestrova läuft bereits in diesem Verzeichnis.");
        qWarning().noquote() << text;
        QMessageBox::information(nullptr, QStringLiteral("Kestrova"), text);
        return 1;
    }

    QApplication::setWindowIcon(QIcon(QStringLiteral("Icons/AppIcon.ico")));
    kestrova window(command_args, nullptr);
    return QApplication::exec();
}
