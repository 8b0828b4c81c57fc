/*
 * Syncs the settings and reports a failed write once, until a successful sync clears the flag.
 */
#include "settingsstore.h"

#include <QSettings>

QString SettingsCommit::commit(QSettings &settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError) {
        m_told = false;
        return {};
    }
    if (m_told)
        return {};
    m_told = true;
    return QStringLiteral("Einstellungen konnten nicht gespeichert werden: ") + settings.fileName();
}
