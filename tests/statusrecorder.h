/*
 * Records every call the status dispatcher makes on Pelzano's handlers as one string. The string
 * is the handler name followed by its arguments in parentheses, so a test can compare the whole
 * sequence of calls with a plain string list.
 */
#ifndef STATUSRECORDER_H
#define STATUSRECORDER_H

#include "statusdispatch.h"

#include <QStringList>

// Pelzano's handler set as a recorder: each call is noted as
// "name(fields)", so a test sees what the dispatcher handed on.
class FakePelzano : public StatusHandlers
{
public:
    // Kept in call order, for example "set_temp(21)" after set_temp("21").
    QStringList calls;

    void get_coord(const QStringList &d) override
    {
        calls << QStringLiteral("get_coord(") + d.join(u',') + u')';
    }
    void set_voltage(const QString &v) override
    {
        calls << QStringLiteral("set_voltage(") + v + u')';
    }
    // The two rates are joined with '|', so set_data_rate("12", "34") becomes
    // "set_data_rate(12|34)" and does not look like get_coord's comma-joined fields.
    void set_data_rate(const QString &up, const QString &down) override
    {
        calls << QStringLiteral("set_data_rate(") + up + u'|' + down + u')';
    }
    void set_rxlevel(const QString &l) override
    {
        calls << QStringLiteral("set_rxlevel(") + l + u')';
    }
    void set_temp(const QString &t) override { calls << QStringLiteral("set_temp(") + t + u')'; }
    void set_state(const QString &s) override { calls << QStringLiteral("set_state(") + s + u')'; }
    void set_sys_mode(const QString &m) override
    {
        calls << QStringLiteral("set_sys_mode(") + m + u')';
    }
    void set_dr(QString dr_info) override { calls << QStringLiteral("set_dr(") + dr_info + u')'; }
};

#endif
