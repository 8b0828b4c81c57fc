#ifndef PELZANORULES_H
#define PELZANORULES_H

#include <QString>

#include <optional>

// What the signal display shows of its status fields where it differs from
// the control program.

// The level field is the number alone: no unit may follow it ("-85 dBm" is
// no level).
std::optional<double> pelzano_rx_level(const QString &level);

// A registration state naming "REGISTERED", "DEREGISTERED", "IDLE",
// "Registering" or "Deregistering" is shown as received, any other as
// "Unbekannt".
QString pelzano_state_text(const QString &state);

// The known technologies as Kestrova shows them, but without a plain
// "HSPA"; any other as "Unbekannt".
QString pelzano_mode_text(const QString &mode);

#endif
