/*
 * Tries to take the instance lock at once. When that fails, it turns the lock's error into a
 * German message for the user. Only the access and other-failure messages name the folder.
 */
#include "instancelock.h"

#include <QDir>
#include <QLockFile>

InstanceLockResult lock_working_directory(QLockFile &lock, const QString &program,
                                          const QString &folder)
{
    InstanceLockResult result;
    // With 0, an old lock file is not taken over just because of its age.
    lock.setStaleLockTime(0);
    // A wait of 0 makes the try return at once, so start-up never blocks on a running instance.
    if (lock.tryLock(0)) {
        result.locked = true;
        return result;
    }
    // Native separators show the folder as the user's system writes paths, for example backslashes
    // on Windows.
    const QString shown = QDir::toNativeSeparators(folder);
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        result.text = QStringLiteral("%1 läuft bereits in diesem Verzeichnis.").arg(program);
        break;
    case QLockFile::PermissionError:
        result.text = QStringLiteral("%1 darf im Verzeichnis\n%2\nnicht schreiben.\n"
                                     "Bitte starten Sie %1 in einem Verzeichnis mit "
                                     "Schreibrecht.")
                          .arg(program, shown);
        break;
    default:
        result.text = QStringLiteral("%1 kann im Verzeichnis\n%2\nkeine Sperrdatei anlegen.\n"
                                     "Bitte starten Sie %1 in einem anderen Verzeichnis.")
                          .arg(program, shown);
        break;
    }
    return result;
}
