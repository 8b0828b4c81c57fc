#include "configwriter.h"

#include <QCoreApplication>
#include <QTextStream>

// Writes a file through the whole-file writer, so that a test can do it as
// another user: write_file_helper FILE TEXT. Exit code 0 when written.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    QString error;
    const bool written = write_file_atomically(args.at(1), args.at(2).toLatin1(), &error);
    if (!written)
        QTextStream(stdout) << error << Qt::endl;
    return written ? 0 : 1;
}
