#ifndef SETTINGSSTORE_H
#define SETTINGSSTORE_H

#include <QString>

class QSettings;

// Texts of settings that could not be written at the end.
inline const QString SettingsSaveFailedTitle = QStringLiteral("Fehler");
inline const QString SettingsSaveFailedText =
    QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.");

// Commits a program's settings at its end. QSettings replaces its file
// whole or not at all, so a store that cannot be written (full disk, no
// access) keeps the old file. The end writes twice (the quit action, then
// the end of the event loop): a failure is told once, and again only after
// a commit has succeeded in between.
class SettingsCommit
{
public:
    // The debug-window line when the failure is to be told now; empty when
    // the store was written or this failure was told already.
    QString commit(QSettings &settings);

private:
    bool m_told = false;
};

#endif
