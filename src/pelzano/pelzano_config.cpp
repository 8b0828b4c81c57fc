/*
 * Keeps the five panel choices and the window position in QSettings: read at start-up, written on
 * quit, with a failed commit reported in the debug window and a box.
 */
#include "pelzano.h"

#include <QSettings>

// The display actions show their panels through their toggled signals.
void pelzano::read_settings()
{
    QSettings settings(QStringLiteral("Brunsel"), QStringLiteral("Pelzano"));
    const std::pair<const char *, QAction *> panels[] = {{"show_history", actionHistory},
                                                         {"show_details", actionDetails},
                                                         {"show_datarate", actionDaten},
                                                         {"show_gps", actionGPS},
                                                         {"show_dr", actionDR}};
    // A missing key reads as false, leaving that panel hidden, since an unchanged action emits no
    // toggled.
    for (const auto &[key, action] : panels)
        action->setChecked(settings.value(QLatin1String(key), false).toBool());
    move(settings.value(QStringLiteral("position"), QPoint(0, 0)).toPoint());
}

void pelzano::write_settings()
{
    QSettings settings(QStringLiteral("Brunsel"), QStringLiteral("Pelzano"));
    settings.setValue(QStringLiteral("show_history"), actionHistory->isChecked());
    settings.setValue(QStringLiteral("show_details"), actionDetails->isChecked());
    settings.setValue(QStringLiteral("show_datarate"), actionDaten->isChecked());
    settings.setValue(QStringLiteral("show_gps"), actionGPS->isChecked());
    settings.setValue(QStringLiteral("show_dr"), actionDR->isChecked());
    settings.setValue(QStringLiteral("position"), pos());
    // commit returns an empty string on success and otherwise the reason, which goes to the debug
    // window before the box.
    const QString failure = settings_commit.commit(settings);
    if (!failure.isEmpty()) {
        write_debug_window(failure);
        message_box(QMessageBox::Critical, SettingsSaveFailedTitle, SettingsSaveFailedText);
    }
}
