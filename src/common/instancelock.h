#ifndef INSTANCELOCK_H
#define INSTANCELOCK_H

#include <QString>

class QLockFile;

// A second instance started in the same working directory would write the
// same log and data file, so each program holds a lock file there.
struct InstanceLockResult
{
    bool locked = false;
    // Why not, for the box (title: the program's name) and standard error.
    QString text;
};

// Takes `lock` at once. A lock held by a running instance gives "<program>
// läuft bereits in diesem Verzeichnis."; a folder the program may not
// write to, or another failure, says so and names `folder`.
InstanceLockResult lock_working_directory(QLockFile &lock, const QString &program,
                                          const QString &folder);

#endif
