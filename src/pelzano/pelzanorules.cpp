/*
 * Decides how the signal display shows its level, registration state and technology fields,
 * passing the level and technology rules on to shared status helpers.
 */
#include "pelzanorules.h"

#include "statusvalues.h"

#include <QObject>

std::optional<double> pelzano_rx_level(const QString &level)
{
    return rx_level_value(level);
}

QString pelzano_state_text(const QString &state)
{
    static const char *const known[] = {"REGISTERED", "DEREGISTERED", "IDLE", "Registering",
                                        "Deregistering"};
    for (const char *name : known) {
        // A substring match: "NOT REGISTERED" contains "REGISTERED" and is shown unchanged.
        if (state.contains(QLatin1String(name)))
            return state;
    }
    return QObject::tr("Unbekannt");
}

QString pelzano_mode_text(const QString &mode)
{
    return technology_text(mode, false).value_or(QObject::tr("Unbekannt"));
}
